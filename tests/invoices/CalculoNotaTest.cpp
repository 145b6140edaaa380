// The invoice arithmetic on exact decimals: item lines from a table of cases, then whole notes through the
// screen's events (services, services only, mixed rates with a discount) and the figures older notes got wrong.
#include "invoices/CalculoNota.h"
#include "invoices/LogTributos.h"

#include "core/Paths.h"
#include "core/Rounding.h"
#include "FonteTestes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <map>

using namespace orvia;
using namespace orvia::notas;

namespace {

// Parses a literal the test already knows to be a number and takes the value straight out of the
// optional, so it is only given text that Decimal::parse accepts; literals below use both the
// decimal comma ("10,005") and the point ("2.675").
Decimal d(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }
// Turns one table cell into a field value: a blank or all-space cell is an empty Valor, so a case
// can leave an input unset. Text that does not parse throws std::invalid_argument carrying the
// text, so a mistyped number stops the test instead of passing as empty.
Valor val(const QString& texto) {
    if (texto.trimmed().isEmpty()) return std::nullopt;
    auto x = Decimal::parse(texto);
    if (!x) throw std::invalid_argument(texto.toStdString());
    return x;
}

// Shown with the decimal comma and every decimal the value carries, so a failure reads like the table.
std::string mostra(const Valor& x) {
    // For example 30.01 prints as "30,01" and an empty field as "(vazio)".
    return x ? x->toString().replace(u'.', u',').toStdString() : std::string("(vazio)");
}

// One row of the case table, keyed by the header's column names; at() throws std::out_of_range for
// a column the table lacks, so a misspelt name in the test ends the run rather than reading as
// blank.
struct Caso {
    std::map<QString, QString> campos;
    QString nome() const { return campos.at(QStringLiteral("caso")); }
    QString operator[](const char* c) const { return campos.at(QString::fromLatin1(c)); }
};

// Reads the pipe-separated case table from the source tree: blank lines and lines starting with
// '#' are skipped, the first remaining line is the header, and every cell is trimmed. If lines
// begin and end with '|', the split gives an empty first and last cell to the header and to every
// row alike, so the columns still line up.
std::vector<Caso> lerCasos(const QString& arquivo) {
    QFile f(QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/invoices/") + arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw std::runtime_error("sem tabela de casos");
    QTextStream in(&f);
    QStringList cabecalho;
    std::vector<Caso> casos;
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (linha.trimmed().isEmpty() || linha.trimmed().startsWith(u'#')) continue;
        QStringList cells = linha.split(u'|');
        for (QString& c : cells) c = c.trimmed();
        if (cabecalho.isEmpty()) {
            cabecalho = cells;
            continue;
        }
        // Every row must have exactly the header's count of cells; a row with one more or one
        // fewer throws rather than shifting values into the wrong columns.
        if (cells.size() != cabecalho.size()) throw std::runtime_error("linha da tabela com colunas a mais ou a menos");
        Caso caso;
        for (qsizetype i = 0; i < cells.size(); ++i) caso.campos[cabecalho[i]] = cells[i];
        casos.push_back(caso);
    }
    return casos;
}

// Builds an item with a fixed barcode and classification; base defaults to 100, IPI rate to 0 and
// the ICMS incidence flag to false, so most calls give only quantity, unit price and ICMS rate.
ItemNota linha(const char* qtde, const char* unit, const char* icms, const char* base = "100", const char* ipi = "0",
               bool incide = false) {
    ItemNota l;
    l.I_CODBARRA = QStringLiteral("7890000000017");
    l.I_QTDE = d(qtde);
    l.I_VALUNIT = d(unit);
    l.I_ALIQICMS = d(icms);
    l.I_BASEICMS = d(base);
    l.I_ALIQIPI = d(ipi);
    l.I_INCIDICMS = incide;
    l.I_CLFISC = QStringLiteral("87089990");
    return l;
}

// Wraps one approximate-tax row as the first member of Ibpt, the row found for the item's NCM (the
// member NcmAusenteEFixo reads as daNcm), with the other two members empty; source and key default
// to "IBPT" and "A1B2".
Ibpt ibpt(const char* nac, const char* est, const char* fonte = "IBPT", const char* chave = "A1B2") {
    LinhaIbpt r;
    r.NCM = QStringLiteral("87089990");
    r.ALIQUOTA_NACIONAL = d(nac);
    r.ALIQUOTA_ESTADUAL = d(est);
    r.FONTE = QString::fromLatin1(fonte);
    r.CHAVE = QString::fromLatin1(chave);
    return Ibpt{r, {}, {}};
}

// Enters a line as the screen does: append it, make it current, "Salvar F4 ".
void salvaLinha(Nota& n, ItemNota l, const Ibpt& tabela = ibpt("13,45", "18")) {
    // linhaAtual is set to the index of the line just appended before the save event runs, and
    // each call gets a fresh FonteIbpt, so the first-source rule tested in NcmAusenteEFixo starts
    // over for every line saved here.
    n.itens.push_back(std::move(l));
    n.linhaAtual = n.itens.size() - 1;
    FonteIbpt fonte;
    Ao_Salvar_Item(n, tabela, fonte);
}

// Same pattern as salvaLinha for a service: its total comes from Valor_Servico before it is
// appended, and no ISS rate is given.
void salvaServico(Nota& n, const char* qtde, const char* unit) {
    ServicoNota s;
    s.S_QTDE = d(qtde);
    s.S_VALUNIT = d(unit);
    s.S_VALTOTAL = Valor_Servico(*s.S_QTDE, *s.S_VALUNIT);
    n.servicos.push_back(s);
    Ao_Salvar_Servico(n);
}

}  // namespace

