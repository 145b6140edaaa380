// The cheque screen, the bank search and the account-type screen driven by their keys on a copy of the demo store.
#include "core/Clock.h"
#include "print/PageReport.h"
#include "receivables/NotaDeTeste.h"
#include "receivables/TForm_Cheque3.h"
#include "receivables/TForm_Duplicata2.h"
#include "receivables/TForm_PBanco.h"
#include "receivables/TForm_Plano_R.h"
#include "services/Grade.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::recebiveis;

namespace {

// The same unchecked parse as in the other tests, so only well-formed literals may be passed.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// Builds a session for user GERENTE at store 001 with every flag 'S'; direito false turns off the
// flag at index 55, and frase false leaves FRASE_CERTA unequal to FRASE_SECRETA, and the screen
// refuses a write-off in either case.
ui::Session sessao(bool direito, bool frase) {
    ui::Session s;
    s.usuario = QStringLiteral("GERENTE");
    s.loja = QStringLiteral("001");
    s.flags = QString(ui::Session::kFlagCount, QLatin1Char('S'));
    if (!direito) s.flags[55] = QLatin1Char('N');  // A56
    s.FRASE_SECRETA = QStringLiteral("loja forte");
    s.FRASE_CERTA = frase ? s.FRASE_SECRETA : QString();
    return s;
}

// Each test gets a fresh store, a scripted message box (shown collects the texts, answers supplies
// the yes/no replies), the cheque screen for invoice 121, and a count of due-date dialogs.
class TelaCheque : public ::testing::Test {
protected:
    test::TempStore store;
    test::ScriptedMessages msgs;
    db::Connection c{store.embeddedOptions()};
    test::NotaDeTeste nota{c, 121};
    std::unique_ptr<TForm_Cheque3> tela;
    int dialogos = 0;
    // When set, the due-date dialog is cancelled at the second cheque.
    bool cancelarNo = false;

    void SetUp() override {
        // The clock is fixed so that a write-off stamps 14 Dec 2026, the day the tests check.
        clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // The session is set before the screen is built.
        ui::Session::definirAtual(sessao(true, true));
        tela = std::make_unique<TForm_Cheque3>(c, &nota);
        // Replaces the due-date dialog: it accepts the offered value with a due date of 10 Jan
        // 2027 plus parcela − 1 months (cheque 3 gives 10 Mar 2027); with cancelarNo set, it
        // answers the second call with {false, true, ...}, the cancel answer.
        tela->definirPedirVencimento([this](QWidget*, int parcela, const Decimal& valor, bool comBoleto) {
            ++dialogos;
            // The cheque screen always passes false for comBoleto.
            EXPECT_FALSE(comBoleto);
            if (cancelarNo && parcela == 2) return RespostaVencimento{false, true, {}, {}, {}};
            return RespostaVencimento{true, false, valor, QDate(2027, 1, 10).addMonths(parcela - 1), {}};
        });
        // The window must be shown and active before any key clicks, because tecla sends them to
        // whichever widget holds focus.
        tela->show();
        tela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    }
    void TearDown() override {
        tela.reset();
        clock::setFixedNow({});
        ui::Session::definirAtual(ui::Session{});
    }
    // Looks up a field by its label text, given in UTF-8 because labels contain º and ú.
    QLineEdit* f(const char* rotulo) { return tela->campo(QString::fromUtf8(rotulo)); }
    // Types key by key after clearing, so the field's own key handling runs, which setText would
    // skip.
    void digitar(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
    }
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Sends F-keys to the focused widget, or to the screen when nothing has focus.
    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), k); }
    int cheques(int codigo) {
        return c.queryRow(QStringLiteral("select count(*) as N from GERACHEQUE where CODIGOCOMPRA = :C"), {{"C", codigo}})
            .value("N")
            .toInt();
    }
    int cabecalhos(int codigo) {
        return c.queryRow(QStringLiteral("select count(*) as N from CHEQUE where CODIGOCOMPRA = :C"), {{"C", codigo}})
            .value("N")
            .toInt();
    }
    // F1 on invoice 121 and a complete entry of three cheques typed along the Enter chain.
    int entrada() {
        // F1 starts a new entry for invoice 121 and draws its code.
        tecla(Qt::Key_F1);
        const int codigo = f("Codigo:")->text().toInt();
        // The document number is the code padded with zeros to nine digits, so a code of 9003
        // gives "000009003".
        EXPECT_EQ(f("Nº Doc :")->text(), QStringLiteral("%1").arg(codigo, 9, 10, QLatin1Char('0')));
        f("Nome do Vendedor")->setText(QStringLiteral("VENDEDOR"));
        digitar(f("Nº Banco/ Cobrador"), QStringLiteral("341"));
        // Enter in the bank field looks up the name and moves focus to the Estado box.
        enter(f("Nº Banco/ Cobrador"));
        EXPECT_EQ(f("Nome Banco:")->text(), QStringLiteral("BANCO RIO CLARO"));
        EXPECT_EQ(QApplication::focusWidget(), tela->Estado());
        digitar(f("Número Cheque:"), QStringLiteral("850200"));
        digitar(f("Valor Venda:"), QStringLiteral("100,00"));
        digitar(f("Nº Parcelas:"), QStringLiteral("3"));
        // Enter in the count divides 100,00 by 3; the value shows as "33,33 " with a trailing
        // space.
        enter(f("Nº Parcelas:"));
        EXPECT_EQ(f("Valor Parcela:")->text(), QStringLiteral("33,33 "));
        return codigo;
    }
};

