// The duplicata screen driven by its keys on a copy of the demo store, opened for invoice 121.
#include "core/Clock.h"
#include "db/DbError.h"
#include "print/PageReport.h"
#include "receivables/NotaDeTeste.h"
#include "receivables/TForm_Duplicata2.h"
#include "services/Grade.h"
#include "support/DbFixture.h"
#include "support/PdfTexto.h"
#include "support/ScriptedMessages.h"
#include "ui/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::recebiveis;

namespace {

// The same unchecked parse as in the other tests.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// As on the cheque screen, except that direito false turns off the flag at index 56, the one this
// screen's write-off checks.
ui::Session sessao(bool direito, bool frase) {
    ui::Session s;
    s.usuario = QStringLiteral("GERENTE");
    s.loja = QStringLiteral("001");
    s.flags = QString(ui::Session::kFlagCount, QLatin1Char('S'));
    if (!direito) s.flags[56] = QLatin1Char('N');  // A57
    s.FRASE_SECRETA = QStringLiteral("loja forte");
    s.FRASE_CERTA = frase ? s.FRASE_SECRETA : QString();
    return s;
}

// A fixture like the cheque screen's, except that the due-date dialog is scripted per instalment
// through respostas.
class TelaDuplicata : public ::testing::Test {
protected:
    test::TempStore store;
    test::ScriptedMessages msgs;
    db::Connection c{store.embeddedOptions()};
    test::NotaDeTeste nota{c, 121};
    std::unique_ptr<TForm_Duplicata2> tela;
    std::deque<RespostaVencimento> respostas;  // what the due-date dialog answers, one per instalment
    int dialogos = 0;

    void SetUp() override {
        clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        ui::Session::definirAtual(sessao(true, true));
        tela = std::make_unique<TForm_Duplicata2>(c, &nota);
        // Takes answers from the front of respostas; once it is empty, each call accepts the
        // offered value with a due date of 14 Jan 2027 plus parcela − 1 months (instalment 3 gives
        // 14 Mar 2027); the slip flag is ignored.
        tela->definirPedirVencimento([this](QWidget*, int parcela, const Decimal& valor, bool) {
            ++dialogos;
            if (respostas.empty()) return RespostaVencimento{true, false, valor, QDate(2027, 1, 14).addMonths(parcela - 1), {}};
            RespostaVencimento r = respostas.front();
            respostas.pop_front();
            return r;
        });
        tela->show();
        tela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    }
    void TearDown() override {
        tela.reset();
        clock::setFixedNow({});
        ui::Session::definirAtual(ui::Session{});
    }
    QLineEdit* f(const char* rotulo) { return tela->campo(QString::fromUtf8(rotulo)); }
    // Types key by key after clearing, so the field's key handling runs.
    void digitar(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
    }
    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), k); }
    // The document number comes from INSERECODCUPOM, which draws from the one sequence the quotes and service
    // orders share.
    int gerador() {
        // gen_id with a step of 0 reads the generator's current value without drawing a new one;
        // RDB$DATABASE has exactly one row.
        return c.queryRow(QStringLiteral("select gen_id(GEN_CUPOM_3, 0) as G from RDB$DATABASE")).value("G").toInt();
    }
    // Counts the instalments of one duplicata; cabecalhos counts its header.
    int parcelasDe(int codigo) {
        return c.queryRow(QStringLiteral("select count(*) as N from PARCELA_DP where DP_COD_DUPLICATA = :C"), {{"C", codigo}})
            .value("N")
            .toInt();
    }
    int cabecalhos(int codigo) {
        return c.queryRow(QStringLiteral("select count(*) as N from DUPLICATAS where COD_DUPLICATA = :C"), {{"C", codigo}})
            .value("N")
            .toInt();
    }
    // F1 on invoice 121, then three instalments computed by Enter in "Nº Parcelas:".
    int entradaDeTres() {
        tecla(Qt::Key_F1);
        // The code is the document number read back, so "000009003" gives 9003.
        const int codigo = f("Nº Doc :")->text().toInt();
        digitar(f("Nº Parcelas:"), QStringLiteral("3"));
        QTest::keyClick(f("Nº Parcelas:"), Qt::Key_Return);
        return codigo;
    }
};