// Each table row is one item line: the plain columns are inputs, the columns starting with '=' are
// the expected results, and an empty input cell stays an empty field going into Calcula_Produtos.
TEST(CalculoLinha, TabelaDeCasos) {
    const auto casos = lerCasos(QStringLiteral("casos_linha.txt"));
    ASSERT_FALSE(casos.empty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome().toStdString());
        ItemNota l;
        l.I_CODBARRA = QStringLiteral("123");
        l.I_CLFISC = QStringLiteral("87089990");
        l.I_QTDE = val(c["I_QTDE"]);
        l.I_VALUNIT = val(c["I_VALUNIT"]);
        l.I_ALIQICMS = val(c["I_ALIQICMS"]);
        l.I_BASEICMS = val(c["I_BASEICMS"]);
        l.I_ALIQIPI = val(c["I_ALIQIPI"]);
        l.I_INCIDICMS = c["I_INCIDICMS"] == QLatin1String("1");
        l.ICMS_ORIG = c["ICMS_ORIG"];
        LinhaIbpt r;
        r.ALIQUOTA_NACIONAL = val(c["ALIQUOTA_NACIONAL"]);
        r.ALIQUOTA_INTERNACIONAL = val(c["ALIQUOTA_INTERNACIONAL"]);
        r.ALIQUOTA_ESTADUAL = val(c["ALIQUOTA_ESTADUAL"]);
        FonteIbpt fonte;
        // A row for the NCM is passed on every case, so no case may report a missing NCM.
        const ResultadoCalculo res = Calcula_Produtos(l, Ibpt{r, {}, {}}, fonte);
        EXPECT_FALSE(res.ncmAusente);
        // Pointers into l, read after the call, pair each expected column with the field
        // Calcula_Produtos wrote.
        const std::pair<const char*, const Valor*> esperados[] = {
            {"=I_VALTOTAL", &l.I_VALTOTAL},   {"=I_VALORICMS", &l.I_VALORICMS},
            {"=I_VALIPI", &l.I_VALIPI},       {"=I_ALIQ_IBPT", &l.I_ALIQ_IBPT},
            {"=I_VALOR_IBPT", &l.I_VALOR_IBPT}, {"=VALOR_ESTADUAL", &l.VALOR_ESTADUAL},
        };
        for (const auto& [coluna, campo] : esperados) {
            // The field must be filled and equal the cell; the expected cell itself must not be
            // blank, since val's result is dereferenced.
            EXPECT_TRUE(*campo && *campo == *val(c[coluna]))
                << coluna << ": " << mostra(*campo) << " esperado " << c[coluna].toStdString();
        }
        // Held at the columns' four decimals: never more decimals than the record keeps.
        EXPECT_LE(l.I_VALORICMS->scale(), 4);
        EXPECT_LE(l.I_VALIPI->scale(), 4);
        // Step 1 fills every empty value field with 0.
        for (const Valor* f : {&l.I_VALUNIT, &l.I_ALIQICMS, &l.I_BASEICMS, &l.I_ALIQIPI}) EXPECT_TRUE(f->has_value());
    }
}

