#pragma once
// The screens the counter opens that it cannot call itself: the subsystems still to come, and the product search,
// whose library is built on this one. The start-up installs them; each is optional and the counter does without it.
// Everything of the counter's own library (printing and the print queue, the warranty commands, serial numbers,
// the discount calculators and the payment discount) is called directly.
#include <QString>
#include <functional>

namespace orvia::counter {

class TFormBalcao_Orca;

struct AberturasBalcao {
    std::function<void(TFormBalcao_Orca*)> pesquisaEstoque;
    std::function<void(TFormBalcao_Orca*)> pesquisaOrcamento;
    std::function<void(TFormBalcao_Orca*)> pedidoFiliais;
    std::function<void(TFormBalcao_Orca*)> comparePedidos;
    std::function<void(TFormBalcao_Orca*, const QString& comando)> importar;
    std::function<void(TFormBalcao_Orca*)> orcamentoMatriz;
    std::function<void(TFormBalcao_Orca*)> watsapp;
};

}  // namespace orvia::counter
