#pragma once
// The counter's menu "Importar": a sheet of product codes and quantities read into the work list ("Excel/Pedido"),
// and the work list written as sheets ("Pedido/Excel", "Pedido Excel Inventario", "Lista Geral").
#include "counter/LoteBalcao.h"
#include "sheets/Escrita.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace orvia::sheets {
class Folha;
}

namespace orvia::counter {

class TFormBalcao_Orca;

// The rows of an order sheet: codes in column A and quantities in column D from row 5 to row 3000; the first
// empty code ends the reading.
inline constexpr int kPrimeiraLinhaPedido = 5;
inline constexpr int kUltimaLinhaPedido = 3000;

struct LeituraPedido {
    QList<ItemLote> itens;   // one per row read; ItemLote::origem is the sheet's row
    QStringList deixadas;    // rows of the sheet left out by the reading, one text each
};
LeituraPedido lerPedido(const sheets::Folha& folha);

// The chooser of the sheet to import: its path, empty when none was chosen. Tests replace it.
using EscolhaPlanilha = std::function<QString(QWidget* parent)>;
void definirEscolhaPlanilha(EscolhaPlanilha escolha);  // empty: the system's file dialog

// The commands. The exports return the file written (empty when none was).
void importarPedido(TFormBalcao_Orca& tela);
QString exportarPedido(TFormBalcao_Orca& tela);      // "Pedido/Excel"
QString exportarInventario(TFormBalcao_Orca& tela);  // "Pedido Excel Inventario"
QString exportarListaGeral(TFormBalcao_Orca& tela);  // "Lista Geral"

// Hooks the commands into the counter's menu.
void instalarPlanilhasBalcao();

}  // namespace orvia::counter