TEST(CalculoLinha, Trunca2ExatoSegueARegraDoNucleo) {
    // The same rule as core's Trunca2 on doubles, read on the exact value (the nudge of 0.0009 hundredths kept).
    for (const char* x : {"2.675", "10.005", "-1.005", "2.29", "2.289991", "2.28999", "-0.004", "30.015", "0.1",
                          "411.52", "1234.5699999", "-1.10", "0"}) {
        SCOPED_TRACE(x);
        // Trunca2 on a Decimal resolves to the notas overload, while orvia::Trunca2 on the double
        // is the core rule it is checked against; every value in the list must come back with two
        // decimals, "0" and "0.1" included.
        const Decimal r = Trunca2(d(x));
        EXPECT_EQ(r.scale(), 2);
        EXPECT_EQ(r.toDouble(), orvia::Trunca2(d(x).toDouble()));
    }
    // Worked with the nudge: 2.289991 + 0.000009 = 2.290000, cut to 2.29, while 2.28999 + 0.000009
    // = 2.289999, cut to 2.28.
    EXPECT_EQ(Trunca2(d("2.289991")), d("2.29"));
    EXPECT_EQ(Trunca2(d("2.28999")), d("2.28"));
}

// A line whose quantity is empty cannot be computed: Calcula_Produtos throws ErroCalculo.
TEST(CalculoLinha, QuantidadeVaziaEErroDeConversao) {
    ItemNota l = linha("1", "10", "18");
    l.I_QTDE.reset();
    FonteIbpt fonte;
    EXPECT_THROW(Calcula_Produtos(l, ibpt("1", "1"), fonte), ErroCalculo);
}

TEST(CalculoLinha, NcmAusenteEFixo) {
    FonteIbpt fonte;
    // Without a row and without NCM_FIXO: the message, the code for the log, the previous approximate tax kept.
    ItemNota l = linha("3", "10,005", "18");
    l.I_VALOR_IBPT = d("9,99");
    l.I_ALIQ_IBPT = d("33");
    // Ibpt{} has neither a row for the NCM nor NCM_FIXO.
    ResultadoCalculo r = Calcula_Produtos(l, Ibpt{}, fonte);
    EXPECT_TRUE(r.ncmAusente);
    EXPECT_EQ(r.codigoAusente, QStringLiteral("7890000000017"));
    EXPECT_EQ(r.mensagem, QStringLiteral("Codigo:7890000000017 Não Possue NCM! Atualizar o Item."));
    EXPECT_EQ(*l.I_VALOR_IBPT, d("9.99"));
    // 3 × 10,005 = 30,015, held at 30,01.
    EXPECT_EQ(*l.I_VALTOTAL, d("30.01"));  // the rest of the line is still computed
    // No row was read, so the source for the taxes text stays empty.
    EXPECT_TRUE(fonte.FONTE.isEmpty());

    // With NCM_FIXO: its row gives the rates, no message, but the missing NCM is still reported for the log.
    Ibpt comFixo;
    // The fixed NCM is stored padded with spaces; consultaIbptFixo trims it and sends an empty
    // exception code.
    comFixo.NCM_FIXO = QStringLiteral(" 99999999 ");
    comFixo.doNcmFixo = ibpt("10", "12", "FIXO", "K9").daNcm;
    EXPECT_EQ(consultaIbptFixo(comFixo.NCM_FIXO).NCM_PARAM, QStringLiteral("99999999"));
    EXPECT_TRUE(consultaIbptFixo(comFixo.NCM_FIXO).EX_PARAM2.isEmpty());
    r = Calcula_Produtos(l, comFixo, fonte);
    EXPECT_TRUE(r.ncmAusente);
    EXPECT_FALSE(r.mensagem);
    // The fixed row's rates apply to the line total of 30,01: 10 % gives 3,001, shown as 3,00, and
    // 12 % gives 3,6012, shown as 3,60.
    EXPECT_EQ(*l.I_VALOR_IBPT, d("3.00"));
    EXPECT_EQ(*l.VALOR_ESTADUAL, d("3.60"));

    // The first source and key read are kept for the "Tributos" text; later rows do not replace them.
    Calcula_Produtos(l, ibpt("13,45", "18", "OUTRA", "ZZ"), fonte);
    EXPECT_EQ(fonte.FONTE, QStringLiteral("FIXO"));
    EXPECT_EQ(fonte.CHAVE, QStringLiteral("K9"));
}