// F1 fills the entry from invoice 121, and Enter in the count computes one rounded instalment
// value and refuses counts below 1 or above Maximo.
TEST_F(TelaDuplicata, NewEntryTakesTheInvoiceAndEnterInTheCountComputesOneRoundedValue) {
    tecla(Qt::Key_F1);
    // F1 drew one number, so the document number is the generator's current value padded to nine
    // digits.
    EXPECT_EQ(f("Nº Doc :")->text(), QStringLiteral("%1").arg(gerador(), 9, 10, QLatin1Char('0')));
    // The CPF comes from the invoice's payment data, and it must not be empty for this check to
    // mean anything.
    EXPECT_EQ(f("CPF/CNPJ:")->text(), nota.dadosPagamento()->cpfCnpj);
    EXPECT_FALSE(f("CPF/CNPJ:")->text().isEmpty());
    EXPECT_EQ(f("Nº Nota")->text(), QStringLiteral("121"));
    EXPECT_EQ(f("Usuario/Vendedor")->text(), QStringLiteral("GERENTE"));
    EXPECT_EQ(QApplication::focusWidget(), f("Nº Parcelas:"));
    digitar(f("Valor Duplicata:"), QStringLiteral("100,00"));
    digitar(f("Nº Parcelas:"), QStringLiteral("3"));
    QTest::keyClick(f("Nº Parcelas:"), Qt::Key_Return);
    // 100,00 / 3 = 33,333..., shown as "33,33 " with a trailing space; focus then moves to the
    // Tipo box.
    EXPECT_EQ(f("Valor Parcela/:")->text(), QStringLiteral("33,33 "));
    EXPECT_EQ(QApplication::focusWidget(), tela->Tipo());

    // Enter in the count refuses a count above "Maximo" and a count below 1.
    for (auto [n, texto, foco] :
         {std::tuple{"7", "Nº Parcelas maior que o maximo permitido!.", "Maximo"},
          std::tuple{"0", "Entre com a quantidade de Duplicatas a parcelar !.", "Nº Parcelas:"},
          std::tuple{"-2", "Entre com a quantidade de Duplicatas a parcelar !.", "Nº Parcelas:"},
          std::tuple{"x", "Valor inválido em \"Nº Parcelas:\".", "Nº Parcelas:"}}) {
        msgs.shown.clear();
        digitar(f("Nº Parcelas:"), QString::fromLatin1(n));
        QTest::keyClick(f("Nº Parcelas:"), Qt::Key_Return);
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(texto)}) << n;
        EXPECT_EQ(QApplication::focusWidget(), f(foco)) << n;
    }
}

