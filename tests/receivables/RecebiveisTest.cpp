// The stored side of the receivables against a real store database: one-transaction saves with a failure at each
// step, two workstations on one invoice, the listings, corrections and write-offs.
#include "core/CpfCnpj.h"
#include "db/DbError.h"
#include "receivables/Recebiveis.h"
#include "receivables/NotaDeTeste.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::recebiveis;

namespace {

// Parses a Latin-1 decimal literal and dereferences the result without checking it, so only
// well-formed literals such as "33.33" may be passed.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// Three instalments that add up to exactly 100.00 (33.33 + 33.33 + 33.34, the last carrying the
// leftover cent); only the first has a third field, "B1", which the save stores as
// DP_NOSSO_NUMERO.
QList<ParcelaLancada> tresParcelas() {
    return {{dec("33.33"), QDate(2027, 1, 14), QStringLiteral("B1")},
            {dec("33.33"), QDate(2027, 2, 15), {}},
            {dec("33.34"), QDate(2027, 3, 15), {}}};
}

// Each test gets its own temporary store; members are built in declaration order, so the store
// exists before the connection opens on its options, and the connection exists before invoice 121
// is set up on it.
class RecebiveisTest : public ::testing::Test {
protected:
    test::TempStore store;
    db::Connection c{store.embeddedOptions()};
    test::NotaDeTeste nota{c, 121};