// The look-up trims the NCM and the exception code but keeps the dots in the NCM, and passes "0"
// as the table.
TEST(CalculoLinha, ConsultaDaLinha) {
    ItemNota l = linha("1", "1", "0");
    l.I_CLFISC = QStringLiteral(" 8708.99.90 ");
    l.I_EX = QStringLiteral(" 01 ");
    const ConsultaIbpt c = consultaIbpt(l);
    EXPECT_EQ(c.NCM_PARAM, QStringLiteral("8708.99.90"));
    EXPECT_EQ(c.EX_PARAM2, QStringLiteral("01"));
    EXPECT_EQ(c.TAB_PARAM3, QStringLiteral("0"));
}

// Each case gives a CST, an ICMS rate text and the simples flag with the code expected; the table
// includes an empty CST decided by the rate alone ("FF" gives 500, "II" 400, "25,00" nothing), a
// padded CST, and the simples flag "1", under which "060" comes back as is.
TEST(CalculoLinha, TraduzCstCsosn) {
    struct {
        const char *cst, *aliquota, *simples, *esperado;
    } casos[] = {
        {"000", "", "0", "102"},   {"200", "", "0", "102"},   {"110", "", "0", "201"},  {"220", "", "0", "101"},
        {"030", "", "0", "300"},   {"141", "", "0", "400"},   {"240", "", "0", "400"},  {"260", "", "0", "500"},
        {"190", "", "0", "900"},   {"", "FF", "0", "500"},    {"", "II", "0", "400"},   {"", "12,00", "0", "102"},
        {"", "07,00", "0", "102"}, {"", "25,00", "0", ""},    {"051", "", "0", "051"},  {" 060 ", "18,00", "0", "500"},
        {"060", "", "1", "060"},   {"", "FF", "1", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Traduz_CST_CSOSN(QString::fromLatin1(c.cst), QString::fromLatin1(c.aliquota),
                                   QString::fromLatin1(c.simples)),
                  QString::fromLatin1(c.esperado))
            << c.cst << "/" << c.aliquota << "/" << c.simples;
    }
    // Ao_Buscar_Produto writes the translated code into the note's line; with one line it lands in
    // itens[0].
    Nota n;
    n.itens.push_back(linha("1", "1", "0"));
    Ao_Buscar_Produto(n, QString(), QStringLiteral("FF"), QStringLiteral("0"));
    EXPECT_EQ(n.itens[0].I_SITTRIB, QStringLiteral("500"));
}