// Each case spoils one field of a valid entry; F3 must show exactly one message and focus the
// field to fix, before any due-date dialog and without storing a header.
TEST_F(TelaCheque, SaveChecksStopAtTheFirstBadFieldBeforeAnyDialogOrWrite) {
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
        const char* foco;
    };
    // The instalment-value cases focus "Nº Parcelas:", where Enter computes that value; a Maximo
    // of 2 is below the count of 3.
    const Caso casos[] = {
        {"Nome do Vendedor", "", "Entre com nome Vendedor !.", "Nome do Vendedor"},
        {"Valor Venda:", "0,00", "Entre com o Valor !.", "Valor Venda:"},
        {"Valor Venda:", "1.2.3", "Valor inválido em \"Valor Venda:\".", "Valor Venda:"},
        {"Nº Parcelas:", "0", "Entre com a quantidade de cheques a parcelar !.", "Nº Parcelas:"},
        {"Valor Parcela:", "", "Entre com o Valor da Parcela !.", "Nº Parcelas:"},
        {"Valor Parcela:", "0", "Valor da parcela  \"0\" !.", "Nº Parcelas:"},
        {"CPF/CNPJ:", "", "Entre com codigo !.", "CPF/CNPJ:"},
        {"Maximo", "2", "Nº Parcelas maior que o maximo permitido!.", "Maximo"},
        {"Nº Banco/ Cobrador", "3A1", "Valor inválido em \"Nº Banco/ Cobrador\".", "Nº Banco/ Cobrador"},
        {"Número Cheque:", "85x", "Valor inválido em \"Número Cheque:\".", "Número Cheque:"},
        {"Conta Desde:", "32/01/2020", "Data inválida em \"Conta Desde:\".", "Conta Desde:"},
    };
    const int codigo = entrada();
    for (const Caso& k : casos) {
        f("Nome do Vendedor")->setText(QStringLiteral("VENDEDOR"));
        f("Valor Venda:")->setText(QStringLiteral("100,00"));
        f("Nº Parcelas:")->setText(QStringLiteral("3"));
        f("Valor Parcela:")->setText(QStringLiteral("33,33 "));
        f("Maximo")->setText(QStringLiteral("12"));
        f("Nº Banco/ Cobrador")->setText(QStringLiteral("341"));
        f("Número Cheque:")->setText(QStringLiteral("850200"));
        f("Conta Desde:")->setText(QStringLiteral("01/02/2020"));
        // After the empty-CPF case the field is left empty, so the CPF is restored from the
        // invoice's payment data.
        const QString cpf = f("CPF/CNPJ:")->text().isEmpty() ? nota.dadosPagamento()->cpfCnpj : f("CPF/CNPJ:")->text();
        f("CPF/CNPJ:")->setText(cpf);
        // Only after every field is valid again is the field under test spoiled.
        f(k.campo)->setText(QString::fromUtf8(k.texto));
        msgs.shown.clear();
        tecla(Qt::Key_F3);
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(k.mensagem)}) << k.campo << " = " << k.texto;
        EXPECT_EQ(QApplication::focusWidget(), f(k.foco)) << k.campo;
    }
    // Every case stopped before the dialogs, and no header was stored.
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(cabecalhos(codigo), 0);
}

