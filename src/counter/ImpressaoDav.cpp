/*
 * Reads a stored DAV and lays it out as a text document of 33 lines by 96 columns, then hands it
 * to the caller's delivery callback. lerDav reads the header and items through PROC_CUPOM_ORC5 and
 * any used credit through PROC_PESQ_LIB_CREDITO_APV. montarDav writes the header, then the items
 * through escreverItens, and a footer through the document's page events. A local flag, set only
 * after the items, makes only the final footer carry the totals. vaiParaFila and enfileirar decide
 * whether an order goes to the print station's queue and put it there.
 */
#include "counter/ImpressaoDav.h"

#include "core/Clock.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "print/DocumentoTexto.h"

#include <algorithm>

namespace orvia::counter {

namespace {

constexpr int kLinhas = 33;
constexpr int kColunas = 96;
constexpr int kPrimeiraLinhaItens = 13;  // page 1, below the header
constexpr int kLinhaItensSeguintes = 3;  // later pages
constexpr int kUltimaLinhaItens = 27;    // the footer starts on line 28

const QString kMascaraQtde = QStringLiteral("##0.000");
const QString kMascaraValor = QStringLiteral("###,##0.00");

// An invalid or null date prints as empty text.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// CHAR columns come padded to their width.
QString texto(const db::RecordSet& rs, int row, const QString& campo) {
    QString s = rs.value(row, campo).toString();
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

// The page's masks take a plain number: the figure is rounded exactly first, so what is printed is the exact
// amount at the printed number of decimals.
double valorImpresso(const Decimal& v, int casas) { return ArredondaDecimal(v, casas).toDouble(); }

int escreverItens(print::DocumentoTexto& doc, const QList<ItemDavImpresso>& itens, int primeira, int ultima,
                  int seguinte) {
    int linha = primeira;
    for (int i = 0; i < itens.size(); ++i) {
        const ItemDavImpresso& it = itens[i];
        doc.texto(linha, 2, QString::number(it.numero));
        doc.texto(linha, 5, it.codBarras);
        doc.texto(linha, 14, it.descricao.left(45));
        doc.texto(linha, 57, it.unidades.left(2));
        doc.valor(linha, 63, kMascaraQtde, valorImpresso(it.quantidade, 3));
        doc.valor(linha, 70, kMascaraValor, valorImpresso(it.preco, 2));
        doc.valor(linha, 83, kMascaraValor, valorImpresso(it.soma, 2));
        if (linha >= ultima && i + 1 < itens.size()) {
            doc.novaPagina();
            linha = seguinte;
        } else {
            ++linha;
        }
    }
    return linha;
}

// False when there is no credit. Otherwise true only when the credit, compared at cents, exceeds
// the total.
bool DavImpresso::creditoInvalido() const {
    return credito && ArredondaDecimal(*credito, 2) > ArredondaDecimal(total, 2);
}

QString vendedorDaCasa() { return settings::read(settings::kVendedorCasa).trimmed(); }

DavImpresso lerDav(db::Connection& c, const QString& numero, const QString& titulo, const QString& pagamento,
                   const QString& vendedorCasa) {
    // The credit release an order uses is spent by the order's own save, in the same transaction, so there is
    // nothing left to spend here: the document only reads what was spent.
    DavImpresso d;
    const QString num = numero.trimmed();
    // Read before the items; an empty row or a null VALOR_CREDITO leaves d.credito unset.
    const db::Row credito =
        c.queryRow(QStringLiteral("select * from PROC_PESQ_LIB_CREDITO_APV(:PARAM)"), {{QStringLiteral("PARAM"), num}});
    const db::RecordSet rs =
        c.query(QStringLiteral("select * from  PROC_CUPOM_ORC5(:param)"), {{QStringLiteral("param"), num}});
    // When no DAV rows are found, the DavImpresso is returned unfilled and imprimirDav reports it
    // through vazio().
    if (rs.recordCount() == 0) return d;

    // Header fields come from the first row; every row also carries the DAV's header columns.
    d.numero = texto(rs, 0, QStringLiteral("NUM_ORCA"));
    d.titulo = titulo;
    d.pagamento = pagamento;
    d.usuario = texto(rs, 0, QStringLiteral("USUARIO"));
    d.nome = texto(rs, 0, QStringLiteral("NOME"));
    d.cpfCnpj = texto(rs, 0, QStringLiteral("CPF_CNPJ"));
    d.endereco = texto(rs, 0, QStringLiteral("ENDERECO"));
    d.numeroEndereco = texto(rs, 0, QStringLiteral("NUMERO"));
    d.bairro = texto(rs, 0, QStringLiteral("BAIRRO"));
    d.cidade = texto(rs, 0, QStringLiteral("CIDADE"));
    d.cep = texto(rs, 0, QStringLiteral("CEP"));
    d.telefone = texto(rs, 0, QStringLiteral("TELEFONE"));
    d.data = rs.value(0, QStringLiteral("DATA_ORCAMENTO")).toDate();
    d.total = rs.value(0, QStringLiteral("VAL")).toDecimal(4);
    if (!credito.isEmpty() && !credito.value(QStringLiteral("VALOR_CREDITO")).isNull())
        d.credito = credito.value(QStringLiteral("VALOR_CREDITO")).toDecimal(4);

    // Serial numbers of goods sold with a warranty: the house salesperson's orders are internal and carry none.
    QString series;
    // Serials are collected only for "P" numbers whose user differs from the house salesperson.
    // Each non-empty serial is prefixed with "/", e.g. "/A1/B2", and any serial adds the warranty
    // note.
    if (num.startsWith(u'P') && d.usuario.trimmed() != vendedorCasa.trimmed()) {
        const db::RecordSet s =
            c.query(QStringLiteral("select NUM_ORCA, SERIE_GNF from ORCAMENTO where NUM_ORCA = :N order by CODIGO_ORC"),
                    {{QStringLiteral("N"), num}});
        for (int r = 0; r < s.recordCount(); ++r) {
            const QString serie = s.value(r, QStringLiteral("SERIE_GNF")).toString().trimmed();
            if (!serie.isEmpty()) series += u'/' + serie;
        }
        if (!series.isEmpty()) d.garantia = kNotaGarantia;
    }
    // The space is added even when there are no serials.
    d.mensagem = texto(rs, 0, QStringLiteral("OBS_ORC")) + u' ' + series;

    const QDate validade = rs.value(0, QStringLiteral("DATA_VAL_ORC")).toDate();
    // Validity is shown only for quotes with a valid date, and the text is cut to 40 characters.
    if (num.startsWith(u'B') && validade.isValid())
        d.validade = (QStringLiteral("Valido até : ") + data(validade)).left(40);

    for (int r = 0; r < rs.recordCount(); ++r) {
        ItemDavImpresso it;
        it.codBarras = texto(rs, r, QStringLiteral("CODBARRAS"));
        it.descricao = texto(rs, r, QStringLiteral("DESCRICAO"));
        it.unidades = texto(rs, r, QStringLiteral("UNIDADES"));
        it.quantidade = rs.value(r, QStringLiteral("QUANTIDADE")).toDecimal(4);
        it.preco = rs.value(r, QStringLiteral("PRECO")).toDecimal(4);
        it.soma = rs.value(r, QStringLiteral("SOMA")).toDecimal(4);
        d.itens.append(it);
    }
    // Sorted by description, ignoring case. The sort is stable, so equal descriptions keep the
    // query's order, and items are numbered 1.. only after sorting.
    std::stable_sort(d.itens.begin(), d.itens.end(), [](const ItemDavImpresso& a, const ItemDavImpresso& b) {
        return a.descricao.compare(b.descricao, Qt::CaseInsensitive) < 0;
    });
    for (int i = 0; i < d.itens.size(); ++i) d.itens[i].numero = i + 1;
    return d;
}

void montarDav(print::DocumentoTexto& doc, const DavImpresso& dav, const DadosLoja& loja, const QTime& agora) {
    print::ConfigPagina& cfg = doc.config();
    cfg.linhas = kLinhas;
    cfg.colunas = kColunas;
    cfg.cpi = 12;
    cfg.semAcentos = true;

    const QString hifens(92, u'-');
    bool ultimaPagina = false;
    doc.aoNovaPagina = [&doc](int pagina) { doc.texto(29, 50, QStringLiteral("Pagina ") + QString::number(pagina)); };
    // Writes the footer of each page. Before the last page it shows the salesperson, the payment
    // and the literal mask text in place of a total.
    doc.antesNovaPagina = [&](int) {
        doc.texto(28, 2, hifens);
        if (!ultimaPagina) {
            doc.texto(29, 2, QStringLiteral("Vendedor ") + dav.usuario.left(20));
            doc.texto(29, 40, dav.pagamento);
            doc.texto(29, 83, QStringLiteral("###,###.##"));
            return;
        }
        const Decimal total = ArredondaDecimal(dav.total, 2);
        doc.texto(29, 66, QStringLiteral("Valor Total"));
        doc.texto(29, 40, dav.pagamento);
        doc.valor(29, 83, kMascaraValor, valorImpresso(total, 2));
        doc.texto(29, 2, QStringLiteral("Vendedor ") + dav.usuario.left(20));
        if (!dav.credito) {
            doc.texto(30, 2, dav.mensagem);
            return;
        }
        // Skips the credit lines and also the message line.
        if (dav.creditoInvalido()) return;  // reported by the caller; the message line goes with it
        const Decimal credito = ArredondaDecimal(*dav.credito, 2);
        doc.texto(30, 66, QStringLiteral("Valor Credito"));
        doc.valor(30, 83, kMascaraValor, valorImpresso(credito, 2));
        doc.texto(31, 66, QStringLiteral("Valor Liquido"));
        // The net value is computed from the total and credit already rounded to cents.
        doc.valor(31, 83, kMascaraValor, valorImpresso(total - credito, 2));
        doc.texto(30, 2, dav.mensagem);
    };

    doc.abrir();
    const QString cinco(5, u' ');
    doc.texto(2, 10, QStringLiteral("DOCUMENTO AUXILIAR DE VENDA ") + dav.titulo + cinco + dav.numero + cinco +
                         dav.validade + dav.garantia);
    doc.texto(3, 10,
              QStringLiteral("Demonstrativo de ") + dav.titulo + QStringLiteral(" Nao valido como Nota Fiscal"));
    doc.texto(4, 10, loja.fantasia + u' ' + QStringLiteral("CNPJ:") + loja.cnpj + u' ' + loja.endereco);
    doc.texto(5, 10, loja.bairro + u' ' + loja.cidade + u' ' + loja.telefone);
    doc.texto(6, 2, hifens);
    doc.texto(7, 2, QStringLiteral("NOME ") + dav.nome.left(50));
    doc.texto(7, 70, QStringLiteral("CPF/CNPJ ") + dav.cpfCnpj);
    doc.texto(8, 2, QStringLiteral("End ") + dav.endereco.left(40) + u' ' + dav.numeroEndereco);
    doc.texto(8, 50, QStringLiteral("Bairro ") + dav.bairro.left(30));
    doc.texto(9, 2, QStringLiteral("Telefone ") + dav.telefone.left(16));
    doc.texto(9, 30, QStringLiteral("Cidade ") + dav.cidade.left(30));
    doc.texto(9, 75, QStringLiteral("Cep ") + dav.cep);
    doc.texto(10, 2, QStringLiteral("Hora Imp ") + agora.toString(QStringLiteral("HH:mm")));
    doc.texto(10, 20, data(dav.data));
    doc.texto(11, 2, hifens);
    doc.texto(12, 1,
              QStringLiteral("   Codigo    Descricao                                  "
                             "UN        QTDE    Unit          Total"));

    escreverItens(doc, dav.itens, kPrimeiraLinhaItens, kUltimaLinhaItens, kLinhaItensSeguintes);
    // Set after all items and before fechar, so any footer written from here on takes the totals
    // branch.
    ultimaPagina = true;
    doc.fechar();
    // The events capture this function's locals.
    doc.antesNovaPagina = nullptr;
    doc.aoNovaPagina = nullptr;
}

void enfileirar(db::Connection& c, const QString& numero, const QString& vias, const QString& destino) {
    // Blank or spaces-only values are sent as a default db::Value; other values are trimmed.
    auto opcional = [](const QString& s) { return s.trimmed().isEmpty() ? db::Value() : db::Value(s.trimmed()); };
    c.call(QStringLiteral("INSERE_PED_IMPRE3"), {{QStringLiteral("PEDIDO"), numero.trimmed()},
                                                 {QStringLiteral("NUM_VIAS"), opcional(vias)},
                                                 {QStringLiteral("DESTINO_DIMPRESSAO"), opcional(destino)}});
}

bool vaiParaFila(db::Connection& c, const QString& numero) {
    const QString num = numero.trimmed();
    // Only order ("P") numbers go to the queue, and among them not those whose stored payment text
    // is "Laudo".
    if (!num.startsWith(u'P')) return false;
    const db::Row r =
        c.queryRow(QStringLiteral("select * from PROC_PEDIDO_PAG(:PARAM)"), {{QStringLiteral("PARAM"), num}});
    return r.value(QStringLiteral("I_FORMA_PAG")).toString().trimmed() != QLatin1String("Laudo");
}

bool imprimirDav(db::Connection& c, const QString& numero, const QString& titulo, const QString& pagamento,
                 const DadosLoja& loja, const QString& impressora, const EntregaDocumento& entregar,
                 const std::function<void(const QString& mensagem)>& avisar) {
    // vendedorDaCasa reads the setting on every print.
    const DavImpresso dav = lerDav(c, numero, titulo, pagamento, vendedorDaCasa());
    if (dav.vazio()) {
        if (avisar) avisar(kDavNaoEncontrado);
        return false;
    }
    print::DocumentoTexto doc;
    // The printer is set before layout; empty text leaves the choice to the delivery step.
    doc.config().impressora = impressora;
    montarDav(doc, dav, loja, clock::now().time());
    // The warning comes after layout, and the document is still delivered and reported as printed.
    if (dav.creditoInvalido() && avisar) avisar(kCreditoInvalido);
    if (entregar) entregar(doc);
    return true;
}

}  // namespace orvia::counter
