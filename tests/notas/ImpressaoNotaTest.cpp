// The two invoice form models as page grids: golden pages (characters and each cell's style) for one and three
// pages, and a table of the placement rules. No database: the note, its layout and the choices are built here.
// ORVIA_GRAVAR_ESPERADO=1 rewrites the golden pages from the current output (review them by eye afterwards).
#include "FonteTestes.h"
#include "invoices/saida/ImpressaoNota.h"
#include "print/ImpressoraTexto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::notas;
using print::DocumentoTexto;
using print::EstiloTexto;

namespace {

// Every literal passed here must parse, because the parsed result is dereferenced without a check.
Decimal dec(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// The demo store's layouts (sql/demo), copied so these pages do not move when the demo changes.
LayoutNota layoutProdutos() {
    LayoutNota l;
    l.encontrado = true;
    const std::map<int, std::pair<int, int>> campos = {
        {2, {3, 70}},   {3, {8, 2}},    {4, {8, 30}},   {5, {8, 40}},   {6, {11, 2}},   {7, {11, 62}},
        {8, {11, 84}},  {9, {13, 2}},   {10, {13, 52}}, {11, {13, 70}}, {12, {13, 84}}, {13, {15, 2}},
        {14, {15, 30}}, {15, {15, 48}}, {16, {15, 54}}, {18, {18, 2}},  {19, {0, 2}},   {20, {0, 16}},
        {22, {0, 52}},  {23, {0, 57}},  {24, {0, 60}},  {25, {0, 67}},  {26, {0, 77}},  {27, {0, 88}},
        {29, {44, 2}},  {30, {44, 20}}, {31, {44, 38}}, {32, {44, 56}}, {33, {44, 76}}, {34, {46, 2}},
        {35, {46, 20}}, {36, {0, 38}},  {37, {46, 56}}, {38, {46, 76}}, {39, {50, 2}},  {40, {50, 50}},
        {41, {50, 56}}, {42, {50, 66}}, {43, {50, 72}}, {44, {52, 2}},  {45, {52, 44}}, {46, {52, 66}},
        {47, {52, 72}}, {48, {54, 2}},  {49, {54, 14}}, {50, {54, 30}}, {51, {54, 46}}, {52, {54, 62}},
        {53, {54, 76}}, {54, {58, 2}},  {55, {59, 2}},  {56, {60, 2}},  {57, {61, 2}},  {58, {62, 2}},
        {61, {63, 2}},  {63, {64, 2}},  {69, {42, 0}}};
    for (const auto& [k, lc] : campos) {
        l.L[k] = lc.first;
        l.C[k] = lc.second;
    }
    // LINHA and LINHA2 are the first and last item rows, inclusive: 22 to 41 gives 20 items a
    // page, so nota(45) needs three pages (20 + 20 + 5).
    l.LINHA = 22;
    l.LINHA2 = 41;
    return l;
}

LayoutNota layoutServicos() {
    LayoutNota l;
    l.encontrado = true;
    const std::map<int, std::pair<int, int>> campos = {
        {1, {3, 80}},   {2, {5, 60}},   {3, {8, 2}},    {4, {8, 30}},   {5, {8, 40}},   {6, {11, 2}},
        {7, {11, 62}},  {8, {11, 84}},  {9, {13, 2}},   {10, {13, 52}}, {11, {13, 68}}, {12, {13, 84}},
        {13, {15, 2}},  {14, {15, 26}}, {15, {15, 42}}, {16, {15, 48}}, {17, {15, 84}}, {18, {17, 2}},
        {19, {0, 2}},   {20, {0, 16}},  {21, {0, 50}},  {22, {0, 59}},  {23, {0, 64}},  {24, {0, 67}},
        {25, {0, 71}},  {26, {0, 81}},  {27, {0, 92}},  {28, {0, 2}},   {29, {0, 50}},  {30, {0, 67}},
        {31, {0, 71}},  {32, {0, 81}},  {33, {43, 60}}, {34, {43, 81}}, {35, {46, 2}},  {36, {46, 20}},
        {37, {46, 38}}, {38, {46, 56}}, {39, {46, 76}}, {40, {48, 2}},  {41, {48, 20}}, {42, {48, 38}},
        {43, {48, 56}}, {44, {48, 76}}, {45, {52, 2}},  {46, {52, 50}}, {47, {52, 56}}, {48, {52, 66}},
        {49, {52, 72}}, {50, {54, 2}},  {51, {54, 44}}, {52, {54, 66}}, {53, {54, 72}}, {54, {56, 2}},
        {55, {56, 14}}, {56, {56, 30}}, {57, {56, 46}}, {58, {56, 62}}, {59, {56, 76}}, {60, {59, 2}},
        {61, {60, 2}},  {62, {61, 2}},  {63, {62, 2}},  {64, {63, 2}},  {65, {64, 2}},  {66, {65, 2}},
        {67, {66, 2}},  {68, {69, 80}}, {69, {31, 0}}};
    for (const auto& [k, lc] : campos) {
        l.L[k] = lc.first;
        l.C[k] = lc.second;
    }
    l.LINHA1 = 21;
    l.LINHA2 = 28;
    l.LINHA3 = 12;
    return l;
}

// Each money total has a distinct value, so a field can be found on the page by counting its
// formatted text. Several names carry accents to exercise non-ASCII output.
Registro cabecalho() {
    Registro c;
    c["N_COD_NOTA"] = 7;
    c["N_NUM"] = 121;
    c["N_NATUREZA"] = QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS");
    c["N_CFOP"] = QStringLiteral("5102");
    c["N_NOME_RAZAO"] = QStringLiteral("OFICINA MECÂNICA BOA VIAGEM LTDA");
    c["N_CNPJ"] = QStringLiteral("34056712000144");
    c["N_ENDERECO"] = QStringLiteral("AV. JOHN BOYD DUNLOP");
    c["N_NUM_RUA"] = QStringLiteral("3300");
    c["N_BAIRRO"] = QStringLiteral("JARDIM IPAUSSURAMA");
    c["N_CEP"] = QStringLiteral("13060-803");
    c["N_CIDADE"] = QStringLiteral("CAMPINAS");
    c["N_UF"] = QStringLiteral("SP");
    c["N_FONE"] = QStringLiteral("(19)3226-4100 R.22");
    c["N_INSCEST"] = QStringLiteral("244873019112");
    c["N_DATAEMISSAO"] = QDate(2026, 12, 10);
    c["N_DATASAIDA"] = QDate(2026, 12, 11);
    c["N_PRAZO_APGTO"] = QStringLiteral("Pagamento Duplicata:");
    c["N_CUPOM"] = QStringLiteral("004512");
    // The totals test maps fields 29 to 38 onto these ten columns, from P_BASEICMS to
    // N_TOTAL_NOTA, in this order.
    c["P_BASEICMS"] = dec("1111.11");
    c["P_VICMS"] = dec("222.22");
    c["P_BASE_ICMS_SUB"] = dec("333.33");
    c["P_VAL_ICMS_SUB"] = dec("444.44");
    c["P_TOTAL_PRODUTO"] = dec("5555.55");
    c["P_VFRETE"] = dec("66.66");
    c["P_VSEGURO"] = dec("77.77");
    c["P_OUTROS"] = dec("88.88");
    c["P_IPI"] = dec("99.99");
    c["N_TOTAL_NOTA"] = dec("12345.67");
    c["P_DESCONTO"] = dec("15.5");
    c["S_TOTAL_SERVICOS"] = dec("180");
    c["S_VISS"] = dec("9");
    c["TR_RAZAO"] = QStringLiteral("TRANSPORTES RÁPIDO LTDA");
    c["TR_FRETE"] = 1;
    c["TR_PLACA"] = QStringLiteral("ABC1D23");
    c["TR_UFVEIC"] = QStringLiteral("SP");
    c["TR_CNPJ"] = QStringLiteral("11222333000181");
    c["TR_ENDERECO"] = QStringLiteral("RUA DAS CARGAS 10");
    c["TR_CIDADE"] = QStringLiteral("SUMARE");
    c["TR_ESTADO"] = QStringLiteral("SP");
    c["TR_INSCEST"] = QStringLiteral("671234567110");
    c["TR_QTDE"] = QStringLiteral("3");
    c["TR_ESPECIE"] = QStringLiteral("CAIXA");
    c["TR_MARCA"] = QStringLiteral("BV");
    c["TR_NUMERO"] = QStringLiteral("1-3");
    c["TR_PESOBRUTO"] = dec("5.3");
    c["TR_PESOLIQUIDO"] = dec("4.9");
    c["N_TEXTO1"] = QStringLiteral("PEDIDO P0001234");
    c["N_TEXTO2"] = QStringLiteral("TEXTO DOIS");
    c["N_TEXTO3"] = QStringLiteral("TEXTO TRÊS");
    c["N_TEXTO4"] = QStringLiteral("TEXTO QUATRO");
    c["N_TEXTO5"] = QStringLiteral("Trib aprox R$ 12,34 Federal");
    c["N_TEXTO6"] = QStringLiteral("TEXTO SEIS");
    c["N_TEXTO7"] = QStringLiteral("OBRIGADO PELA PREFERÊNCIA");
    return c;
}

// The barcode is "78989540" plus i padded to five digits, 13 characters in all, which is the width
// the tests read with em().
Registro item(int i) {
    Registro r;
    r["I_CODBARRA"] = QStringLiteral("78989540%1").arg(i, 5, 10, QLatin1Char('0'));
    r["I_DESCRICAO"] = QStringLiteral("PEÇA NÚMERO %1 DE REPOSIÇÃO PARA FREIO DIANTEIRO").arg(i);
    r["I_CLFISC"] = QStringLiteral("87083090");
    // Example: 3 % 4 is not 0, so item 3 gets quantity 3; 3 % 3 is 0, so its rate is an empty
    // Decimal. Only every fourth item has 1.5, and only every third has no rate. The total is i ×
    // 71.04 whatever the quantity.
    r["ICMS_ORIG"] = QStringLiteral("0 ");
    r["I_SITTRIB"] = QStringLiteral("102");
    r["I_UNIMED"] = QStringLiteral("PC");
    r["I_QTDE"] = i % 4 == 0 ? dec("1.5") : Decimal::inteiro(i);
    r["I_VALUNIT"] = dec("71.04");
    r["I_VALTOTAL"] = Decimal::inteiro(i) * dec("71.04");
    r["I_ALIQICMS"] = i % 3 == 0 ? Decimal() : dec("18");
    return r;
}

// semQuantidade leaves S_QTDE out entirely, so the printing can be checked to show 1 for a service
// with no quantity.
Registro servico(int i, bool semQuantidade = false) {
    Registro r;
    r["S_DESCRICAO"] = QStringLiteral("MÃO DE OBRA %1").arg(i);
    if (!semQuantidade) r["S_QTDE"] = Decimal::inteiro(i);
    r["S_VALUNIT"] = dec("60");
    r["S_VALTOTAL"] = Decimal::inteiro(i) * dec("60");
    return r;
}

Registro parcela(const QDate& vencimento, const char* valor) {
    Registro r;
    r["F_VENCIMENTO"] = vencimento;
    r["F_VALOR"] = dec(valor);
    return r;
}

// The first instalment's third decimal (1250.009) exercises truncation to cents in the instalment
// text.
NotaImpressa nota(int itens, int servicos = 0) {
    NotaImpressa n;
    n.cabecalho = cabecalho();
    for (int i = 1; i <= itens; ++i) n.itens << item(i);
    for (int i = 1; i <= servicos; ++i) n.servicos << servico(i);
    n.parcelas << parcela(QDate(2027, 1, 10), "1250.009") << parcela(QDate(2027, 2, 10), "1250");
    return n;
}

// A fixed "now" keeps any printed date and time identical between runs, so the golden pages stay
// valid.
EscolhasImpressao escolhas() {
    EscolhasImpressao e;
    e.agora = QDateTime(QDate(2026, 12, 14), QTime(15, 42, 10));
    return e;
}

// ORVIA_TEST_SOURCE_DIR must expand to a string literal, since it is joined to the path by literal
// concatenation.
QString esperadoPath(const QString& nome) {
    return QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/notas/esperado/") + nome;
}

// Pages as text: each page's characters, then its style map (see DocumentoTexto::mapaEstilos).
QString comoGolden(const DocumentoTexto& doc) {
    // Pages and style maps are both 1-based here: doc.paginas() is indexed with p - 1, while
    // mapaEstilos takes p itself.
    QString t;
    const QList<QStringList> paginas = doc.paginas();
    for (int p = 1; p <= paginas.size(); ++p) {
        t += QStringLiteral("== pagina %1 ==\n").arg(p) + paginas.at(p - 1).join(u'\n') + u'\n';
        t += QStringLiteral("== estilos %1 ==\n").arg(p) + doc.mapaEstilos(p).join(u'\n') + u'\n';
    }
    return t;
}

// The grid against its golden file, cell by cell: a mismatch names the page, the line and the column.
void compararGolden(const DocumentoTexto& doc, const QString& nome) {
    // When ORVIA_GRAVAR_ESPERADO is "1", the file is rewritten first and then compared as usual,
    // so that run always passes. QSaveFile replaces the file only on commit(), so a failed write
    // keeps the old golden page.
    const QString atual = comoGolden(doc);
    const QString path = esperadoPath(nome);
    if (qEnvironmentVariable("ORVIA_GRAVAR_ESPERADO") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(atual.toUtf8());
        ASSERT_TRUE(f.commit());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList obtido = atual.split(u'\n');
    QString secao;
    int linha = 0;
    // Only the common prefix is compared line by line. Extra or missing lines are caught by the
    // size check after the loop.
    for (int i = 0; i < std::min(esperado.size(), obtido.size()); ++i) {
        const QString& e = esperado.at(i);
        const QString& o = obtido.at(i);
        // A section header must match exactly, because once the sections drift every later line
        // would be reported against the wrong page. Example: "== pagina 2 ==" has 14 characters,
        // so mid(3, 8) gives "pagina 2", and linha counts again from 1 within it.
        if (o.startsWith(QLatin1String("== "))) {
            ASSERT_EQ(o, e) << nome.toStdString();
            secao = o.mid(3, o.size() - 6);
            linha = 0;
            continue;
        }
        ++linha;
        if (o == e) continue;
        // coluna stops at the first differing index, or at the shorter line's end when one line is
        // a prefix of the other. It is reported 1-based, with up to 20 characters of each side
        // from there.
        int coluna = 0;
        while (coluna < std::min(o.size(), e.size()) && o.at(coluna) == e.at(coluna)) ++coluna;
        // FAIL() returns from this function, so only the first mismatch is reported.
        FAIL() << nome.toStdString() << ": " << secao.toStdString() << ", linha " << linha << ", coluna "
               << coluna + 1 << ": esperado \"" << e.mid(coluna, 20).toStdString() << "\", obtido \""
               << o.mid(coluna, 20).toStdString() << "\"";
    }
    EXPECT_EQ(obtido.size(), esperado.size()) << nome.toStdString() << ": número de páginas";
}

// The text at a line from a column, as long as `largura`.
QString em(const DocumentoTexto& d, int pagina, int linha, int coluna, int largura) {
    // page, line and column are 1-based. value() yields an empty list or string for a missing page
    // or line, so an out-of-range read compares as "" instead of crashing.
    const QStringList p = d.paginas().value(pagina - 1);
    return p.value(linha - 1).mid(coluna - 1, largura);
}

int ocorrencias(const DocumentoTexto& d, int pagina, const QString& texto) {
    // The lines are joined with '\n', so only text on a single line is found, unless the searched
    // text itself holds a newline.
    return static_cast<int>(d.paginas().value(pagina - 1).join(u'\n').count(texto));
}

}  // namespace

// The first golden run uses three items and one page; the second uses 45 items at 20 a page, which
// gives three pages.
TEST(ImpressaoNota, PaginasDeOuro) {
    EscolhasImpressao e = escolhas();
    e.cpp20 = true;
    e.digitado = true;
    compararGolden(paginasNotaProdutos(nota(3), layoutProdutos(), e), QStringLiteral("produtos_1pagina.txt"));

    e = escolhas();
    e.cpp12 = true;
    e.entrada = true;
    e.SIMPLES_NACIONAL = QStringLiteral("1");
    const DocumentoTexto tres = paginasNotaProdutos(nota(45), layoutProdutos(), e);
    EXPECT_EQ(tres.pagina(), 3);
    compararGolden(tres, QStringLiteral("produtos_3paginas.txt"));

    compararGolden(paginasNotaServicos(nota(3, 2), layoutServicos(), escolhas()),
                   QStringLiteral("servicos_1pagina.txt"));
    const DocumentoTexto tresServ = paginasNotaServicos(nota(20, 24), layoutServicos(), escolhas());
    EXPECT_EQ(tresServ.pagina(), 3);
    compararGolden(tresServ, QStringLiteral("servicos_3paginas.txt"));
}

// The goods-only totals: the regime decides, with or without a pitch box, and each total is placed once.
TEST(ImpressaoNota, TotaisDoModeloProdutosPorRegimePassoEDigitado) {
    // Derived from the table: regime "1" always starts at field 29, one line below its box. In
    // regime "0", digitado alone decides whether fields 29 and 30 print, whatever the pitch.
    // Regime "2" starts at 31 even with digitado.
    const struct {
        const char* regime;
        bool cpp20, cpp12, digitado;
        int primeiro;  // first field placed (29 or 31)
        int abaixo;    // lines below its own box
    } casos[] = {
        {"1", false, false, false, 29, 1}, {"1", true, false, false, 29, 1}, {"1", false, true, true, 29, 1},
        {"0", false, false, false, 31, 0}, {"0", true, false, true, 29, 0}, {"0", false, true, true, 29, 0},
        {"0", false, false, true, 29, 0},  {"0", true, true, false, 31, 0}, {"2", true, false, true, 31, 0},
    };
    const char* const colunas[] = {"P_BASEICMS",      "P_VICMS",  "P_BASE_ICMS_SUB", "P_VAL_ICMS_SUB",
                                   "P_TOTAL_PRODUTO", "P_VFRETE", "P_VSEGURO",       "P_OUTROS",
                                   "P_IPI",           "N_TOTAL_NOTA"};
    LayoutNota lay = layoutProdutos();
    lay.L[36] = 60;  // never used: P_OUTROS stays on the line of field 35
    const NotaImpressa n = nota(2);
    // Every case uses the same two-item note and the same layout, so only the choices differ
    // between iterations.
    for (const auto& c : casos) {
        EscolhasImpressao e = escolhas();
        e.SIMPLES_NACIONAL = QString::fromLatin1(c.regime);
        e.cpp20 = c.cpp20;
        e.cpp12 = c.cpp12;
        e.digitado = c.digitado;
        const DocumentoTexto d = paginasNotaProdutos(n, lay, e);
        const std::string caso = std::string(c.regime) + (c.cpp20 ? " 20cpp" : "") + (c.cpp12 ? " 12cpp" : "") +
                                 (c.digitado ? " digitado" : "");
        for (int k = 29; k <= 38; ++k) {
            // The mask is 14 characters wide; for example, 99.99 formats as "         99,99", with
            // a comma for the decimals.
            const QString valor =
                print::formatarMascara(QStringLiteral("###,###,##0.00"), n.cabecalho.value(colunas[k - 29]).toDecimal());
            const int linha = (k == 36 ? lay.L[35] : lay.L[k]) + c.abaixo;
            // A field before the first one placed must not appear anywhere on page 1. The value is
            // trimmed so the padding does not hide a match.
            if (k < c.primeiro) {
                EXPECT_EQ(ocorrencias(d, 1, valor.trimmed()), 0) << caso << " campo " << k;
                continue;
            }
            EXPECT_EQ(em(d, 1, linha, lay.C[k], 14), valor) << caso << " campo " << k;
            // Exactly one occurrence proves the total is not also printed at some other place.
            EXPECT_EQ(ocorrencias(d, 1, valor.trimmed()), 1) << caso << " campo " << k;
            // C[k] + 13 is the last column of the 14-character field. Only field 38 (N_TOTAL_NOTA)
            // is bold.
            EXPECT_EQ(d.estilo(1, linha, lay.C[k] + 13), k == 38 ? EstiloTexto::Negrito : EstiloTexto::Normal)
                << caso << " campo " << k;
        }
    }
}

// With rows 20 to 33, 14 items fit on a page, so 15 items need two pages.
TEST(ImpressaoNota, QuebrasDePaginaEMarcaDeEntrada) {
    LayoutNota lay = layoutProdutos();
    lay.LINHA = 20;
    lay.LINHA2 = 33;
    for (const bool c12 : {false, true}) {
        EscolhasImpressao e = escolhas();
        e.cpp12 = c12;
        e.entrada = true;
        const DocumentoTexto d = paginasNotaProdutos(nota(15), lay, e);
        ASSERT_EQ(d.pagina(), 2) << c12;
        // 14 lines on page 1, the 15th on line 20 of page 2 (21 with "12 cpp").
        EXPECT_EQ(em(d, 1, 33, 2, 13), item(14).value("I_CODBARRA").toString()) << c12;
        EXPECT_EQ(em(d, 2, c12 ? 21 : 20, 2, 13), item(15).value("I_CODBARRA").toString()) << c12;
        EXPECT_EQ(em(d, 2, 44, 2, 14), QStringLiteral("xxx xxx xxx xx")) << c12;
        EXPECT_EQ(d.estilo(2, 44, 2), EstiloTexto::Condensado);
        // "Entrada": 12 columns right of (L2 + 1, C2 + 1) on page 1 and of (L2, C2) on page 2, never further.
        EXPECT_EQ(em(d, 1, 4, 83, 1), QStringLiteral("X"));
        EXPECT_EQ(em(d, 2, 3, 82, 1), QStringLiteral("X"));
        // Exactly two " X" over both pages: one mark per page and no stray X after a blank
        // anywhere else.
        EXPECT_EQ(ocorrencias(d, 1, QStringLiteral(" X")) + ocorrencias(d, 2, QStringLiteral(" X")), 2);
    }
    // Goods and services: LINHA1 20 and LINHA2 27 give 9 item lines a page, lines 20 to 28; the mark reads k/t.
    LayoutNota serv = layoutServicos();
    serv.LINHA1 = 20;
    serv.LINHA2 = 27;
    const DocumentoTexto d = paginasNotaServicos(nota(10), serv, escolhas());
    ASSERT_EQ(d.pagina(), 2);
    EXPECT_EQ(em(d, 1, 28, 2, 13), item(9).value("I_CODBARRA").toString());
    EXPECT_EQ(em(d, 2, 20, 2, 13), item(10).value("I_CODBARRA").toString());
    EXPECT_EQ(em(d, 1, 4, 80, 3), QStringLiteral("1/2"));
    EXPECT_EQ(em(d, 2, 4, 80, 3), QStringLiteral("2/2"));
}

TEST(ImpressaoNota, DescontoCupomQuantidadeEAliquota) {
    const LayoutNota lay = layoutProdutos();
    // Discount shown as "0,00" prints no line; any other value with its minus, at the fixed columns.
    NotaImpressa n = nota(1);
    DocumentoTexto d = paginasNotaProdutos(n, lay, escolhas());
    // The label starts at column 36 and the value is right-aligned in 11 characters from column
    // 62, condensed to its last column, 72.
    EXPECT_EQ(em(d, 1, 42, 36, 23), QStringLiteral("(-) Desconto Global de "));
    EXPECT_EQ(em(d, 1, 42, 62, 11), QStringLiteral("     -15,50"));
    EXPECT_EQ(d.estilo(1, 42, 72), EstiloTexto::Condensado);
    // 0.004 also formats as "0,00", so it prints no line, just like a null value. The check is on
    // the formatted text, not on the value being non-zero.
    for (const db::Value& zero : {db::Value(dec("0.004")), db::Value()}) {
        n.cabecalho["P_DESCONTO"] = zero;
        EXPECT_EQ(ocorrencias(paginasNotaProdutos(n, lay, escolhas()), 1, QStringLiteral("Desconto")), 0);
    }

    // No coupon: no coupon line, and "Campo 1" still at field 54.
    n.cabecalho["N_CUPOM"] = QStringLiteral("  ");
    d = paginasNotaProdutos(n, lay, escolhas());
    EXPECT_EQ(ocorrencias(d, 1, QStringLiteral("Cupom")), 0);
    EXPECT_EQ(em(d, 1, 58, 2, 15), QStringLiteral("PEDIDO P0001234"));
    n.cabecalho["N_CUPOM"] = QStringLiteral("004512");
    EXPECT_EQ(em(paginasNotaProdutos(n, lay, escolhas()), 1, 57, 2, 32), QStringLiteral("Nota referente ao Cupom Nº004512"));

    // Simplified regime with "12 cpp": the rate as stored, condensed, also 0.
    NotaImpressa zero = nota(3);  // item 3 has rate 0
    EscolhasImpressao e = escolhas();
    e.SIMPLES_NACIONAL = QStringLiteral("1");
    e.cpp12 = true;
    d = paginasNotaProdutos(zero, lay, e);
    EXPECT_EQ(em(d, 1, 24, 88, 2), QStringLiteral("0"));
    EXPECT_EQ(d.estilo(1, 24, 88), EstiloTexto::Condensado);
    EXPECT_EQ(d.estilo(1, 24, 2), EstiloTexto::Normal);  // the rest of the line at "12 cpp" is normal
    e.cpp12 = false;
    // Without "12 cpp", the simplified regime prints nothing in the rate column.
    EXPECT_EQ(em(paginasNotaProdutos(zero, lay, e), 1, 24, 88, 2), QStringLiteral(""));

    // Goods and services: a service without quantity prints 1; a fractional quantity keeps its decimals; the
    // product totals on a one-page note, the IPI total as stored.
    NotaImpressa s = nota(4);
    s.servicos << servico(1, true);
    d = paginasNotaServicos(s, layoutServicos(), escolhas());
    EXPECT_EQ(em(d, 1, 33, 67, 3), QStringLiteral("  1"));
    EXPECT_EQ(em(d, 1, 24, 67, 3), QStringLiteral("1,5"));
    EXPECT_EQ(em(d, 1, 48, 56, 14), QStringLiteral("         99,99"));
    EXPECT_EQ(d.estilo(1, 48, 89), EstiloTexto::Negrito);
    // Field 1 at (3, 80) shows N_NUM 121 zero-padded to six digits, printed bold, expanded and
    // red.
    EXPECT_EQ(em(d, 1, 3, 80, 6), QStringLiteral("000121"));
    EXPECT_EQ(d.estilo(1, 3, 80), EstiloTexto::NegritoExpandido);
    EXPECT_EQ(d.cor(1, 3, 80), QColor(Qt::red));
}

TEST(ImpressaoNota, TextoDasParcelas) {
    // Each instalment: a blank, the date, " R$:" and the value truncated to cents without padding.
    EXPECT_EQ(textoParcelas({parcela(QDate(2024, 5, 10), "1250"), parcela(QDate(2024, 6, 10), "0.999")}),
              QStringLiteral(" 10/05/2024 R$:1.250,00 10/06/2024 R$:0,99"));
    // The goods-only form keeps 90 characters; the other splits terms and instalments at 80 over two lines.
    NotaImpressa n = nota(1);
    for (int i = 0; i < 6; ++i) n.parcelas << parcela(QDate(2027, 3 + i, 10), "100");
    const DocumentoTexto p = paginasNotaProdutos(n, layoutProdutos(), escolhas());
    EXPECT_EQ(p.paginas().at(0).at(17).size(), 1 + 90);
    const DocumentoTexto s = paginasNotaServicos(n, layoutServicos(), escolhas());
    // On the goods-and-services form, field 18 is (17, 2). The terms text and the instalments are
    // joined, capped at 160 characters, and split into two 80-character lines, 17 and 18.
    const QString pagamento = (QStringLiteral("Pagamento Duplicata:") + textoParcelas(n.parcelas)).left(160);
    EXPECT_EQ(em(s, 1, 17, 2, 80), pagamento.left(80));
    EXPECT_EQ(em(s, 1, 18, 2, 80), pagamento.mid(80, 80));
}

TEST(ImpressaoNota, PdfTemAsLinhasDaGrade) {
    EscolhasImpressao e = escolhas();
    e.cpp12 = true;
    // Sixteen items fit on one goods page (rows 22 to 41), so page 1 is the whole grid that the
    // PDF text is compared with.
    const DocumentoTexto d = paginasNotaProdutos(nota(16), layoutProdutos(), e);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nota.pdf"));
    QString erro;
    ASSERT_TRUE(print::exportarPdf(d, arquivo, &erro)) << erro.toStdString();
    // The test needs the pdftotext program on the PATH and fails without it.
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(programa.isEmpty()) << "pdftotext missing: run scripts/install-deps.sh (poppler-utils)";
    QProcess proc;
    proc.start(programa, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                          QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    QStringList lidas;
    // Spaces are collapsed with simplified() on both sides, so only the order and the words must
    // match, not the column positions. Blank lines and lines holding only a form feed are dropped.
    for (const QString& l : QString::fromUtf8(proc.readAllStandardOutput()).split(u'\n'))
        if (!l.trimmed().isEmpty() && l.trimmed() != QLatin1String("\f")) lidas << l.simplified().remove(u'\f');
    QStringList grade;
    const QList<QStringList> paginas = d.paginas();
    for (const QString& l : paginas.first())
        if (!l.trimmed().isEmpty()) grade << l.simplified();
    // Drops any line left empty once its form feed was removed.
    lidas.removeAll(QString());
    EXPECT_EQ(lidas, grade);
}
