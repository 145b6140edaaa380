#pragma once
// The printed DAV ("DOCUMENTO AUXILIAR DE VENDA"): a saved quote or order read back from the database and laid out
// on text pages of 33 lines by 96 columns, and the queue of orders the print station prints.
#include "core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace orvia::db {
class Connection;
}
namespace orvia::print {
class DocumentoTexto;
}

namespace orvia::counter {

// The store's identity printed in the header; the caller fills it from the store's own record.
struct DadosLoja {
    QString fantasia, cnpj, endereco, bairro, cidade, telefone;
};

struct ItemDavImpresso {
    int numero = 0;  // position after ordering by description, printed in place of the product code
    QString codBarras, descricao, unidades;
    Decimal quantidade, preco, soma;  // as stored
};

struct DavImpresso {
    QString numero;    // "B..." quote, "P..." order
    QString titulo;    // "ORCAMENTO" / "PEDIDO"
    QString usuario;   // salesperson stored with the items
    QString pagamento; // payment code, or the payment terms typed for a quote
    QString nome, cpfCnpj, endereco, numeroEndereco, bairro, cidade, cep, telefone;
    QDate data;
    QString validade;  // "Valido até : dd/mm/yyyy", quotes only
    QString garantia;  // warranty note, orders with serial numbers only
    QString mensagem;  // the DAV's note and its serial numbers
    Decimal total;
    std::optional<Decimal> credito;  // the credit release the order spent
    QList<ItemDavImpresso> itens;

    bool vazio() const { return itens.isEmpty(); }
    // A credit above the total is left off the document and reported instead.
    bool creditoInvalido() const;
};

inline const QString kDavNaoEncontrado = QStringLiteral("Orçamento/Pré Venda não encontrado");
inline const QString kCreditoInvalido = QStringLiteral("Valor do crédido esta inválido!!");
inline const QString kNotaGarantia = QStringLiteral("Emitir DANF p/ Garantia");

// Reads a saved DAV for printing; empty (vazio()) when it has no stored items. `pagamento` is the payment code
// printed in the footer; `vendedorCasa` the salesperson whose orders never carry the warranty note (the
// workstation's CONTA_CASA/VENDEDOR, as the counter reads it).
DavImpresso lerDav(db::Connection& c, const QString& numero, const QString& titulo, const QString& pagamento,
                   const QString& vendedorCasa);
// The house salesperson of this workstation's settings.
QString vendedorDaCasa();

// The item table every DAV layout prints (number, code, description, unit, quantity, unit price, total): from line
// `primeira` to `ultima`, then on a new page from line `seguinte`. Returns the line after the last item.
int escreverItens(print::DocumentoTexto& doc, const QList<ItemDavImpresso>& itens, int primeira, int ultima,
                  int seguinte);
// A figure as the page's masks print it, rounded exactly to the printed decimals first.
double valorImpresso(const Decimal& v, int casas);

// Lays the DAV out on `doc` (page settings included; the printer name is left as the caller set it) and closes it.
void montarDav(print::DocumentoTexto& doc, const DavImpresso& dav, const DadosLoja& loja, const QTime& agora);

// Queues a DAV for the print station. Right after a save only the number goes (empty `vias` and `destino`); from
// the preview, "0" copies and the trimmed destination setting.
void enfileirar(db::Connection& c, const QString& numero, const QString& vias = {}, const QString& destino = {});

// Whether the preview hands this DAV to the print queue instead of printing it (with the settings that ask for
// it): an order, unless it is a technical report (I_FORMA_PAG "Laudo").
bool vaiParaFila(db::Connection& c, const QString& numero);

// Reads the DAV (the house salesperson from the settings), lays it out and hands the document to `entregar`
// (preview, printer). `avisar` receives the
// messages as they arise: the DAV not found (nothing is printed, returns false) and the invalid credit (the
// document still goes out, without its credit lines).
using EntregaDocumento = std::function<void(print::DocumentoTexto& doc)>;
bool imprimirDav(db::Connection& c, const QString& numero, const QString& titulo, const QString& pagamento,
                 const DadosLoja& loja, const QString& impressora, const EntregaDocumento& entregar,
                 const std::function<void(const QString& mensagem)>& avisar);

}  // namespace orvia::counter