// Each case spoils one field of a valid entry: F3 shows one message, focuses the field to fix and
// leaves Save enabled, with no dialog and no header stored.
TEST_F(TelaDuplicata, SaveChecksStopAtTheFirstBadFieldBeforeAnyDialogOrWrite) {
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
        const char* foco;
    };
    // The instalment-value cases focus the count, where Enter computes that value; a Maximo of
    // "02" is below the count of 3, and 31/02/26 is not a real day.
    const Caso casos[] = {
        {"Usuario/Vendedor", "", "Entre com nome Vendedor !.", "Usuario/Vendedor"},
        {"Valor Duplicata:", "", "Entre com o Valor !.", "Valor Duplicata:"},
        {"Valor Duplicata:", "0,00", "Entre com o Valor !.", "Valor Duplicata:"},
        {"Valor Duplicata:", "-5", "Entre com o Valor !.", "Valor Duplicata:"},
        {"Valor Duplicata:", "cem", "Valor inválido em \"Valor Duplicata:\".", "Valor Duplicata:"},
        {"Nº Parcelas:", "", "Entre com a quantidade de Duplicatas a parcelar !.", "Nº Parcelas:"},
        {"Nº Parcelas:", "0", "Entre com a quantidade de Duplicatas a parcelar !.", "Nº Parcelas:"},
        {"Nº Parcelas:", "tres", "Valor inválido em \"Nº Parcelas:\".", "Nº Parcelas:"},
        {"Valor Parcela/:", "", "Entre com o Valor da Parcela !.", "Nº Parcelas:"},
        {"Valor Parcela/:", "0,00", "Valor da parcela \"0\" !.", "Nº Parcelas:"},
        {"CPF/CNPJ:", "", "Entre com codigo !.", "CPF/CNPJ:"},
        {"Maximo", "02", "Nº Parcelas maior que o maximo permitido!.", "Maximo"},
        {"Maximo", "seis", "Valor inválido em \"Maximo\".", "Maximo"},
        {"Data Emissao", "31/02/26", "Data inválida em \"Data Emissao\".", "Data Emissao"},
    };
    const int codigo = entradaDeTres();
    for (const Caso& k : casos) {
        // A valid entry with one field spoiled.
        digitar(f("Valor Duplicata:"), QStringLiteral("100,00"));
        digitar(f("Nº Parcelas:"), QStringLiteral("3"));
        f("Valor Parcela/:")->setText(QStringLiteral("33,33 "));
        f("CPF/CNPJ:")->setText(QStringLiteral("31874592691"));
        f("Maximo")->setText(QStringLiteral("06"));
        f("Usuario/Vendedor")->setText(QStringLiteral("GERENTE"));
        f("Data Emissao")->setText(QStringLiteral("14/12/26"));
        f(k.campo)->setText(QString::fromUtf8(k.texto));
        msgs.shown.clear();
        tecla(Qt::Key_F3);
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(k.mensagem)}) << k.campo << " = " << k.texto;
        EXPECT_EQ(QApplication::focusWidget(), f(k.foco)) << k.campo << " = " << k.texto;
        EXPECT_TRUE(tela->botao("Salvar F3")->isEnabled()) << k.campo;
    }
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(cabecalhos(codigo), 0);
}

// Three instalments are saved with scripted answers; the screen then locks Save, and a later entry
// on the same invoice is refused.
TEST_F(TelaDuplicata, ThreeInstalmentsAreSavedWithTheInvoicePaymentAndF3AfterwardsDoesNothing) {
    const int codigo = entradaDeTres();
    respostas = {{true, false, dec("33.33"), QDate(2027, 1, 14), QStringLiteral("BOL-1")},
                 {false, false, {}, {}, {}},  // closed by its box: the previous value and date stay
                 {true, false, dec("33.34"), QDate(2027, 3, 15), {}}};
    // One "Yes" answers the confirmation, which is shown before the success message.
    msgs.answers = {true};
    tecla(Qt::Key_F3);
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Confirma este Lançamento"),
                                       QStringLiteral("Lançamento efetuado com sucesso!!")}));
    const db::RecordSet rs = c.query(QStringLiteral("select DP_QUANT_PARCELA, DP_VALOR_PARCELA, DP_DATA_VENCIMENTO, "
                                                    "DP_CPF_CNPJ_DP, DP_USUARIO, DP_N_NOTA from PARCELA_DP "
                                                    "where DP_COD_DUPLICATA = :C order by DP_COD_PARCELA_DP"),
                                     {{"C", codigo}});
    ASSERT_EQ(rs.recordCount(), 3);
    const char* textos[] = {"1 /3", "2 /3", "3 /3"};
    const char* valores[] = {"33.33", "33.33", "33.34"};
    // Row 2 repeats row 1's date and value because its dialog was closed; only answer 3 moves the
    // date, to 15 Mar 2027.
    const QDate datas[] = {QDate(2027, 1, 14), QDate(2027, 1, 14), QDate(2027, 3, 15)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rs.value(i, 0).toString().trimmed(), QString::fromLatin1(textos[i]));
        // The values add up to 100.00 only because answer 3 gave 33.34.
        EXPECT_EQ(rs.value(i, 1).toDecimal(2), dec(valores[i]));
        EXPECT_EQ(rs.value(i, 2).toDate(), datas[i]);
        // Every instalment records the session's user and invoice 121.
        EXPECT_EQ(rs.value(i, 4).toString(), QStringLiteral("GERENTE"));
        EXPECT_EQ(rs.value(i, 5).toString(), QStringLiteral("121"));
    }
    EXPECT_EQ(cabecalhos(codigo), 1);
    EXPECT_EQ(nota.parcelasGravadas(), 3);
    EXPECT_EQ(nota.tipoGravado(), QStringLiteral("DP_Simples 3 /3"));
    EXPECT_TRUE(tela->botao("Inserir F1")->isEnabled());
    // After a save, only F1 stays enabled.
    EXPECT_FALSE(tela->botao("Cancelar F2")->isEnabled());
    EXPECT_FALSE(tela->botao("Salvar F3")->isEnabled());

    // F3 and F2 with their buttons disabled do nothing.
    msgs.shown.clear();
    const int antes = dialogos;
    tecla(Qt::Key_F3);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_EQ(dialogos, antes);

    // The invoice's payment is now defined: another entry for it stores nothing.
    const int outro = entradaDeTres();
    msgs.answers = {true};
    msgs.shown.clear();
    tecla(Qt::Key_F3);
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Esta nota ja foi definido o pagamento!!"));
    EXPECT_EQ(cabecalhos(outro), 0);
    EXPECT_EQ(parcelasDe(outro), 0);
}

