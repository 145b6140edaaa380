/*
 * Reads an order sheet into the counter's work list and writes the work list out as three kinds of
 * sheet. Import runs in this order: the replaceable chooser, the first sheet, lerPedido (which
 * collects codes and quantities and notes skipped rows), the product search prepared under a
 * guard, and the screen's AdicionarLote. It ends with one message listing every row left out. The
 * three exports share prepararExportacao (empty check, confirmation, per-item product look-up) and
 * gravarEAbrir, and differ only in column order, number formats and sort key.
 * instalarPlanilhasBalcao routes the menu commands to them by exact text.
 */
#include "counter/PlanilhasBalcao.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "counter/ConsultasBalcao.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "sheets/Leitura.h"
#include "ui/AbrirArquivo.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>

namespace orvia::counter {

namespace {

// This is a function-local static, so there is one chooser for the whole program, empty until
// definirEscolhaPlanilha sets it.
EscolhaPlanilha& escolha() {
    static EscolhaPlanilha e;
    return e;
}

QString escolherPlanilha(QWidget* parent) {
    // A chooser that is set replaces the dialog entirely. Either way, an empty path means nothing
    // was chosen.
    if (escolha()) return escolha()(parent);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Planilha de Pedido"), QString(),
                                        QStringLiteral("Planilhas (*.xlsx *.ods *.csv);;Todos os arquivos (*)"));
}

const QString kMsgListaVazia = QStringLiteral("Nenhum item existente na Lista!: ");

// One product of the work list with the register's current data (PROC_PESQ_ESTOQUE_GERAL5_E).
struct ItemPlanilha {
    // The text fields come from the product look-up, while the three numbers come from the list
    // row itself. The sheet therefore shows the quantity and prices as they are in the list, not
    // the register's.
    QString localizacao2, localizacao, descricao, codFabricante, codBarras, obs1;
    // Stock is kept as a Value so each export decides what null means: numero writes 0,
    // textoNumero writes an empty cell.
    db::Value estoque;
    Decimal quantidade{0, 3};
    Decimal preco{0, 2};
    Decimal subTotal{0, 2};
};

// A null column becomes zero at the requested scale instead of being converted.
Decimal numero(const db::Value& v, int casas) { return v.isNull() ? Decimal(0, casas) : v.toDecimal(casas); }

// The list's items whose product still exists, in list order; a product no longer found is left out. Throws on a
// server failure.
QList<ItemPlanilha> itensDaLista(const db::RecordSet& lista) {
    // The statement is prepared once and run once per list row.
    db::Statement st(db::TDM::instance().conexao(), QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL5_E(:param)"));
    QList<ItemPlanilha> r;
    r.reserve(lista.recordCount());
    for (int i = 0; i < lista.recordCount(); ++i) {
        const QString codigo = lista.value(i, campo::CodBarras).toString().trimmed();
        // The code is trimmed and cut to 20 characters before binding, so a longer code is looked
        // up by its first 20.
        const db::RecordSet p = st.query({{QStringLiteral("param"), codigo.left(20)}});
        // A code the procedure no longer finds drops the item without a message. Only the first
        // result row is read.
        if (p.isEmpty()) continue;
        auto texto = [&p](const char* c) { return p.value(0, QString::fromLatin1(c)).toString().trimmed(); };
        ItemPlanilha it;
        it.localizacao2 = texto("LOCALIZACAO2");
        it.localizacao = texto("LOCALIZACAO");
        it.descricao = texto("DESCRICAO");
        it.codFabricante = texto("COD_FABLICANTE");
        it.codBarras = texto("CODBARRAS");
        it.estoque = p.value(0, QStringLiteral("ESTOQUE"));
        it.quantidade = numero(lista.value(i, campo::QUANTIDADE), 3);
        it.preco = numero(lista.value(i, campo::PRECO), 2);
        it.subTotal = numero(lista.value(i, campo::Soma), 2);
        it.obs1 = lista.value(i, campo::OBS1).toString();
        r.append(it);
    }
    return r;
}

// What every export asks first; the list's items with their product data, or nullopt when nothing is to be written.
std::optional<QList<ItemPlanilha>> prepararExportacao(TFormBalcao_Orca& tela) {
    // The checks run in this order: empty list, confirmation, look-up. A declined question or a
    // failed guard returns nullopt and no file is written. If every product is gone, the items
    // come back empty and the export still writes a sheet with titles and no rows.
    if (tela.lista().isEmpty()) {
        ui::messages().info(&tela, kMsgListaVazia);
        return std::nullopt;
    }
    if (!ui::messages().question(&tela, QStringLiteral("Confirma o envio para excel?"))) return std::nullopt;
    QList<ItemPlanilha> itens;
    if (!ui::protegido(&tela, [&] { itens = itensDaLista(tela.lista()); })) return std::nullopt;
    return itens;
}

// Writes the sheet as a new file of the working folder and opens it; a sheet that cannot be written leaves a
// message and no file.
QString gravarEAbrir(QWidget* parent, const QString& comando, const sheets::Planilha& planilha) {
    // The file is named from the command text and the current time.
    const QString arquivo = sheets::arquivoExportacao(comando, clock::now());
    QString erro;
    if (!sheets::gravarPlanilha(arquivo, planilha, &erro)) {
        ui::messages().error(parent, QStringLiteral("Erro ao gerar a planilha: %1").arg(erro));
        return {};
    }
    ui::abrirOuAvisar(parent, arquivo);
    return arquivo;
}

QString textoNumero(const db::Value& v) {
    if (v.isNull()) return {};
    // The value is read at four decimals, trimmed, and written with its own scale. The max keeps
    // the decimal count from going below zero.
    const Decimal d = v.toDecimal(4).trimmed();
    return fmt::formatDecimal(d, std::max(d.scale(), 0));
}

}  // namespace

// Setting an empty function brings back the system file dialog.
void definirEscolhaPlanilha(EscolhaPlanilha e) { escolha() = std::move(e); }

LeituraPedido lerPedido(const sheets::Folha& folha) {
    LeituraPedido r;
    // linha outlives the loop, so after it linha tells where the reading stopped.
    int linha = kPrimeiraLinhaPedido;
    for (; linha <= kUltimaLinhaPedido; ++linha) {
        const QString codigo = folha.texto(linha, 1);
        if (codigo.isEmpty()) break;
        const QString textoQtd = folha.texto(linha, 4);
        // An empty quantity cell counts as one.
        Decimal q(1, 0);
        if (!textoQtd.isEmpty()) {
            const auto lida = lerQuantidade(textoQtd);
            if (!lida) {
                r.deixadas.append(QStringLiteral("Linha %1 (%2): quantidade \"%3\" inválida").arg(linha).arg(codigo, textoQtd));
                // A row whose quantity is not a number is reported and skipped, and reading goes
                // on with the next row.
                continue;
            }
            // A quantity of zero or less counts as one, as an empty one does.
            if (lida->sign() > 0) q = *lida;
        }
        ItemLote item;
        item.codigo = codigo;
        item.quantidade = q;
        item.origem = linha;
        r.itens.append(item);
    }
    // The loop ends one of two ways. If it stopped at an empty code, for example A8 empty with the
    // sheet ending at row 12, it reports "Linhas 9 a 12 … a linha 8". If it ran past row 3000
    // (linha 3001) and the sheet reaches row 3200, it reports "Linhas 3001 a 3200". An empty code
    // on the sheet's last row reports nothing.
    if (linha <= kUltimaLinhaPedido && folha.ultimaLinha() > linha)
        r.deixadas.append(QStringLiteral("Linhas %1 a %2: não lidas, a linha %3 não tem código")
                              .arg(linha + 1)
                              .arg(folha.ultimaLinha())
                              .arg(linha));
    else if (linha > kUltimaLinhaPedido && folha.ultimaLinha() > kUltimaLinhaPedido)
        r.deixadas.append(QStringLiteral("Linhas %1 a %2: não lidas, a leitura vai até a linha %3")
                              .arg(kUltimaLinhaPedido + 1)
                              .arg(folha.ultimaLinha())
                              .arg(kUltimaLinhaPedido));
    return r;
}

void importarPedido(TFormBalcao_Orca& tela) {
    const QString arquivo = escolherPlanilha(&tela);
    if (arquivo.isEmpty()) {
        ui::messages().info(&tela, QStringLiteral("Localize a Planilha de Pedido!"));
        return;
    }
    QString erro;
    const auto folha = sheets::lerPrimeiraFolha(arquivo, &erro);
    if (!folha) {
        ui::messages().error(&tela, QStringLiteral("Não foi possível ler a planilha %1: %2")
                                        .arg(QDir::toNativeSeparators(arquivo), erro));
        return;
    }
    const LeituraPedido leitura = lerPedido(*folha);
    QStringList deixadas;
    if (!leitura.itens.isEmpty()) {
        // The statement is prepared under the guard too: a server that is gone is a message, not an exception.
        BuscaProduto busca;
        // If the guard fails, the function returns with nothing added and no further message from
        // here.
        if (!ui::protegido(&tela, [&] { busca = ConsultasBalcao(db::TDM::instance().conexao()).buscaVenda(); })) return;
        OpcoesLote opcoes;
        opcoes.modo = ModoLote::Venda;
        opcoes.ausente = SeAusente::Pular;
        opcoes.somarRepetidos = true;
        opcoes.regrasQuantidade = true;
        // Rows that AdicionarLote refuses come back in r.deixadas tagged with ItemLote::origem,
        // which is the sheet row.
        const ResultadoLote r = tela.AdicionarLote(leitura.itens, busca, opcoes);
        if (r.erro) return;  // its message was shown; the list is as it was
        for (const LinhaDeixada& d : r.deixadas)
            deixadas.append(QStringLiteral("Linha %1 (%2): %3").arg(d.origem).arg(d.codigo, d.motivo.trimmed()));
    }
    // The look-up's refusals come first in the message, followed by the rows the reading itself
    // left out.
    deixadas += leitura.deixadas;
    // The "A5 empty" message appears only when the reading found nothing at all. A sheet with A5
    // empty but rows below it instead lists those rows as unread.
    if (leitura.itens.isEmpty() && leitura.deixadas.isEmpty()) {
        ui::messages().info(&tela, QStringLiteral("Nenhum item na planilha: a célula A%1 está vazia.").arg(kPrimeiraLinhaPedido));
        return;
    }
    // One message covers every row left out; when none were, the import ends silently.
    if (!deixadas.isEmpty())
        ui::messages().info(&tela, QStringLiteral("Linhas da planilha que ficaram fora da lista:\n") +
                                       deixadas.join(QLatin1Char('\n')));
}

QString exportarPedido(TFormBalcao_Orca& tela) {
    auto itens = prepararExportacao(tela);
    if (!itens) return {};
    // A stable sort keeps list order among items with the same Localizacao2.
    std::stable_sort(itens->begin(), itens->end(),
                     [](const ItemPlanilha& a, const ItemPlanilha& b) { return a.localizacao2 < b.localizacao2; });
    using sheets::Formato;
    sheets::Planilha p;
    // Titles go on row 3 and data starts at row 5.
    p.linhaTitulos = 3;
    p.primeiraLinha = 5;
    p.colunas = {{QStringLiteral("Localizacao2")},
                 {QStringLiteral("Localizacao1")},
                 {QStringLiteral("DESCRIÇÃO")},
                 {QStringLiteral("CODIGO FABRICA")},
                 {QStringLiteral("QUANTIDADE"), Formato::Quantidade},
                 {QStringLiteral("ESTOQUE"), Formato::Quantidade},
                 {QStringLiteral("PRECO"), Formato::Dinheiro},
                 {QStringLiteral("SUBTOTAL"), Formato::Dinheiro},
                 {QStringLiteral("CODIGO PRODUTO")},
                 {QStringLiteral("OBS:")}};
    // A null stock is written as 0 through numero.
    for (const ItemPlanilha& it : *itens)
        p.linhas.append({it.localizacao2, it.localizacao, it.descricao, it.codFabricante, it.quantidade,
                         numero(it.estoque, 3), it.preco, it.subTotal, it.codBarras, it.obs1});
    return gravarEAbrir(&tela, QStringLiteral("Pedido/Excel"), p);
}

QString exportarInventario(TFormBalcao_Orca& tela) {
    // There is no sort here: inventory rows keep list order.
    const auto itens = prepararExportacao(tela);
    if (!itens) return {};
    using sheets::Formato;
    sheets::Planilha p;
    p.linhaTitulos = 3;
    p.primeiraLinha = 5;
    p.colunas = {{QStringLiteral("CODIGO PRODUTO")},
                 {QStringLiteral("CODIGO DE FABRICA")},
                 {QStringLiteral("DESCRIÇÃO")},
                 {QStringLiteral("ESTOQUE"), Formato::Quantidade},
                 {QStringLiteral("LOCALIZACÃO1")},
                 {QStringLiteral("LOCALIZACÃO2")},
                 {QStringLiteral("QUANTIDADE"), Formato::Quantidade},
                 {QStringLiteral("OBS:")}};
    for (const ItemPlanilha& it : *itens)
        p.linhas.append({it.codBarras, it.codFabricante, it.descricao, numero(it.estoque, 3), it.localizacao,
                         it.localizacao2, it.quantidade, it.obs1});
    return gravarEAbrir(&tela, QStringLiteral("Pedido Excel Inventario"), p);
}

QString exportarListaGeral(TFormBalcao_Orca& tela) {
    auto itens = prepararExportacao(tela);
    if (!itens) return {};
    // Items are sorted by description, with list order kept among equal descriptions.
    std::stable_sort(itens->begin(), itens->end(),
                     [](const ItemPlanilha& a, const ItemPlanilha& b) { return a.descricao < b.descricao; });
    // Every field as the list's text, headed by the fields' labels.
    sheets::Planilha p;
    p.nomeFolha = QStringLiteral("Pedido de Estoque");
    p.linhaTitulos = 3;
    p.primeiraLinha = 5;
    for (const char* t : {"Codigo Produto", "Codigo de Fabrica", "Descrição", "Estoque", "Localização1",
                          "Localização2", "Quantidade", "OBS1"})
        p.colunas.append({QString::fromUtf8(t)});
    // No column has a format, so every cell is text. The quantity is wrapped in a Value so it goes
    // through the same textoNumero path as the stock, and a null stock leaves its cell empty.
    for (const ItemPlanilha& it : *itens)
        p.linhas.append({it.codBarras, it.codFabricante, it.descricao, textoNumero(it.estoque), it.localizacao,
                         it.localizacao2, textoNumero(db::Value(it.quantidade)), it.obs1});
    return gravarEAbrir(&tela, QStringLiteral("Lista Geral"), p);
}

void instalarPlanilhasBalcao() {
    // The hook dispatches on exact command text. A null screen or any other text does nothing, and
    // the file names the exports return are discarded.
    TFormBalcao_Orca::aberturas().importar = [](TFormBalcao_Orca* tela, const QString& comando) {
        if (!tela) return;
        if (comando == QLatin1String("Excel/Pedido")) importarPedido(*tela);
        else if (comando == QLatin1String("Pedido/Excel")) exportarPedido(*tela);
        else if (comando == QLatin1String("Pedido Excel Inventario")) exportarInventario(*tela);
        else if (comando == QLatin1String("Lista Geral")) exportarListaGeral(*tela);
    };
}

}  // namespace orvia::counter