// A note of three lines with services of 1000,00: base 100, ISS 5, INSS 11, social benefits 200.
TEST(CalculoNota, NotaComServicos) {
    Nota n;
    salvaLinha(n, linha("3", "10,005", "18", "100", "10", true));   // 30,00 + IPI 3,00, ICMS 5,94
    salvaLinha(n, linha("2", "49,99", "18"));                        // 99,98, ICMS 17,9964
    salvaLinha(n, linha("1", "0,995", "18"));                        // 0,99, ICMS 0,1782
    EXPECT_EQ(*n.cab.P_TOTAL_PRODUTO, d("130.97"));
    EXPECT_EQ(*n.cab.P_IPI, d("3.00"));
    EXPECT_EQ(*n.cab.P_BASEICMS, d("133.97"));      // (30 + 3) + 99,98 + 0,99
    EXPECT_EQ(*n.cab.P_VICMS, d("24.1146"));        // 5,94 + 17,9964 + 0,1782, as computed
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("133.97"));
    // Each line's approximate tax at the default national rate of 13,45 %, summed to 17,60; for
    // example 99,98 × 13,45 % = 13,447…, held at 13,44.
    EXPECT_EQ(*n.cab.N_VAL_TOTAL_IBPT, d("4.03") + d("13.44") + d("0.13"));
    EXPECT_EQ(*n.cab.N_PERC_TOTAL_IBPT, d("13.13"));  // 17,60 / 133,97 = 13,137...%

    // INSS rate and social benefits go into the header before the service is saved, so
    // Ao_Salvar_Servico works with them.
    n.cab.S_INSS = d("11");
    n.cab.S_BENEF_SOCIAIS = d("200");
    ServicoNota s;
    s.S_QTDE = d("1");
    s.S_VALUNIT = d("1000");
    s.S_VALTOTAL = Valor_Servico(*s.S_QTDE, *s.S_VALUNIT);
    n.servicos.push_back(s);
    n.cab.S_ISS = s.S_AL_ISS = d("5");  // "Salvar F6" puts the line's ISS rate into the header
    // Worked from the service of 1000: ISS 5 % = 50, and INSS 11 % of 1000 − 200 = 800 gives 88;
    // the note total becomes 133,97 + 1000 = 1133,97, with nothing yet taken off the deductions
    // total.
    Ao_Salvar_Servico(n);
    EXPECT_EQ(*n.cab.S_TOTAL_SERVICOS, d("1000"));
    EXPECT_EQ(*n.cab.S_BASE, d("100"));
    EXPECT_EQ(*n.cab.S_VBASE, d("1000"));
    EXPECT_EQ(*n.cab.S_VISS, d("50"));
    EXPECT_EQ(*n.cab.S_VINSS, d("88"));
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("1133.97"));
    EXPECT_EQ(*n.cab.N_TOTAL_DEDUCOES, d("1133.97"));

    // With both boxes checked the ISS of 50 and the INSS of 88 come off the deductions total only,
    // while the note total stays.
    n.cab.S_CKISS = n.cab.S_CKINSS = true;
    Ao_Clicar_Caixa_Total(n, CampoValor::Inss);
    EXPECT_EQ(*n.cab.N_TOTAL_DEDUCOES, d("995.97"));  // 138,00 off
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("1133.97"));
    // The second ISS box adds the ISS of 50 to both totals: 995,97 + 50 = 1045,97 and 1133,97 + 50
    // = 1183,97.
    n.cab.S_CKISS2 = true;
    Ao_Clicar_Caixa_Total(n, CampoValor::Iss2);
    EXPECT_EQ(*n.cab.N_TOTAL_DEDUCOES, d("1045.97"));
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("1183.97"));
}

// Freight of 40 marked for the total and a discount of 15 sit in the header, yet with no product
// lines the two services alone, 2 × 100 + 50 = 250, make both totals, before and after the Enter
// events.
TEST(CalculoNota, SoServicos) {
    Nota n;
    n.cab.P_VFRETE = d("40");
    n.cab.P_CK_FRETE_TOTAL_NOTA = true;
    n.cab.P_DESCONTO = d("15");
    salvaServico(n, "2", "100");
    salvaServico(n, "1", "50");
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("250"));
    EXPECT_EQ(*n.cab.N_TOTAL_DEDUCOES, d("250"));
    Ao_Enter_Valor(n, CampoValor::Desconto);
    Ao_Enter_Valor(n, CampoValor::Frete);
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("250"));
    EXPECT_EQ(*n.cab.N_TOTAL_DEDUCOES, d("250"));
    // With no lines there is no approximate tax, so its percentage is 0.
    EXPECT_EQ(*n.cab.N_PERC_TOTAL_IBPT, d("0"));
    EXPECT_FALSE(n.cab.P_BASEICMS);  // no lines: the note base is left alone
}

