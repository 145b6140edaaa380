#include "products/PesquisaRapida.h"

#include <gtest/gtest.h>