// Three ways a save ends with nothing stored: "No" to the confirmation, a cancelled dialog, and a
// store failure partway through the save.
TEST_F(TelaDuplicata, NoACancelledDialogOrAFailedStepLeaveNothing) {
    // No to the confirmation.
    int codigo = entradaDeTres();
    msgs.answers = {false};
    tecla(Qt::Key_F3);
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Confirma este Lançamento"), QStringLiteral("Venda Cancelada .")}));
    EXPECT_EQ(cabecalhos(codigo), 0);
    EXPECT_EQ(parcelasDe(codigo), 0);

    // The second due-date dialog cancelled: no further question, nothing stored, the count never reaches the note.
    codigo = entradaDeTres();
    // Instalment 1 is accepted and instalment 2 is cancelled with {false, true, ...}.
    respostas = {{true, false, dec("33.33"), QDate(2027, 1, 14), {}}, {false, true, {}, {}, {}}};
    msgs.shown.clear();
    dialogos = 0;
    tecla(Qt::Key_F3);
    // The third dialog is never opened, and the confirmation, which comes after the dialogs, is
    // never asked.
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Venda Cancelada .")});
    EXPECT_EQ(cabecalhos(codigo), 0);
    EXPECT_EQ(parcelasDe(codigo), 0);
    EXPECT_EQ(nota.parcelasGravadas(), -1);
    // F1 is enabled again for a new entry.
    EXPECT_TRUE(tela->botao("Inserir F1")->isEnabled());

    // A server failure at the second instalment: rolled back at once, with the save's message.
    codigo = entradaDeTres();
    // The hook stays on the screen and throws when the save reaches the second instalment's step.
    tela->definirAntesDoPasso([](const QString& passo) {
        if (passo == QStringLiteral("parcela 2")) throw db::DbError(QStringLiteral("falha injetada"));
    });
    msgs.answers = {true};
    msgs.shown.clear();
    tecla(Qt::Key_F3);
    // The message is the save's own text, a newline, and the error's text.
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Erro ao gerar lista de Duplicatas!!\nfalha injetada"));
    EXPECT_EQ(cabecalhos(codigo), 0);
    EXPECT_EQ(parcelasDe(codigo), 0);
    EXPECT_EQ(nota.parcelasGravadas(), -1);
    // The rollback leaves no transaction open.
    EXPECT_FALSE(c.inTransaction());
}