TEST(CalculoNota, AliquotasMistasComDesconto) {
    Nota n;
    salvaLinha(n, linha("1", "100", "18"));
    salvaLinha(n, linha("1", "50", "12"));
    // A copy of the header with both lines saved, kept to show that the refused discount changes
    // nothing.
    const CabecalhoNota antes = [&] {
        CabecalhoNota c = n.cab;
        return c;
    }();
    n.cab.P_DESCONTO = d("10");
    n.cab.P_CK_DESCONTO = true;
    // Taking the discount off the base with lines at 18 % and 12 % is refused: nothing is computed
    // and the uniform-rate message comes back.
    const ResultadoCalculo r = Ao_Enter_Valor(n, CampoValor::Desconto);
    EXPECT_FALSE(r.calculado);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(kMensagemAliquotaUniforme));
    EXPECT_TRUE(r.mensagem->contains(u'\r'));
    EXPECT_EQ(n.cab.N_TOTAL_NOTA, antes.N_TOTAL_NOTA);
    EXPECT_EQ(n.cab.P_BASEICMS, antes.P_BASEICMS);
    // Clicking the base box gives the same refusal.
    EXPECT_EQ(Ao_Clicar_Caixa_Base(n, CampoValor::Desconto).mensagem, r.mensagem);

    // The same note at one rate takes the discount: off the total, and off the base with its box.
    n.itens[1].I_ALIQICMS = d("18");
    n.linhaAtual = 1;
    // Once every line is at 18 %, saving another line applies the discount already in the header:
    // 100 + 50 + 25 = 175, less 10, is 165 for both total and base, and 165 × 18 % = 29,7.
    salvaLinha(n, linha("1", "25", "18"));
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("165"));  // 175 - 10
    EXPECT_EQ(*n.cab.P_BASEICMS, d("165"));
    EXPECT_EQ(*n.cab.P_VICMS, d("29.7"));
    EXPECT_TRUE(Ao_Enter_Valor(n, CampoValor::Desconto).calculado);
}

TEST(CalculoNota, FreteSeguroOutrosNaBaseENoTotal) {
    Nota n;
    salvaLinha(n, linha("1", "100", "12"));
    n.cab.P_VFRETE = d("10");
    n.cab.P_VSEGURO = d("5");
    n.cab.P_OUTROS = d("2,5");
    n.cab.P_CK_INCIDE_FRETE = n.cab.P_CK_VAL_OUTROS = true;   // insurance stays out of the base
    n.cab.P_CK_FRETE_TOTAL_NOTA = n.cab.P_CK_SEGURO_TOTAL_NOTA = true;
    // Worked: base 100 + freight 10 + other 2,5 = 112,5, and 112,5 × 12 % = 13,5; the total takes
    // freight and insurance but not the other expenses, 100 + 10 + 5 = 115.
    Ao_Enter_Valor(n, CampoValor::Outros);
    EXPECT_EQ(*n.cab.P_BASEICMS, d("112.5"));
    EXPECT_EQ(*n.cab.P_VICMS, d("13.5"));
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("115"));
    // A box clicked while its value is empty computes nothing.
    n.cab.P_VAL_ICMS_SUB.reset();
    n.cab.P_CK_VAL_ICMS_SUB = true;
    // The total is set to 1 first, so an unchanged 1 shows that nothing was recomputed.
    n.cab.N_TOTAL_NOTA = d("1");
    Ao_Clicar_Caixa_Total(n, CampoValor::IcmsSubst);
    EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("1"));
}

