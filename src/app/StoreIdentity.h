#pragma once
// The store's identity lives in the data layer (db/StoreIdentity.h); the start-up code knows it by this name.
#include "db/StoreIdentity.h"

namespace orvia::app {
using StoreIdentity = db::StoreIdentity;
}  // namespace orvia::app