// Each entry draws exactly one number from the generator, and F2 right after F1 cancels without a
// message.
TEST_F(TelaDuplicata, F1DrawsOneNumberPerEntryAndCancelRightAfterItIsQuiet) {
    const int antes = gerador();
    tecla(Qt::Key_F2);  // disabled at opening
    tecla(Qt::Key_F1);
    // F1 is disabled while an entry is open.
    tecla(Qt::Key_F1);  // disabled during the entry: no second number
    // Only one number was drawn for the two presses.
    EXPECT_EQ(gerador(), antes + 1);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty());
    // Cancelling restores the state after opening: F1 enabled, Save disabled.
    EXPECT_TRUE(tela->botao("Inserir F1")->isEnabled());
    EXPECT_FALSE(tela->botao("Salvar F3")->isEnabled());
    // Leaving mid-entry leaves nothing behind.
    entradaDeTres();
    const int codigo = f("Nº Doc :")->text().toInt();
    // Closing the screen mid-entry stores no header and leaves no transaction open.
    tela->reject();
    EXPECT_EQ(cabecalhos(codigo), 0);
    EXPECT_FALSE(c.inTransaction());
}

// Covers a listing by CPF/CNPJ, a write-off that needs both the right and the phrase, a correction
// with a date check, and a quoted search.
TEST_F(TelaDuplicata, ListingWriteOffNeedsTheRightAndThePhraseAndRecordsDayAndUser) {
    tela->Paginas()->setCurrentIndex(1);
    digitar(f("Pesq CPF/CNPJ:"), QStringLiteral("17.418.254/0001-27"));
    QTest::keyClick(f("Pesq CPF/CNPJ:"), Qt::Key_Return);
    ASSERT_EQ(tela->Parcelas().recordCount(), 3);
    // Row 2 holds 300,00; its key is kept for the checks below.
    tela->Grade()->irPara(2);
    EXPECT_EQ(f("P:Valor Parcela($)")->text(), QStringLiteral("300,00"));
    const int chave = tela->Parcelas().value(2, QStringLiteral("DP_COD_PARCELA_DP")).toInt();

    // Without the right, or without the matching phrase, Exclui is refused and no question is
    // asked.
    for (auto [direito, frase] : {std::pair{false, true}, std::pair{true, false}}) {
        ui::Session::definirAtual(sessao(direito, frase));
        msgs.shown.clear();
        tela->botao("Exclui")->click();
        EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Não autorizado para exclusão!.")});
    }
    ui::Session::definirAtual(sessao(true, true));
    msgs.answers = {true};
    msgs.shown.clear();
    // Row 2 is selected again before the write-off.
    tela->Grade()->irPara(2);
    tela->botao("Exclui")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma Exclusão")});
    const db::Row r = c.queryRow(QStringLiteral("select DP_DATA_BAIXA, DP_USUARIO_BAIXA from PARCELA_DP "
                                                "where DP_COD_PARCELA_DP = :C"),
                                 {{"C", chave}});
    // The write-off stamps the fixed clock's day and the session's user.
    EXPECT_EQ(r.value("DP_DATA_BAIXA").toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(r.value("DP_USUARIO_BAIXA").toString(), QStringLiteral("GERENTE"));

    // A correction: a bad date is named, a good one is stored and the listing reloaded.
    tela->Grade()->irPara(1);
    f("P:Valor Parcela($)")->setText(QStringLiteral("310,50"));
    // April has 30 days, so 31/04/2027 is refused, and the message names the field by its label.
    f("P:Data Vencimento:")->setText(QStringLiteral("31/04/2027"));
    msgs.shown.clear();
    tela->botao("Alterar")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Data inválida em \"Data Vencimento:\".")});
    f("P:Data Vencimento:")->setText(QStringLiteral("30/04/2027"));
    msgs.answers = {true};
    msgs.shown.clear();
    tela->botao("Alterar")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma Alteração")});
    // The listing is reloaded with the same three rows, and the corrected values are read at index
    // 2.
    ASSERT_EQ(tela->Parcelas().recordCount(), 3);
    EXPECT_EQ(tela->Parcelas().value(2, QStringLiteral("DP_VALOR_PARCELA")).toDecimal(2), dec("310.50"));
    EXPECT_EQ(tela->Parcelas().value(2, QStringLiteral("DP_DATA_VENCIMENTO")).toDate(), QDate(2027, 4, 30));

    // A quote mark in a search is only text.
    digitar(f("Pesquisa Nº Nota"), QStringLiteral("118' or '1'='1"));
    msgs.shown.clear();
    QTest::keyClick(f("Pesquisa Nº Nota"), Qt::Key_Return);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhum registro foi encontrado")});
    EXPECT_EQ(tela->Parcelas().recordCount(), 0);
    msgs.shown.clear();
    // With no rows, Exclui reports that there is nothing to write off.
    tela->botao("Exclui")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Não Possue item para exclusão!.")});
}