    // Builds a complete, valid duplicata entry for invoice 121; each call draws a new number with
    // novoNumero, so entries built in a loop never share a code and each count below sees only its
    // own rows.
    LancamentoDuplicata duplicata() {
        LancamentoDuplicata l;
        l.codigo = novoNumero(c);
        // The document number is derived from the code, and the save stores it on every instalment
        // as DP_CUPOM.
        l.documento = numeroDocumento(l.codigo);
        // Given with punctuation here, while cheque() uses bare digits, so both forms go through
        // the saves.
        l.cpfCnpj = QStringLiteral("318.745.926-91");
        l.nome = QStringLiteral("JOSE CARLOS PEREIRA");
        l.valorTotal = dec("100.00");
        l.textoParcelas = QStringLiteral("3");
        l.tipo = QStringLiteral("DP_Simples");
        l.vendedor = QStringLiteral("VENDEDOR");
        l.loja = QStringLiteral("001");
        l.nota = QStringLiteral("121");
        l.emissao = QDate(2026, 12, 14);
        l.parcelas = tresParcelas();
        return l;
    }
    // Builds the matching cheque entry; the cheque number is held both as text and as the integer
    // 850200 that every stored cheque must carry.
    LancamentoCheque cheque() {
        LancamentoCheque l;
        l.codigo = novoNumero(c);
        l.documento = numeroDocumento(l.codigo);
        l.cpfCnpj = QStringLiteral("31874592691");
        l.nomeCliente = QStringLiteral("JOSE CARLOS PEREIRA");
        l.nomeBanco = QStringLiteral("BANCO DO BRASIL");
        l.banco = QStringLiteral("001");
        l.numBanco = 1;
        l.numeroChequeTexto = QStringLiteral("850200");
        l.numeroCheque = 850200;
        l.tipoCheque = QStringLiteral("Pre");
        l.valorTotal = dec("100.00");
        l.textoParcelas = QStringLiteral("3");
        l.vendedor = QStringLiteral("VENDEDOR");
        l.emissao = QDate(2026, 12, 14);
        l.parcelas = tresParcelas();
        return l;
    }
    int contar(const QString& sql, int codigo) {
        return c.queryRow(sql, {{"C", codigo}}).value(QStringLiteral("N")).toInt();
    }
    // Counts the instalment rows of a duplicata by DP_COD_DUPLICATA; the helpers below count its
    // header in DUPLICATAS, and the cheque rows and header in GERACHEQUE and CHEQUE.
    int parcelasDp(int codigo) {
        return contar(QStringLiteral("select count(*) as N from PARCELA_DP where DP_COD_DUPLICATA = :C"), codigo);
    }
    int cabecalhosDp(int codigo) {
        return contar(QStringLiteral("select count(*) as N from DUPLICATAS where COD_DUPLICATA = :C"), codigo);
    }
    int cheques(int codigo) {
        return contar(QStringLiteral("select count(*) as N from GERACHEQUE where CODIGOCOMPRA = :C"), codigo);
    }
    int cabecalhosCh(int codigo) {
        return contar(QStringLiteral("select count(*) as N from CHEQUE where CODIGOCOMPRA = :C"), codigo);
    }
};

// For each named step, a hook throws a DbError when the save reaches it, the commit included; both
// saves must then leave no header, no instalment, no recorded payment and no open transaction.
TEST_F(RecebiveisTest, AFailureAtAnyStepOfEitherSaveLeavesNoHeaderNoInstalmentAndNoPayment) {
    // These names must be the ones each save announces to its hook; a name that is never announced
    // would never throw, and the EXPECT_THROW below would fail for that step.
    const QStringList passos{"cabecalho", "parcela 1", "parcela 2", "parcela 3", "pagamento", "commit"};
    for (const QString& falho : passos) {
        // Built anew each round; it captures the loop variable by reference and ignores every
        // other step.
        const AntesDoPasso antes = [&](const QString& passo) {
            if (passo == falho) throw db::DbError(QStringLiteral("falha injetada"));
        };
        // Fresh entries each round, so no row from an earlier round can be counted for this one.
        const LancamentoDuplicata d = duplicata();
        EXPECT_THROW(gravarDuplicata(c, d, &nota, antes), db::DbError) << falho.toStdString();
        EXPECT_EQ(cabecalhosDp(d.codigo), 0) << falho.toStdString();
        EXPECT_EQ(parcelasDp(d.codigo), 0) << falho.toStdString();
        const LancamentoCheque ch = cheque();
        EXPECT_THROW(gravarCheque(c, ch, &nota, antes), db::DbError) << falho.toStdString();
        EXPECT_EQ(cabecalhosCh(ch.codigo), 0) << falho.toStdString();
        EXPECT_EQ(cheques(ch.codigo), 0) << falho.toStdString();
        // The invoice's instalment count stays at -1, the value that a successful save replaces
        // with the number of instalments, as the next test shows with 3.
        EXPECT_EQ(nota.parcelasGravadas(), -1) << falho.toStdString();
        // After each failed save the connection is outside any transaction, so the next round's
        // saves open their own.
        EXPECT_FALSE(c.inTransaction());
    }
}

TEST_F(RecebiveisTest, ThreeInstalmentsOfEachKindWithTheirTextsOneChequeNumberAndTheInvoicePayment) {
    const LancamentoDuplicata d = duplicata();
    gravarDuplicata(c, d, &nota);
    EXPECT_EQ(cabecalhosDp(d.codigo), 1);
    // Ordered by due date, so row i is instalment i + 1 of tresParcelas().
    const db::RecordSet dp = c.query(QStringLiteral("select DP_QUANT_PARCELA, DP_VALOR_PARCELA, DP_CUPOM, DP_NOSSO_NUMERO, "
                                                    "DP_BAIXA_PARCELA, DP_DATA_BAIXA from PARCELA_DP "
                                                    "where DP_COD_DUPLICATA = :C order by DP_DATA_VENCIMENTO"),
                                     {{"C", d.codigo}});
    ASSERT_EQ(dp.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Column 0 holds "n /3", with a space before the slash; it is trimmed before the
        // comparison.
        EXPECT_EQ(dp.value(i, 0).toString().trimmed(), QStringLiteral("%1 /3").arg(i + 1));
        EXPECT_EQ(dp.value(i, 2).toString(), d.documento);
        // New instalments are open: DP_BAIXA_PARCELA is "N" and DP_DATA_BAIXA is null until a
        // write-off.
        EXPECT_EQ(dp.value(i, 4).toString(), QStringLiteral("N"));
        EXPECT_TRUE(dp.value(i, 5).isNull());
    }
    EXPECT_EQ(dp.value(2, 1).toDecimal(2), dec("33.34"));  // the value the dialog corrected
    // Only the first instalment was given "B1"; the other two were given an empty third field.
    EXPECT_EQ(dp.value(0, 3).toString(), QStringLiteral("B1"));
    EXPECT_EQ(nota.parcelasGravadas(), 3);
    // The type is the entry's tipo followed by the last instalment's text: "DP_Simples" + " " + "3
    // /3".
    EXPECT_EQ(nota.tipoGravado(), QStringLiteral("DP_Simples 3 /3"));

    // A second invoice, 120, is used because invoice 121 now has its payment defined, and another
    // save on it would be refused, as the next test shows.
    test::NotaDeTeste outra(c, 120);
    const LancamentoCheque ch = cheque();
    gravarCheque(c, ch, &outra);
    EXPECT_EQ(cabecalhosCh(ch.codigo), 1);
    const db::RecordSet g = c.query(QStringLiteral("select QUANTCHEQUE, NUM_CHEQUE from GERACHEQUE where CODIGOCOMPRA = :C "
                                                   "order by DATA_DEPOSITO"),
                                    {{"C", ch.codigo}});
    ASSERT_EQ(g.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.value(i, 0).toString().trimmed(), QStringLiteral("%1 /3").arg(i + 1));
        // All three cheques carry the one cheque number given for the entry.
        EXPECT_EQ(g.value(i, 1).toInt(), 850200);
    }
    // For a cheque, the type comes from tipoCheque ("Pre").
    EXPECT_EQ(outra.tipoGravado(), QStringLiteral("Pre 3 /3"));
}