// Figures the older screens got wrong, each with the note that shows it.
TEST(CalculoNota, Correcoes) {
    {
        // A discount equal to the whole note leaves a total of 0; the tax percentage is tax over
        // total, and here it must come out 0.
        SCOPED_TRACE("percentual de tributos com total zero");
        Nota n;
        salvaLinha(n, linha("1", "100", "18"));
        n.cab.P_DESCONTO = d("100");
        Ao_Enter_Valor(n, CampoValor::Desconto);
        EXPECT_EQ(*n.cab.N_TOTAL_DEDUCOES, d("0"));
        EXPECT_EQ(*n.cab.N_PERC_TOTAL_IBPT, d("0"));
    }
    {
        SCOPED_TRACE("aliquota da base nao passa de uma nota para outra");
        Nota a;
        salvaLinha(a, linha("1", "100", "18"));
        a.cab.P_VFRETE = d("10");
        a.cab.P_CK_INCIDE_FRETE = true;
        // (100 + 10) × 18 % = 19,8.
        Ao_Enter_Valor(a, CampoValor::Frete);
        EXPECT_EQ(*a.cab.P_VICMS, d("19.8"));
        Nota b;  // base 100 at ICMS 0: its freight must not be taxed at the other note's 18 %
        salvaLinha(b, linha("1", "100", "0"));
        b.cab.P_VFRETE = d("10");
        b.cab.P_CK_INCIDE_FRETE = true;
        Ao_Enter_Valor(b, CampoValor::Frete);
        EXPECT_EQ(*b.cab.P_BASEICMS, d("110"));
        EXPECT_EQ(*b.cab.P_VICMS, d("0"));
    }
    {
        SCOPED_TRACE("sem linhas o tributo estadual tambem zera");
        Nota n;
        salvaLinha(n, linha("1", "100", "18"));
        EXPECT_EQ(*n.cab.N_VAL_TOTAL_IBPTESTADUAL, d("18"));
        // Clearing the lines and raising the delete event must zero the federal and state sums and
        // the total.
        n.itens.clear();
        Ao_Excluir_Item(n);
        EXPECT_EQ(*n.cab.N_VAL_TOTAL_IBPT, d("0"));
        EXPECT_EQ(*n.cab.N_VAL_TOTAL_IBPTESTADUAL, d("0"));
        EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("0"));
    }
    {
        SCOPED_TRACE("ICMS substituto no total tem coluna propria");
        Nota n;
        salvaLinha(n, linha("1", "100", "18"));
        n.cab.P_VAL_ICMS_SUB = d("7");
        n.cab.P_DESCONTO = d("10");
        n.cab.P_CK_DESCONTO = true;  // the discount off the base: the substitution stays out of the total
        Ao_Enter_Valor(n, CampoValor::Desconto);
        // Discount off the base with the substitution out of the total: 100 − 10 = 90 for both.
        EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("90"));
        EXPECT_EQ(*n.cab.P_BASEICMS, d("90"));
        n.cab.P_CK_DESCONTO = false;
        n.cab.P_CK_VAL_ICMS_SUB = true;  // the substitution into the total: the base keeps the discount out
        // With the substitution in the total and the discount no longer off the base: total 100 −
        // 10 + 7 = 97, base 100.
        Ao_Enter_Servicos_Subst(n);
        Ao_Enter_Valor(n, CampoValor::Desconto);
        EXPECT_EQ(*n.cab.N_TOTAL_NOTA, d("97"));
        EXPECT_EQ(*n.cab.P_BASEICMS, d("100"));
    }
    {
        SCOPED_TRACE("base da nota recalculada quando as linhas dao base");
        Nota n;
        n.itens.push_back(linha("1", "100", "18"));
        FonteIbpt f;
        // The line is computed on its own, without a save event, so only the Enter on the freight
        // refreshes the header.
        Calcula_Produtos(n.itens[0], ibpt("1", "1"), f);
        n.cab.P_BASEICMS = d("0");  // a note stored before its base was kept
        n.cab.P_VFRETE = d("10");
        n.cab.P_CK_INCIDE_FRETE = true;
        Ao_Enter_Valor(n, CampoValor::Frete);
        // The base is rebuilt from the line: 100 + 10 = 110, and 110 × 18 % = 19,8.
        EXPECT_EQ(*n.cab.P_BASEICMS, d("110"));
        EXPECT_EQ(*n.cab.P_VICMS, d("19.8"));
    }
}

