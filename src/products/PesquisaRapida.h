#pragma once
// The quick product search.
namespace orvia::products {}