// A "No" to the confirmation and a dialog cancelled at the second cheque both store nothing; the
// test then does a full save, uses the browse buttons, and checks that F1 makes those buttons
// leave the fields alone.
TEST_F(TelaCheque, ThreeChequesShareOneNumberAndRecordTheInvoicePaymentNoAndCancelLeaveNothing) {
    // No to the confirmation, then a dialog cancelled at the second cheque.
    int codigo = entrada();
    msgs.answers = {false};
    tecla(Qt::Key_F3);
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Confirma lançamento de Cheque?"), QStringLiteral("Venda Cancelada .")}));
    EXPECT_EQ(cabecalhos(codigo), 0);
    codigo = entrada();
    cancelarNo = true;
    msgs.shown.clear();
    tecla(Qt::Key_F3);
    // No confirmation was shown, so on this screen the due-date dialogs come before it, and the
    // cancel at the second dialog ends the save.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Venda Cancelada .")});
    EXPECT_EQ(cabecalhos(codigo), 0);
    EXPECT_EQ(cheques(codigo), 0);
    EXPECT_EQ(nota.parcelasGravadas(), -1);

    cancelarNo = false;
    codigo = entrada();
    // Sets the cheque type, which is recorded on the invoice as "Pre 3 /3".
    tela->TipoCheque()->setEditText(QStringLiteral("Pre"));
    msgs.answers = {true};
    msgs.shown.clear();
    tecla(Qt::Key_F3);
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Lançamento efetuado com sucesso!!"));
    const db::RecordSet rs = c.query(QStringLiteral("select QUANTCHEQUE, NUM_CHEQUE, VALOR_CHEQUE, DATA_DEPOSITO, "
                                                    "NOME_BANCO, CODIGO_BANCO from GERACHEQUE where CODIGOCOMPRA = :C "
                                                    "order by CODIGO_GERA"),
                                     {{"C", codigo}});
    ASSERT_EQ(rs.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rs.value(i, 0).toString().trimmed(), QStringLiteral("%1 /3").arg(i + 1));
        EXPECT_EQ(rs.value(i, 1).toInt(), 850200);
        // Each cheque keeps the offered 33,33, so the three add up to 99,99, while the header
        // below keeps the full 100,00.
        EXPECT_EQ(rs.value(i, 2).toDecimal(2), dec("33.33"));
        // These are the stub's due dates: 10 Jan, 10 Feb and 10 Mar 2027.
        EXPECT_EQ(rs.value(i, 3).toDate(), QDate(2027, 1, 10).addMonths(i));
        EXPECT_EQ(rs.value(i, 4).toString(), QStringLiteral("BANCO RIO CLARO"));
    }
    const db::Row h = c.queryRow(QStringLiteral("select NUMBANCO, NUMCHEQUE, VALOR from CHEQUE where CODIGOCOMPRA = :C"),
                                 {{"C", codigo}});
    EXPECT_EQ(h.value("NUMBANCO").toInt(), 341);
    EXPECT_EQ(h.value("VALOR").toDecimal(2), dec("100.00"));
    EXPECT_EQ(nota.tipoGravado(), QStringLiteral("Pre 3 /3"));
    EXPECT_EQ(nota.parcelasGravadas(), 3);
    msgs.shown.clear();
    tecla(Qt::Key_F3);  // disabled after the save
    EXPECT_TRUE(msgs.shown.isEmpty());

    // The navigation buttons browse the stored headers, the new one last.
    tela->botao(">|")->click();
    EXPECT_EQ(f("Codigo:")->text(), QString::number(codigo));
    EXPECT_EQ(f("Valor Venda:")->text(), QStringLiteral("100,00"));
    tela->botao("|<")->click();
    EXPECT_EQ(f("Codigo:")->text(), QStringLiteral("9002"));
    EXPECT_EQ(f("Nome Banco:")->text(), QStringLiteral("BANCO RIO CLARO"));
    tela->botao("<")->click();
    EXPECT_EQ(f("Codigo:")->text(), QStringLiteral("9002"));
    // During an entry they leave its fields alone.
    tecla(Qt::Key_F1);
    // The new entry's code is kept to check that "|<" did not load the first header over it.
    const QString novo = f("Codigo:")->text();
    tela->botao("|<")->click();
    EXPECT_EQ(f("Codigo:")->text(), novo);
}

