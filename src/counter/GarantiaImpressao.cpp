// The printed technical report ("DOCUMENTO AUXILIAR DE LAUDO"): the saved order read back with the end customer's
// data, laid out with the DAV print's item table.
#include "counter/Garantia.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "print/DocumentoTexto.h"
#include "print/ImpressoraTexto.h"
#include "print/PageReport.h"
#include "ui/Messages.h"

namespace orvia::counter {

namespace {

// An invalid date prints as an empty text, so a date that was not read leaves its label with
// nothing after it.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Only trailing blanks are removed; leading blanks stay as stored.
QString semBrancosFinais(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

// Each field comes from a numbered key of the store parameters; a key missing from the map gives
// an empty text through QMap::value.
DadosLoja lojaAtual() {
    const QMap<QString, QString> p = print::storeParameters();
    DadosLoja l;
    l.fantasia = p.value(QStringLiteral("01"));
    l.endereco = p.value(QStringLiteral("02"));
    l.bairro = p.value(QStringLiteral("03"));
    l.cidade = p.value(QStringLiteral("04"));
    l.cnpj = p.value(QStringLiteral("06"));
    l.telefone = p.value(QStringLiteral("09"));
    return l;
}

LaudoImpresso lerLaudo(db::Connection& c, const QString& numero, const QString& pagamento) {
    LaudoImpresso l;
    const QString num = numero.trimmed();
    // The credit release an order uses is spent by its own save; a technical report prints no credit.
    l.dav = lerDav(c, num, QStringLiteral("LAUDO"), pagamento, vendedorDaCasa());
    // An order with no stored items comes back as it is, and imprimirLaudo reports it as not
    // found.
    if (l.dav.vazio()) return l;
    l.dav.credito.reset();
    // Only when the DAV carries a warranty text is the message line replaced: the order's OBS_ORC
    // without trailing blanks plus one space, and the warranty text is cleared.
    if (!l.dav.garantia.isEmpty()) {
        // A technical report carries no serial list: its message line is the DAV's note alone.
        const db::Row o = c.queryRow(QStringLiteral("select first 1 OBS_ORC from ORCAMENTO where NUM_ORCA = :N"),
                                     {{QStringLiteral("N"), num}});
        l.dav.mensagem = semBrancosFinais(o.value(QStringLiteral("OBS_ORC")).toString()) + u' ';
        l.dav.garantia.clear();
    }
    // The rows of ITENS_TRANSF whose L_NOME is not a single blank are the technical-report
    // records; when no such row exists, the report still prints with the customer fields empty.
    const db::Row r = c.queryRow(
        QStringLiteral("SELECT L_CNPJ,L_NOME,L_TELEFONE,L_EMAIL,L_LOJA_VENDEU,L_OBS,L_VENDEDOR,L_DATA_GARANTIA,"
                       "L_DATA_FABRICACAO,L_LOTE,L_NUMERO_SERIE FROM ITENS_TRANSF "
                       "where L_NOME <> ' ' and PEDIDO = :PEDIDO"),
        {{QStringLiteral("PEDIDO"), num}});
    if (r.isEmpty()) return l;
    auto t = [&r](const char* campo) { return semBrancosFinais(r.value(QString::fromLatin1(campo)).toString()); };
    l.cnpj = t("L_CNPJ");
    l.nome = t("L_NOME");
    l.telefone = t("L_TELEFONE");
    l.email = t("L_EMAIL");
    l.lojaVendeu = t("L_LOJA_VENDEU");
    l.obs = t("L_OBS");
    l.vendedor = t("L_VENDEDOR");
    l.lote = t("L_LOTE");
    l.numeroSerie = t("L_NUMERO_SERIE");
    l.dataGarantia = r.value(QStringLiteral("L_DATA_GARANTIA")).toDate();
    l.dataFabricacao = r.value(QStringLiteral("L_DATA_FABRICACAO")).toDate();
    return l;
}

void montarLaudo(print::DocumentoTexto& doc, const LaudoImpresso& l, const DadosLoja& loja, const QTime& agora) {
    // These three row numbers go to escreverItens in the order first, last, following, with the
    // footer below them at rows 28 to 30 of the 33-line page.
    constexpr int kPrimeiraLinhaItens = 21;
    constexpr int kLinhaItensSeguintes = 3;
    constexpr int kUltimaLinhaItens = 22;
    const QString mascaraValor = QStringLiteral("###,##0.00");
    const DavImpresso& dav = l.dav;

    print::ConfigPagina& cfg = doc.config();
    cfg.linhas = 33;
    cfg.colunas = 96;
    cfg.cpi = 12;
    cfg.semAcentos = true;

    const QString hifens(92, u'-');
    bool ultimaPagina = false;
    // The page number is written on each new page, at row 29, column 50.
    doc.aoNovaPagina = [&doc](int pagina) { doc.texto(29, 50, QStringLiteral("Pagina ") + QString::number(pagina)); };
    // Until ultimaPagina is set, every page numbered 1 or more gets the salesperson, the payment
    // and the placeholder mask instead of a total; otherwise the footer carries the total,
    // formatted with mascaraValor to 2 decimals, and the message on row 30.
    doc.antesNovaPagina = [&](int pagina) {
        doc.texto(28, 2, hifens);
        if (!ultimaPagina && pagina >= 1) {
            doc.texto(29, 2, QStringLiteral("Vendedor ") + dav.usuario.left(20));
            doc.texto(29, 40, dav.pagamento);
            doc.texto(29, 83, QStringLiteral("###,###.##"));
            return;
        }
        doc.texto(29, 66, QStringLiteral("Valor Total"));
        doc.texto(29, 40, dav.pagamento);
        doc.valor(29, 83, mascaraValor, valorImpresso(dav.total, 2));
        doc.texto(29, 2, QStringLiteral("Vendedor ") + dav.usuario.left(20));
        doc.texto(30, 2, dav.mensagem);
    };

    doc.abrir();
    doc.texto(2, 10, QStringLiteral("DOCUMENTO AUXILIAR DE LAUDO  ") + dav.numero + QString(5, u' ') + dav.validade);
    doc.texto(3, 10, QStringLiteral("Demonstrativo de Laudo Nao valido como Nota Fiscal"));
    doc.texto(4, 10, loja.fantasia + u' ' + QStringLiteral("CNPJ:") + loja.cnpj + u' ' + loja.endereco);
    doc.texto(5, 10, loja.bairro + u' ' + loja.cidade + u' ' + loja.telefone);
    doc.texto(6, 2, hifens);
    doc.texto(7, 2, QStringLiteral("NOME: ") + l.nome.left(70));
    doc.texto(8, 2, QStringLiteral("CPF/CNPJ: ") + l.cnpj + QStringLiteral("  Telefone: ") + l.telefone);
    doc.texto(9, 2, QStringLiteral("Loja Vendeu: ") + l.lojaVendeu.left(40));
    doc.texto(10, 2, QStringLiteral("Responsavel: ") + l.vendedor.left(30));
    doc.texto(11, 2, QStringLiteral("Data Garantia: ") + data(l.dataGarantia) + QStringLiteral(" - Data Fabricação ") +
                         data(l.dataFabricacao));
    doc.texto(12, 2, QStringLiteral("Lote: ") + l.lote);
    doc.texto(13, 2, QStringLiteral("Numero Fabrica: ") + l.numeroSerie.left(30));
    doc.texto(14, 2, QStringLiteral("Email: ") + l.email.left(60));
    doc.texto(15, 2, QStringLiteral("Observação: ") + l.obs.left(70));
    doc.texto(16, 2, u' ' + l.obs.mid(70, 70));
    doc.texto(18, 2, QStringLiteral("Data: ") + data(dav.data) + QStringLiteral("  Hora Imp ") +
                         agora.toString(QStringLiteral("HH:mm")));
    doc.texto(19, 2, hifens);
    doc.texto(20, 1, QStringLiteral("   Codigo    Descricao                                  UN        QTDE    Unit"
                                     "          Total"));

    escreverItens(doc, dav.itens, kPrimeiraLinhaItens, kUltimaLinhaItens, kLinhaItensSeguintes);
    // Set only after all items are laid out, so the footer drawn from here on carries the total.
    ultimaPagina = true;
    doc.fechar();
    // Both callbacks capture this function's locals by reference, so they are cleared before
    // returning and `doc` keeps no reference to them.
    doc.aoNovaPagina = nullptr;
    doc.antesNovaPagina = nullptr;
}

bool imprimirLaudo(db::Connection& c, const QString& numero, const QString& pagamento, const QString& impressora,
                   QWidget* parent) {
    const LaudoImpresso l = lerLaudo(c, numero, pagamento);
    if (l.dav.vazio()) {
        ui::messages().info(parent, kDavNaoEncontrado);
        return false;
    }
    print::DocumentoTexto doc;
    // The printer is set before montarLaudo, which sets only lines, columns, cpi and accents on
    // the same config, so the printer name survives.
    doc.config().impressora = impressora;
    // The print time is read once here and shows as HH:mm on row 18.
    montarLaudo(doc, l, lojaAtual(), clock::now().time());
    // Through the preview, whose "Imprimir" sends it to the report's printer.
    print::ImpressoraTexto imp(doc.config());
    imp.documento() = doc;
    imp.definirTitulo(QStringLiteral("Laudo"));
    imp.concluir(parent);
    return true;
}

}  // namespace orvia::counter