// Two connections try to define the payment of invoice 121, the second once while the first save
// is uncommitted and once after it committed; both attempts on the second connection are refused.
TEST_F(RecebiveisTest, TheSecondWorkstationDefiningTheSamePaymentStoresNothing) {
    db::ConnectOptions o = store.embeddedOptions();
    // Limits c2's wait on a lock held by c to one second.
    o.lockTimeoutSeconds = 1;
    db::Connection c2(o);
    test::NotaDeTeste nota2(c2, 121);
    const LancamentoDuplicata primeira = duplicata();
    // Not const, because its code is replaced for the late attempt below.
    LancamentoCheque segunda = cheque();
    bool recusada = false;
    // While the first save holds the invoice's row, the second one (another connection) tries the same invoice.
    gravarDuplicata(c, primeira, &nota, [&](const QString& passo) {
        if (passo != QStringLiteral("commit")) return;
        try {
            // A nested save on the other connection while c's transaction is open; any exception
            // other than PagamentoJaDefinido escapes the hook, makes gravarDuplicata throw and
            // fails the test.
            gravarCheque(c2, segunda, &nota2);
        } catch (const PagamentoJaDefinido&) {
            recusada = true;
        }
    });
    EXPECT_TRUE(recusada);
    // And after the first committed, a late one finds the payment defined.
    segunda.codigo = novoNumero(c2);
    EXPECT_THROW(gravarCheque(c2, segunda, &nota2), PagamentoJaDefinido);
    EXPECT_EQ(parcelasDp(primeira.codigo), 3);
    EXPECT_EQ(cheques(segunda.codigo), 0);
    EXPECT_EQ(cabecalhosCh(segunda.codigo), 0);
    // The invoice keeps the first save's type, and registros stays at 1, so neither refused
    // attempt changed it.
    EXPECT_EQ(nota.tipoGravado(), QStringLiteral("DP_Simples 3 /3"));
    EXPECT_EQ(nota.registros, 1);
}

