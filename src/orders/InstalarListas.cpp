/*
 * Registers the credit report's layout and sets the counter screen's comparePedidos opener to open
 * TForm_COMPARE for that counter.
 */
#include "orders/InstalarListas.h"

#include "counter/TFormBalcao_Orca.h"
#include "orders/GradePedidos.h"
#include "orders/TForm_COMPARE.h"

namespace orvia::orders {

void instalarListasConferencia() {
    registrarRelatorioCredito();
    counter::TFormBalcao_Orca::aberturas().comparePedidos = [](counter::TFormBalcao_Orca* balcao) {
        TForm_COMPARE::abrir(balcao);
    };
}

}  // namespace orvia::orders