// An unknown bank code leaves the name empty; the save then fails in the store with a message
// naming NOMEBANCO, and it must roll back.
TEST_F(TelaCheque, AnUnknownBankLeavesTheNameEmptyAndTheRequiredNameStopsTheSaveWithNothingStored) {
    const int codigo = entrada();
    digitar(f("Nº Banco/ Cobrador"), QStringLiteral("777"));
    enter(f("Nº Banco/ Cobrador"));
    EXPECT_EQ(f("Nome Banco:")->text(), QString());
    // "Yes" to the confirmation, so the save reaches the store.
    msgs.answers = {true};
    msgs.shown.clear();
    tecla(Qt::Key_F3);
    ASSERT_FALSE(msgs.shown.isEmpty());
    // The message is the save's own text, a newline, and the store's error.
    EXPECT_TRUE(msgs.shown.last().startsWith(QStringLiteral("Erro ao gerar lista de cheques!!\n")))
        << msgs.shown.last().toStdString();
    EXPECT_TRUE(msgs.shown.last().contains(QStringLiteral("NOMEBANCO"))) << msgs.shown.last().toStdString();
    EXPECT_EQ(cabecalhos(codigo), 0);
    EXPECT_EQ(cheques(codigo), 0);
    EXPECT_EQ(nota.parcelasGravadas(), -1);
    EXPECT_FALSE(c.inTransaction());
    // F1 is enabled again, so a new entry can start after the failure.
    EXPECT_TRUE(tela->botao("Inserir F1")->isEnabled());
}

