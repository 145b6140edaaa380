#include "products/PesquisaRapida.h"
