#pragma once
// Screens and steps the counter screen reaches through hooks installed at start-up (the product search, the
// subsystems still to come, the print and warranty steps); each is optional and the counter does without it.
#include "counter/GravacaoDav.h"

#include <QString>
#include <functional>

namespace orvia::counter {

class TFormBalcao_Orca;

struct AberturasBalcao {
    std::function<void(TFormBalcao_Orca*, bool duploClique)> calculadoraDesconto;  // one item (grid)
    std::function<void(TFormBalcao_Orca*)> calculadoraTotal;                      // "Desc/Acres %"
    std::function<bool(TFormBalcao_Orca*, bool pix)> descontoPagamento;           // the "%" buttons
    std::function<void(TFormBalcao_Orca*)> pesquisaEstoque;
    std::function<void(TFormBalcao_Orca*)> pesquisaOrcamento;
    std::function<void(TFormBalcao_Orca*)> pedidoFiliais;
    std::function<void(TFormBalcao_Orca*)> comparePedidos;
    std::function<void(TFormBalcao_Orca*, const QString& comando)> importar;
    std::function<void(TFormBalcao_Orca*)> orcamentoMatriz;
    std::function<void(TFormBalcao_Orca*)> watsapp;
    std::function<void(TFormBalcao_Orca*, FormaPagamento forma)> garantia;  // "Garantia", "Laudo"
    // Printing after a save: the DAV just stored, its title ("ORCAMENTO" / "PEDIDO").
    std::function<void(TFormBalcao_Orca*, const QString& numero, const QString& titulo)> imprimir;
    std::function<void(TFormBalcao_Orca*, const QString& numero)> filaImpressao;  // IMP_CODIGO "1"
    // The serial numbers of an item sold with a warranty (barcode, description); returns the text typed.
    std::function<QString(TFormBalcao_Orca*, const QString& codigo, const QString& descricao)> serieGarantia;
};

}  // namespace orvia::counter