// On the listing page a customer's cheques can be corrected and written off; a write-off needs
// both the right and the matching phrase.
TEST_F(TelaCheque, ListingCorrectionAndWriteOffWithTheRightAndThePhrase) {
    // Page index 1 holds the search and the listing.
    tela->Paginas()->setCurrentIndex(1);
    digitar(f("Pesq CPF/CNPJ:"), QStringLiteral("17.418.254/0001-27"));
    enter(f("Pesq CPF/CNPJ:"));
    ASSERT_EQ(tela->Cheques().recordCount(), 2);
    // Row 1 is the customer's second cheque, "2 /2"; its key CODIGO_GERA identifies the row in the
    // checks below.
    tela->Grade()->irPara(1);
    EXPECT_EQ(f("A:Quant Parcela:")->text(), QStringLiteral("2 /2"));
    const int chave = tela->Cheques().value(1, QStringLiteral("CODIGO_GERA")).toInt();

    // A zero value is refused before any question is asked.
    f("A:Valor Cheque:")->setText(QStringLiteral("0,00"));
    msgs.shown.clear();
    tela->botao("Altera")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Entre com Valor do Cheque!.")});
    f("A:Valor Cheque:")->setText(QStringLiteral("260,00"));
    // With "Yes", the new value and the session's user are stored.
    msgs.answers = {true};
    msgs.shown.clear();
    tela->botao("Altera")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma Atualiza")});
    const db::Row r = c.queryRow(QStringLiteral("select VALOR_CHEQUE, USUARIO from GERACHEQUE where CODIGO_GERA = :C"),
                                 {{"C", chave}});
    EXPECT_EQ(r.value("VALOR_CHEQUE").toDecimal(2), dec("260.00"));
    EXPECT_EQ(r.value("USUARIO").toString(), QStringLiteral("GERENTE"));

    // One session lacks the right and the other lacks the matching phrase; each is refused with
    // the same message and asked nothing.
    for (auto [direito, frase] : {std::pair{false, true}, std::pair{true, false}}) {
        ui::Session::definirAtual(sessao(direito, frase));
        msgs.shown.clear();
        tela->botao("Exclui")->click();
        EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Não autorizado para exclusão!.")});
    }
    ui::Session::definirAtual(sessao(true, true));
    // Row 1 is selected again before the write-off.
    tela->Grade()->irPara(1);
    msgs.answers = {true};
    msgs.shown.clear();
    tela->botao("Exclui")->click();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma Exclusão")});
    const db::Row b = c.queryRow(QStringLiteral("select DATA_BAIXA, USUARIO_BAIXA, BAIXACHEQUE from GERACHEQUE "
                                                "where CODIGO_GERA = :C"),
                                 {{"C", chave}});
    // The write-off stamps the fixed day and the user, but BAIXACHEQUE keeps "N".
    EXPECT_EQ(b.value("DATA_BAIXA").toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(b.value("USUARIO_BAIXA").toString(), QStringLiteral("GERENTE"));
    EXPECT_EQ(b.value("BAIXACHEQUE").toString(), QStringLiteral("N"));

    // A quote mark in the search is treated as text to look for, so nothing is found.
    digitar(f("Pesq CPF/CNPJ:"), QStringLiteral("17418254000127' or 'a'='a"));
    msgs.shown.clear();
    enter(f("Pesq CPF/CNPJ:"));
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhum registro foi encontrado")});
}

// The bank search and the account-type list hand a pick to a duplicata screen only while one is
// open.
TEST_F(TelaCheque, BankSearchAndAccountTypesHandTheirPickOnlyToAnOpenDuplicataScreen) {
    // Without the duplicata screen a pick changes nothing.
    TForm_PBanco banco(c);
    banco.show();
    banco.E_Nome()->setText(QStringLiteral("BANCO RIO CLARO"));
    enter(banco.E_Nome());
    ASSERT_EQ(banco.Bancos().recordCount(), 1);
    // A quoted name is treated as text and finds nothing.
    banco.E_Nome()->setText(QStringLiteral("BANCO' or '1'='1"));
    enter(banco.E_Nome());
    EXPECT_EQ(banco.Bancos().recordCount(), 0);
    banco.E_Codigo()->setText(QStringLiteral("341"));
    enter(banco.E_Codigo());
    // After the search by code, row 0 is bank 341.
    banco.DBGrid1()->irPara(0);
    banco.Escolher();
    // With no duplicata screen open, Escolher leaves the search window open and changes nothing.
    EXPECT_TRUE(banco.isVisible());

    // Building a duplicata screen makes it the one aberta() returns; Escolher then writes 341 into
    // its bank field and hides the search.
    TForm_Duplicata2 dp(c, &nota);
    ASSERT_EQ(TForm_Duplicata2::aberta(), &dp);
    banco.Escolher();
    EXPECT_EQ(dp.campo(QStringLiteral("Nº Banco/ Cobrador"))->text(), QStringLiteral("341"));
    EXPECT_FALSE(banco.isVisible());

    TForm_Plano_R plano(c);
    plano.show();
    // The demo store has four account types.
    EXPECT_EQ(plano.Planos().recordCount(), 4);
    plano.campo(QStringLiteral("Descrição F4:"))->setText(QStringLiteral("SERVICOS"));
    enter(plano.campo(QStringLiteral("Descrição F4:")));
    ASSERT_EQ(plano.Planos().recordCount(), 1);
    QTest::keyClick(plano.DBGrid1(), Qt::Key_A);  // a character key in the grid picks the row
    // The pick goes to the open duplicata screen built above.
    EXPECT_EQ(dp.campo(QStringLiteral("Plano Conta"))->text(), QStringLiteral("1.02"));
    EXPECT_EQ(dp.campo(QStringLiteral("Descrição do PLano"))->text(), QStringLiteral("SERVICOS DE OFICINA"));

    // A new account type, saved by F9 in one transaction.
    TForm_Plano_R novo(c);
    novo.show();
    // F1 starts a new account type, and F9 saves it.
    QTest::keyClick(&novo, Qt::Key_F1);
    novo.campo(QStringLiteral("Codigo Conta"))->setText(QStringLiteral("2.01"));
    novo.campo(QStringLiteral("Descrição:"))->setText(QStringLiteral("ALUGUEL"));
    QTest::keyClick(&novo, Qt::Key_F9);
    EXPECT_FALSE(novo.editando());
    // The new type brings the count to five.
    EXPECT_EQ(novo.Planos().recordCount(), 5);
    // The same code again fails with the save's message and stays in editing.
    QTest::keyClick(&novo, Qt::Key_F1);
    novo.campo(QStringLiteral("Codigo Conta"))->setText(QStringLiteral("2.01"));
    msgs.shown.clear();
    QTest::keyClick(&novo, Qt::Key_F9);
    // Exactly one message is shown, beginning with the save's own text; the form stays in editing
    // and no transaction remains open.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].startsWith(QStringLiteral("Erro na Gravação.")));
    EXPECT_TRUE(novo.editando());
    EXPECT_FALSE(c.inTransaction());
}

}  // namespace
