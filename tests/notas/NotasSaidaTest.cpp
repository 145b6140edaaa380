// The stored side of outgoing invoices against a real store database: numbers, saves with their totals in one
// transaction, deletes, justification, status boxes, instalments.
#include "invoices/saida/NotasSaida.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::notas;

namespace {

// Every literal passed here must parse, because the parsed result is dereferenced without a check.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

class NotasSaidaTest : public ::testing::Test {
protected:
    test::TempStore store;
    db::Connection conexao{store.embeddedOptions()};
    GravacaoNota g{conexao};

    // Store and user are set before any save uses g.
    void SetUp() override {
        g.loja = QStringLiteral("001");
        g.usuario = QStringLiteral("CAIXA");
    }

    // Maps a note's number to its N_COD_NOTA key, which GravacaoNota and the readers take.
    int codigoDaNota(int numero) {
        return conexao.queryRow(QStringLiteral("select N_COD_NOTA from N_NOTAFISCAL where N_NUM = :N"), {{"N", numero}})
            .value(QStringLiteral("N_COD_NOTA"))
            .toInt();
    }

    Registro cabecalhoNovo(int numero) {
        Registro c;
        c["N_NUM"] = numero;
        c["N_MODELO"] = "1";
        c["N_SERIE"] = "0";
        c["N_NATUREZA"] = "VENDA";
        c["N_CFOP"] = "5102";
        c["N_CNPJ"] = "31874592691";
        c["N_NOME_RAZAO"] = "JOSE CARLOS PEREIRA";
        c["N_UF"] = "SP";
        c["N_DATAEMISSAO"] = QDate::currentDate();
        c["N_FUNCAO_REG"] = "I";
        return c;
    }

    Registro linha(const char* codigo, const char* qtde, const char* unit, const char* icms, const char* ipi = "0") {
        Registro i;
        i["I_CODBARRA"] = codigo;
        i["I_DESCRICAO"] = "PECA";
        i["I_QTDE"] = dec(qtde);
        i["I_VALUNIT"] = dec(unit);
        i["I_ALIQICMS"] = dec(icms);
        i["I_BASEICMS"] = dec("100");
        i["I_ALIQIPI"] = dec(ipi);
        i["I_SITTRIB"] = "102";
        i["I_CLFISC"] = "87083090";
        return i;
    }