// The duplicata report prints only the selected instalment with its value in words; the carnê
// prints all three, one slip each, on one page.
TEST_F(TelaDuplicata, TheDuplicataCarriesOnlyItsInstalmentInWordsAndTheCarneOneSlipEach) {
    struct Chamada {
        QString relatorio;
        int linhas;
        QByteArray pdf;
    };
    QList<Chamada> chamadas;
    // Each print goes to this sink, which keeps the report name, the row count, and a rendered PDF
    // for the checks.
    print::setReportSink([&](const QString& nome, const db::RecordSet& rs, const QMap<QString, QString>& p) {
        chamadas << Chamada{nome, rs.recordCount(), print::renderPdf(nome, rs, p)};
    });
    // The store parameters give "LOJA MODELO" under "01", the name the duplicata must show.
    print::setStoreParameters({{"01", "LOJA MODELO"}});
    tela->Paginas()->setCurrentIndex(1);
    msgs.shown.clear();
    tela->botao("Imprime Duplicata")->click();
    // With nothing listed, printing only shows a message, and no report reaches the sink.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhuma duplicata foi selecionada!.")});
    digitar(f("Pesquisa Nº Doc"), QStringLiteral("000009001"));
    QTest::keyClick(f("Pesquisa Nº Doc"), Qt::Key_Return);
    // The search by document fills the CPF/CNPJ search field with the customer's bare digits.
    EXPECT_EQ(f("Pesq CPF/CNPJ:")->text(), QStringLiteral("17418254000127"));
    // Row 1 is instalment "2 /3", the one the duplicata must carry.
    tela->Grade()->irPara(1);
    tela->botao("Imprime Duplicata")->click();
    tela->Paginas()->setCurrentIndex(2);
    tela->botao("C:Imprime Carnê")->click();
    // The sink is removed before leaving the test because it captures the local chamadas by
    // reference.
    print::setReportSink({});
    print::setStoreParameters({});
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_EQ(chamadas[0].relatorio, QStringLiteral("Rp_DP_Aberto"));
    EXPECT_EQ(chamadas[0].linhas, 1);
    const QString dp = test::textoPdf(chamadas[0].pdf);
    // The value, 300,00, is written out in words.
    EXPECT_TRUE(dp.contains(QStringLiteral("Trezentos Reais."))) << dp.toStdString();
    EXPECT_TRUE(dp.contains(QStringLiteral("2 /3"))) << dp.toStdString();
    EXPECT_FALSE(dp.contains(QStringLiteral("1 /3")));
    EXPECT_TRUE(dp.contains(QStringLiteral("LOJA MODELO")));
    EXPECT_TRUE(dp.contains(QStringLiteral("DISTRIBUIDORA MINEIRA DE PECAS LTDA")));
    EXPECT_EQ(chamadas[1].relatorio, QStringLiteral("Rp_Carne"));
    EXPECT_EQ(chamadas[1].linhas, 3);
    // All three slips fit on one page.
    EXPECT_EQ(test::paginasPdf(chamadas[1].pdf), 1);
    const QString carne = test::textoPdf(chamadas[1].pdf);
    for (const char* p : {"1 /3", "2 /3", "3 /3"}) EXPECT_EQ(carne.count(QString::fromLatin1(p)), 2) << p;  // stub + slip
}

}  // namespace
