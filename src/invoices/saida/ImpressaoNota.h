#pragma once
// The saved note on the store's pre-printed invoice forms. Each form model is one function from the note, its layout
// row and the print choices to the text printer's page grid (no device): the goods-only form ("Produtos ", table
// CONFIG) and the goods-and-services form ("Produtos e Serviços", table CONFIG_SERV). The layout row says where each
// numbered box of the form is (line Lk, column Ck); it is read at every print, so an edited layout applies to the
// next one.
#include "db/Connection.h"
#include "invoices/saida/NotasSaida.h"
#include "print/DocumentoTexto.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace orvia::notas {

enum class ModeloNota { Produtos, ProdutosServicos };

// One layout row, every column read as an integer (null as 0). Fields are numbered from 1.
struct LayoutNota {
    bool encontrado = false;  // the table had a row
    int CONF_CODIGO = 0;
    int MODE_IMPRE = 0;
    std::array<int, 81> L{};
    std::array<int, 81> C{};
    int LINHA = 0;   // goods-only: first item line of the first page
    int LINHA1 = 0;  // goods and services: first item line of every page
    int LINHA2 = 0;  // last item line (goods-only) / item-area limit (goods and services)
    int LINHA3 = 0;  // goods and services: from an item line down to the service line beside it
    int LINHA4 = 0;
    int l(int campo) const { return campo >= 1 && campo <= 80 ? L[campo] : 0; }
    int c(int campo) const { return campo >= 1 && campo <= 80 ? C[campo] : 0; }
};

// The table of a model and how many numbered fields its rows hold.
QString tabelaDoModelo(ModeloNota modelo);
int camposDoModelo(ModeloNota modelo);

// The model's layout: the row with the lowest CONF_CODIGO (encontrado false when the table is empty).
LayoutNota Config_NOTA(db::Connection& c, ModeloNota modelo);

// What the screen holds of the note, as stored.
struct NotaImpressa {
    Registro cabecalho;
    QList<Registro> itens;
    QList<Registro> servicos;
    QList<Registro> parcelas;
};

// The print choices: the pitch boxes, the header's "Entrada" and "Digitado", the store's regime, the clock.
struct EscolhasImpressao {
    bool cpp20 = false;  // "20 cpp (Comprimido + Condensado)"
    bool cpp12 = false;  // "12 cpp (Comprimido)"
    bool entrada = false;
    bool digitado = false;
    QString SIMPLES_NACIONAL = QStringLiteral("0");
    QDateTime agora;  // date and time of printing
};

// The instalments as the forms show them: for each row a blank, the due date, " R$:" and the value truncated to
// cents ("#,###,##0.00", no padding).
QString textoParcelas(const QList<Registro>& parcelas);

// Opens the document with the model's page and lays the note out: header, lines with their page breaks and the
// last page's additions; the footers come with the page events, the last one when the document is closed. The
// document is left open (the goods-only model asks before closing it). Throws on a failure; the document is then
// still open and the caller's guard aborts it.
void montarNotaProdutos(print::DocumentoTexto& doc, const NotaImpressa& nota, const LayoutNota& layout,
                        const EscolhasImpressao& escolhas);
void montarNotaServicos(print::DocumentoTexto& doc, const NotaImpressa& nota, const LayoutNota& layout,
                        const EscolhasImpressao& escolhas);

// The finished page grid of a model (laid out and closed).
print::DocumentoTexto paginasNotaProdutos(const NotaImpressa& nota, const LayoutNota& layout,
                                          const EscolhasImpressao& escolhas);
print::DocumentoTexto paginasNotaServicos(const NotaImpressa& nota, const LayoutNota& layout,
                                          const EscolhasImpressao& escolhas);

// Marks the note printed in one transaction (N_IMPRESSA '1'); throws, after rolling back, on a failure.
void marcarNotaImpressa(db::Connection& c, int codNota);

}  // namespace orvia::notas