TEST(CalculoNota, CopiaDoCabecalhoTruncaAoSalvarEMantemAoExcluir) {
    Nota n;
    // Worked products: ICMS 10,01 × 17,5 % = 1,75175, held as 1,7518; IPI 10,03 × 7,5 % = 0,75225,
    // held as 0,7522.
    salvaLinha(n, linha("1", "10,01", "17,5"));   // ICMS 1,7518
    salvaLinha(n, linha("1", "10,03", "12,5", "100", "7,5"));  // IPI 0,7522
    // A gross weight with a third decimal, on quantity 1, gives the header weight a digit to cut.
    n.itens[1].I_PESOBRUTO = d("0,333");
    n.itens[1].I_QTDE = d("1");
    n.linhaAtual = 0;
    // With true the header copy is cut to two decimals, 0,7522 to 0,75 and 0,333 to 0,33; with
    // false the four-decimal and three-decimal values stay as summed.
    Copia_Cabecalho(n.cab, somaItens(n.itens), true);
    EXPECT_EQ(*n.cab.P_IPI, d("0.75"));
    EXPECT_EQ(*n.cab.TR_PESOBRUTO, d("0.33"));
    Copia_Cabecalho(n.cab, somaItens(n.itens), false);
    EXPECT_EQ(*n.cab.P_IPI, d("0.7522"));
    EXPECT_EQ(*n.cab.TR_PESOBRUTO, d("0.333"));
}

TEST(CalculoNota, ValoresMostradosEParcelas) {
    // 1234,56 / 3 = 411,52 exactly, while 100 / 3 = 33,333… is held at 33,33.
    EXPECT_EQ(Valor_Parcela(d("1234.56"), 3), d("411.52"));
    EXPECT_EQ(Valor_Parcela(d("100"), 3), d("33.33"));
    EXPECT_EQ(Valor_Servico(d("3"), d("0.335")), d("1.00"));   // 1,005: even digit, nothing beyond
    EXPECT_EQ(Valor_Servico(d("3"), d("0.345")), d("1.04"));   // 1,035: odd digit goes up
    CabecalhoNota c;
    c.N_VAL_TOTAL_IBPT = d("17.6");
    c.N_VAL_TOTAL_IBPTESTADUAL = d("23.58");
    // Both sums are shown with two decimals and the decimal comma, 17,6 as 17,60; the expected
    // text keeps two spaces before the state value.
    EXPECT_EQ(Texto_Tributos(c, FonteIbpt{QStringLiteral("IBPT"), QStringLiteral("A1B2")}),
              QStringLiteral("Trib Aprox R$ 17,60 Federal e  23,58 Estadual Fonte: IBPT A1B2"));
}

TEST(LogTributos, NaPastaDeTrabalhoEFalhaSemExcecao) {
    QTemporaryDir pasta;
    const QString anterior = paths::workingFolder();
    // The log goes to the working folder, so that folder is pointed at a temporary one and put
    // back at the end.
    paths::setWorkingFolder(pasta.path());
    EXPECT_TRUE(gravaLogTributos(QStringLiteral("123")));
    EXPECT_TRUE(gravaLogTributos(QStringLiteral("7890000000017")));  // rewritten: one line, the last code
    QFile f(pasta.filePath(QStringLiteral("LOG_TRIBUTOS.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One line with a CRLF ending: the second write replaced the first.
    EXPECT_EQ(f.readAll(), QByteArray("7890000000017\r\n"));
    f.close();

    // A working folder that cannot hold the file: false and a reason, never an exception.
    QFile bloqueio(pasta.filePath(QStringLiteral("arquivo")));
    // A plain file named "arquivo" makes "arquivo/sub" a folder that cannot exist, so the write
    // must fail.
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    paths::setWorkingFolder(pasta.filePath(QStringLiteral("arquivo/sub")));
    QString erro;
    EXPECT_FALSE(gravaLogTributos(QStringLiteral("123"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    paths::setWorkingFolder(anterior);
}