    // The table and column names are spliced into the query text; only the code is bound as a
    // parameter.
    int contar(const QString& tabela, const QString& coluna, int cod) {
        return conexao.queryRow(QStringLiteral("select count(*) as N from ") + tabela + QStringLiteral(" where ") + coluna +
                                    QStringLiteral(" = :C"),
                                {{"C", cod}})
            .value("N")
            .toInt();
    }
};

TEST_F(NotasSaidaTest, ACancelledNewNoteGivesItsNumberBackOnlyWhileItIsTheLastOne) {
    // A number can be handed back only while it is still the last one taken.
    EXPECT_EQ(reservarNumero(conexao), 125);
    EXPECT_TRUE(devolverNumero(conexao, 125));
    EXPECT_EQ(reservarNumero(conexao), 125);  // 125 -> 124 -> 125

    // Another workstation took 126 meanwhile: giving 125 back would hand it out twice.
    EXPECT_EQ(reservarNumero(conexao), 126);
    EXPECT_FALSE(devolverNumero(conexao, 125));
    EXPECT_EQ(reservarNumero(conexao), 127);
}

TEST_F(NotasSaidaTest, RenumberingTakesANonNegativeWholeNumberOnly) {
    // The blanks around the number are accepted, and the next reservation is the given number plus
    // one.
    renumerar(conexao, QStringLiteral(" 200 "));
    EXPECT_EQ(reservarNumero(conexao), 201);
    renumerar(conexao, QStringLiteral("0"));
    EXPECT_EQ(reservarNumero(conexao), 1);
    // Each bad input, including one beyond the int range, is refused with the same message and
    // leaves the counter at 1, so the next reservation is 2.
    for (const char* errado : {"-1", "abc", "1,5", "", "12; drop table N_NOTAFISCAL", "9999999999"}) {
        try {
            renumerar(conexao, QString::fromLatin1(errado));
            ADD_FAILURE() << errado;
        } catch (const Recusa& r) {
            EXPECT_EQ(r.mensagem, QStringLiteral("Comando Errado, Tente novamente")) << errado;
        }
    }
    EXPECT_EQ(reservarNumero(conexao), 2);
}

TEST_F(NotasSaidaTest, LinesAreNumberedAfterTheHighestAndTheHeaderTotalsFollowEverySave) {
    Registro novoCab = cabecalhoNovo(125);
    const int nota = g.gravarCabecalho(novoCab);
    // Worked: 3 × 10.005 = 30.015, which is 30.00 at two places. The IPI is 10% of that, 3.00, so
    // the base is 33.00, and the ICMS is 18% of 33.00, 5.94.
    Registro a = linha("7898954000015", "3", "10.005", "18", "10");
    a["I_INCIDICMS"] = "1";
    g.gravarItem(nota, a);
    // The computation's own example: total 30,00, base 33,00, ICMS 5,94, IPI 3,00.
    EXPECT_EQ(a.value("I_ORDEM").toInt(), 1);
    EXPECT_EQ(a.value("I_VALTOTAL").toDecimal(2), dec("30.00"));
    EXPECT_EQ(a.value("I_VALORICMS").toDecimal(4), dec("5.94"));
    Registro b = linha("7898954000022", "2", "50", "0");
    g.gravarItem(nota, b);
    EXPECT_EQ(b.value("I_ORDEM").toInt(), 2);
    // An exempt line stays out of the ICMS base.
    EXPECT_EQ(b.value("I_BASEICMS").toDecimal(2), Decimal(0, 2));

    Registro cab = lerCabecalho(conexao, nota);
    // 30 + 2 × 50 = 130 in products. Only line a feeds the ICMS base, and 130 + 3.00 IPI = 133.
    EXPECT_EQ(cab.value("P_TOTAL_PRODUTO").toDecimal(2), dec("130.00"));
    EXPECT_EQ(cab.value("P_BASEICMS").toDecimal(2), dec("33.00"));
    EXPECT_EQ(cab.value("N_TOTAL_NOTA").toDecimal(2), dec("133.00"));

    // Deleting line 1 and adding one: 3, the highest + 1 (a count would give 2 twice).
    g.excluirItem(nota, a.value("I_COD_ITEM").toInt());
    Registro c = linha("7898954000039", "1", "20", "12");
    g.gravarItem(nota, c);
    EXPECT_EQ(c.value("I_ORDEM").toInt(), 3);
    cab = lerCabecalho(conexao, nota);
    // 130 − 30 (line a) + 20 (line c) = 120.
    EXPECT_EQ(cab.value("P_TOTAL_PRODUTO").toDecimal(2), dec("120.00"));

    // Editing a line replaces it in the totals.
    c["I_QTDE"] = dec("2");
    g.gravarItem(nota, c);
    EXPECT_EQ(lerItens(conexao, nota).size(), 2);
    // Saving c again with quantity 2 replaces its 20 with 40, so the total is 140 and the line
    // count stays at 2.
    EXPECT_EQ(lerCabecalho(conexao, nota).value("P_TOTAL_PRODUTO").toDecimal(2), dec("140.00"));

    Registro zero = linha("7898954000039", "0", "20", "12");
    // A zero quantity is refused before any row is written, so the line count stays at 2.
    EXPECT_THROW(g.gravarItem(nota, zero), Recusa);
    EXPECT_EQ(lerItens(conexao, nota).size(), 2);
}

TEST_F(NotasSaidaTest, AFailureWritingTheHeaderLeavesNeitherLineNorTotals) {
    const int nota = codigoDaNota(121);
    const Registro antes = lerCabecalho(conexao, nota);
    const int itens = lerItens(conexao, nota).size();
    // The hook throws just before the header is written, after the line or delete work of each
    // call has already been done.
    g.antesDoCabecalho = [] { throw db::DbError(QStringLiteral("falha simulada")); };

    Registro novo = linha("7898954000015", "1", "71.04", "18");
    EXPECT_THROW(g.gravarItem(nota, novo), db::DbError);
    Registro editado = lerItens(conexao, nota).first();
    editado["I_QTDE"] = dec("9");
    EXPECT_THROW(g.gravarItem(nota, editado), db::DbError);
    Registro servico{{"S_CODIGO", "S1"}, {"S_DESCRICAO", "ALINHAMENTO"}, {"S_QTDE", dec("1")}, {"S_VALUNIT", dec("80")}};
    EXPECT_THROW(g.gravarServico(nota, servico), db::DbError);
    EXPECT_THROW(g.excluirItem(nota, editado.value("I_COD_ITEM").toInt()), db::DbError);

    // No transaction is left open, and the lines, services and header are all as they were before,
    // so each call rolled back its own line change.
    EXPECT_FALSE(conexao.inTransaction());
    EXPECT_EQ(lerItens(conexao, nota).size(), itens);
    EXPECT_EQ(lerItens(conexao, nota).first().value("I_QTDE").toDecimal(4), dec("2"));
    EXPECT_EQ(lerServicos(conexao, nota).size(), 0);
    EXPECT_EQ(lerCabecalho(conexao, nota), antes);
}

TEST_F(NotasSaidaTest, ServicesFillTheServiceTotalsAndTheNoteTotal) {
    const int nota = codigoDaNota(120);
    Registro s{{"S_CODIGO", "S1"}, {"S_DESCRICAO", "ALINHAMENTO"}, {"S_QTDE", dec("2")}, {"S_VALUNIT", dec("125")},
               {"S_AL_ISS", dec("5")}};
    g.gravarServico(nota, s);
    Registro cab = lerCabecalho(conexao, nota);
    // 2 × 125 = 250.00 in services and 5% ISS = 12.50. The note total is 250.00, so the ISS is not
    // added to it.
    EXPECT_EQ(cab.value("S_TOTAL_SERVICOS").toDecimal(2), dec("250.00"));
    EXPECT_EQ(cab.value("S_VISS").toDecimal(2), dec("12.50"));
    EXPECT_EQ(cab.value("N_TOTAL_NOTA").toDecimal(2), dec("250.00"));
    g.excluirServico(nota, s.value("S_COD_SERVICO").toInt());
    // Deleting the only service brings the total back to zero.
    EXPECT_EQ(lerCabecalho(conexao, nota).value("N_TOTAL_NOTA").toDecimal(2), Decimal(0, 2));
    Registro semPreco{{"S_CODIGO", "S1"}};
    EXPECT_THROW(g.gravarServico(nota, semPreco), Recusa);
}

TEST_F(NotasSaidaTest, ANoteWithTwoLinesIsRefusedAndOneWithOneGoesWithItsDetails) {
    const int duas = codigoDaNota(121);
    try {
        g.excluirNota(duas);
        ADD_FAILURE();
    } catch (const Recusa& r) {
        // The message is compared as stored, double space included.
        EXPECT_EQ(r.mensagem, QStringLiteral("Excluir os itens desta nota  !!."));
    }
    EXPECT_EQ(contar("N_NOTAFISCAL", "N_COD_NOTA", duas), 1);

    const int uma = codigoDaNota(122);
    g.excluirNota(uma);
    EXPECT_EQ(contar("N_NOTAFISCAL", "N_COD_NOTA", uma), 0);
    EXPECT_EQ(contar("N_ITENS_NOTA", "I_N_COD_NOTA", uma), 0);

    // Note 120 has no lines and is deleted like a note with one.
    const int nenhuma = codigoDaNota(120);
    g.excluirNota(nenhuma);
    EXPECT_EQ(contar("N_NOTAFISCAL", "N_COD_NOTA", nenhuma), 0);
}

TEST_F(NotasSaidaTest, AJustifiedCancellationStaysThroughLaterSaves) {
    const int nota = codigoDaNota(120);
    // Justifying sets both N_STATUS and N_FUNCAO_REG to "C". A later header save must keep them,
    // together with the justification text, while still saving the new order number.
    g.justificar(nota, QStringLiteral("DIGITADA EM DUPLICIDADE"));
    Registro cab = lerCabecalho(conexao, nota);
    EXPECT_EQ(cab.value("N_STATUS").toString(), QStringLiteral("C"));
    EXPECT_EQ(cab.value("N_FUNCAO_REG").toString(), QStringLiteral("C"));
    cab["N_PEDIDO"] = "P123";
    g.gravarCabecalho(cab);
    cab = lerCabecalho(conexao, nota);
    EXPECT_EQ(cab.value("N_STATUS").toString(), QStringLiteral("C"));
    EXPECT_EQ(cab.value("N_JUSTIFICA").toString(), QStringLiteral("DIGITADA EM DUPLICIDADE"));
    EXPECT_EQ(cab.value("N_PEDIDO").toString(), QStringLiteral("P123"));
}

TEST_F(NotasSaidaTest, StatusBoxesAndInstalments) {
    const int nota = codigoDaNota(121);  // total 313,44 with 2 x 156,72 already
    // Marking writes "1" for true and "2" for false. A column that is not a status box throws
    // std::invalid_argument.
    g.marcar(nota, "N_IMPRESSA", true);
    EXPECT_EQ(lerCabecalho(conexao, nota).value("N_IMPRESSA").toString(), QStringLiteral("1"));
    g.marcar(nota, "N_IMPRESSA", false);
    EXPECT_EQ(lerCabecalho(conexao, nota).value("N_IMPRESSA").toString(), QStringLiteral("2"));
    EXPECT_THROW(g.marcar(nota, "N_STATUS", true), std::invalid_argument);

    // After the last instalment is removed, 156,72 remains against the 313,44 total. Another
    // 156,73 would pass the total by 0,01, a zero instalment is refused too, and exactly 156,72
    // fits.
    g.excluirParcela(lerParcelas(conexao, nota).last().value("F_COD_FATURA").toInt());
    // The one entered plus the new one may not pass the total.
    EXPECT_THROW(g.inserirParcela(nota, 60, QDate::currentDate().addDays(60), dec("156.73")), Recusa);
    EXPECT_THROW(g.inserirParcela(nota, 60, QDate::currentDate().addDays(60), dec("0")), Recusa);
    g.inserirParcela(nota, 60, QDate::currentDate().addDays(60), dec("156.72"));
    EXPECT_EQ(lerParcelas(conexao, nota).size(), 2);
}

TEST(NotasSaidaRegras, CfopInstalmentTermsAndStates) {
    struct {
        const char *cfop, *uf;
        bool recusado;
    } casos[] = {{"5929", "MG", true}, {"6929", "SP", true}, {"5929", "SP", false}, {"6929", "MG", false},
                 {"5102", "MG", false}, {"5929", "", true}};
    for (const auto& k : casos) {
        const auto m = checarCfop(QString::fromLatin1(k.cfop), QString::fromLatin1(k.uf));
        EXPECT_EQ(m.has_value(), k.recusado) << k.cfop << ' ' << k.uf;
        if (m) EXPECT_EQ(*m, QStringLiteral("CFOP INVÁLIDO : ") + QString::fromLatin1(k.cfop));
    }
    // 1.234,56 / 3 = 411.52. A count of 0 gives no value instead of a division.
    EXPECT_EQ(valorParcela(QStringLiteral("1.234,56"), QStringLiteral("3")), dec("411.52"));
    EXPECT_FALSE(valorParcela(QStringLiteral("1.234,56"), QStringLiteral("0")));
    EXPECT_EQ(textoPrazo(1), QStringLiteral("Pagamento Cheque"));
    EXPECT_EQ(textoPrazo(2), QStringLiteral("Pagamento Cartao"));
    EXPECT_EQ(unidadesFederacao().size(), 27);
    EXPECT_TRUE(unidadesFederacao().contains(QStringLiteral("PI")));
}

// Two workstations inserting, cancelling and saving notes at once through the server.
TEST(NotasConcorrentes, TwoWorkstationsNeverShareANumber) {
    ORVIA_REQUIRE_SERVER();
    test::TempStore store;
    const db::ConnectOptions o = store.serverOptions();
    QList<QProcess*> processos;
    // Each child runs this same binary filtered to the Estacao test, with the database passed
    // through ORVIA_NOTAS_BANCO, so both workstations share one server database.
    for (int i = 0; i < 2; ++i) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVIA_NOTAS_BANCO"), o.database);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=NotasConcorrentes.Estacao")});
        processos << p;
    }
    for (QProcess* p : processos) {
        // Each child gets up to 240 s. Its merged output is printed when its exit code is not 0.
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    db::Connection c(o);
    const db::RecordSet notas = c.query(QStringLiteral("select N_NUM from N_NOTAFISCAL where N_VENDEDOR = 'ESTACAO'"));
    QSet<int> numeros;
    for (int r = 0; r < notas.recordCount(); ++r) numeros.insert(notas.value(r, 0).toInt());
    // 40 saved notes per workstation; equal set and row counts mean no number appears twice.
    EXPECT_EQ(notas.recordCount(), 2 * 40);
    EXPECT_EQ(numeros.size(), notas.recordCount());
}