// Runs on the demo data, where customer 17.418.254/0001-27 has three duplicata instalments
// (document 000009001, invoice 118, bank 341) and two cheques.
TEST_F(RecebiveisTest, ListingsBindTheTextAndCompareTheCpfByItsKey) {
    db::RecordSet rs;
    // The formatted CNPJ finds the same rows as the bare digits used in the next test, so the
    // comparison uses the digits alone.
    listarDuplicatas(c, rs, FiltroDuplicata::CpfCnpj, QStringLiteral("17.418.254/0001-27"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value(0, QStringLiteral("DP_QUANT_PARCELA")).toString().trimmed(), QStringLiteral("1 /3"));
    EXPECT_EQ(rs.value(2, QStringLiteral("DP_QUANT_PARCELA")).toString().trimmed(), QStringLiteral("3 /3"));
    EXPECT_EQ(rs.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("DISTRIBUIDORA MINEIRA DE PECAS LTDA"));
    // Each of the other filters finds the same three instalments when given the matching text.
    for (auto [filtro, texto] : {std::pair{FiltroDuplicata::Documento, "000009001"}, std::pair{FiltroDuplicata::Nota, "118"},
                                 std::pair{FiltroDuplicata::Banco, "341"}}) {
        listarDuplicatas(c, rs, filtro, QString::fromLatin1(texto));
        EXPECT_EQ(rs.recordCount(), 3) << texto;
    }
    // A quote mark is text to look for, never SQL: nothing found, nothing broken.
    for (const char* t : {"O'BRIEN", "1' or '1'='1", "341' or DP_COD_BANCO <> '"}) {
        EXPECT_NO_THROW(listarDuplicatas(c, rs, FiltroDuplicata::Banco, QString::fromLatin1(t))) << t;
        EXPECT_EQ(rs.recordCount(), 0) << t;
        EXPECT_NO_THROW(listarCheques(c, rs, QString::fromLatin1(t))) << t;
        EXPECT_EQ(rs.recordCount(), 0) << t;
        // The same texts also go through the cheque listing and the bank-name lookup, which
        // returns an empty name.
        EXPECT_EQ(nomeBanco(c, QString::fromLatin1(t)), QString()) << t;
    }
    // The cheque listing takes the CNPJ as bare digits and returns the customer's two cheques, the
    // first numbered "1 /2".
    listarCheques(c, rs, QStringLiteral("17418254000127"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("QUANTCHEQUE")).toString().trimmed(), QStringLiteral("1 /2"));
    EXPECT_EQ(nomeBanco(c, QStringLiteral("341")), QStringLiteral("BANCO RIO CLARO"));
    // temDuplicatas answers whether any instalment exists for the given CPF/CNPJ.
    EXPECT_TRUE(temDuplicatas(c, QStringLiteral("17418254000127")));
    EXPECT_FALSE(temDuplicatas(c, QStringLiteral("00000000000")));
}

// Writes off one instalment and refuses a second write-off of it; a correction or a cheque
// write-off aimed at a key with no row throws instead of doing nothing.
TEST_F(RecebiveisTest, AWriteOffStampsOnlyDayAndUserOnceAndACorrectionOfAMissingRowFails) {
    db::RecordSet rs;
    listarDuplicatas(c, rs, FiltroDuplicata::CpfCnpj, QStringLiteral("17418254000127"));
    // The customer's rows come in instalment order, so index 2 is "3 /3", taken by its key
    // DP_COD_PARCELA_DP.
    const int aberta = rs.value(2, QStringLiteral("DP_COD_PARCELA_DP")).toInt();
    // The user is passed with spaces around it and is stored trimmed, as "GERENTE".
    baixarDuplicata(c, aberta, QDate(2026, 12, 14), QStringLiteral(" GERENTE "));
    const db::Row r = c.queryRow(QStringLiteral("select DP_DATA_BAIXA, DP_USUARIO_BAIXA, DP_BAIXA_PARCELA, "
                                                "DP_VALOR_PARCELA from PARCELA_DP where DP_COD_PARCELA_DP = :C"),
                                 {{"C", aberta}});
    EXPECT_EQ(r.value(QStringLiteral("DP_DATA_BAIXA")).toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(r.value(QStringLiteral("DP_USUARIO_BAIXA")).toString(), QStringLiteral("GERENTE"));
    // Only the day and the user are stamped: DP_BAIXA_PARCELA keeps its "N".
    EXPECT_EQ(r.value(QStringLiteral("DP_BAIXA_PARCELA")).toString(), QStringLiteral("N"));
    // A second write-off would overwrite the day of the first.
    EXPECT_THROW(baixarDuplicata(c, aberta, QDate(2026, 12, 20), QStringLiteral("CAIXA")), db::DbError);
    // The refused second write-off left the first day, 14 Dec 2026, in place.
    EXPECT_EQ(c.queryRow(QStringLiteral("select DP_DATA_BAIXA from PARCELA_DP where DP_COD_PARCELA_DP = :C"), {{"C", aberta}})
                  .value(QStringLiteral("DP_DATA_BAIXA"))
                  .toDate(),
              QDate(2026, 12, 14));
    AlteracaoDuplicata a;
    // No row has this key, so the correction finds nothing to update and must throw.
    a.chave = 999999;
    a.valor = dec("1");
    EXPECT_THROW(alterarDuplicata(c, a), db::DbError);
    // The same rule holds for a cheque write-off.
    EXPECT_THROW(baixarCheque(c, 999999, QDate(2026, 12, 14), QStringLiteral("GERENTE")), db::DbError);
    EXPECT_FALSE(c.inTransaction());
}

}  // namespace