// One workstation of the test above: every third new note is cancelled, the others saved with a line.
TEST(NotasConcorrentes, Estacao) {
    const QString banco = qEnvironmentVariable("ORVIA_NOTAS_BANCO");
    // Run on its own, without the variable, the test skips.
    if (banco.isEmpty()) GTEST_SKIP() << "started by TwoWorkstationsNeverShareANumber";
    db::ConnectOptions o;
    o.database = banco;
    o.password = test::serverPassword();
    // A 30 s lock wait lets one workstation wait for the other's numbering instead of failing.
    o.lockTimeoutSeconds = 30;
    db::Connection c(o);
    GravacaoNota g(c);
    g.loja = "001";
    g.usuario = "CAIXA";
    int salvas = 0;
    // Every i with i % 3 == 2 gives its number back, so 40 saves take 60 reservations, with 20
    // numbers handed back.
    for (int i = 0; salvas < 40; ++i) {
        const int numero = reservarNumero(c);
        if (i % 3 == 2) {
            devolverNumero(c, numero);
            continue;
        }
        // usleep takes microseconds, so this holds the number for 0.5 ms.
        QThread::usleep(500);  // the number is held while the note is typed
        Registro cab{{"N_NUM", numero}, {"N_VENDEDOR", "ESTACAO"}, {"N_CNPJ", "31874592691"}, {"N_UF", "SP"}};
        const int cod = g.gravarCabecalho(cab);
        Registro item{{"I_CODBARRA", "7898954000015"}, {"I_QTDE", Decimal(1, 0)}, {"I_VALUNIT", Decimal(7104, 2)},
                      {"I_ALIQICMS", Decimal(18, 0)}, {"I_BASEICMS", Decimal(100, 0)}, {"I_SITTRIB", "102"}};
        g.gravarItem(cod, item);
        ++salvas;
    }
}

}  // namespace
