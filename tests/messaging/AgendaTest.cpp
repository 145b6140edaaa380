// The agenda on the demo store: each user's own rows only, changes by key even between identical rows,
// two-digit years, the field order and the failures.
#include "db/DataModule.h"
#include "messaging/TForm_Agenda.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace orvia;
using namespace orvia::messaging;
using orvia::ui::Session;

namespace {

// The fixture gives each test a temporary store, a workstation on that store's database, scripted
// answers to message boxes and a data module registered as the current one. Every test starts as
// user VENDEDOR with the three rows that SetUp inserts.
class Agenda : public ::testing::Test {
protected:
    void SetUp() override {
        // The data module is registered before the inserts below because con() reaches the
        // database through dm.
        db::TDM::setInstance(&dm);
        entrar(QStringLiteral("VENDEDOR"));
        const QString ins = QStringLiteral("insert into AGENDA (NOME, SOBRENOME, OBS, DATA, USUARIO) "
                                           "values ('IGUAL', 'GÊMEO', 'mesma linha', '2026-05-10', :U)");
        // The two VENDEDOR rows are equal in every inserted column, so only a column the store
        // fills itself, such as the ID read later, can tell them apart. The third row gives
        // GERENTE an identical twin that the form must never show or touch.
        for (const char* u : {"VENDEDOR", "VENDEDOR", "GERENTE"}) con().execute(ins, {{QStringLiteral("U"), u}});
    }
    void TearDown() override {
        // The module is unregistered before dm is destroyed, and the session is reset to a default
        // one so that no later test inherits a logged-in user.
        db::TDM::setInstance(nullptr);
        Session::definirAtual(Session{});
    }
    void entrar(const QString& usuario) {
        Session s;
        s.usuario = usuario;
        Session::definirAtual(s);
    }
    db::Connection& con() { return dm.conexao(); }
    // The condition is pasted into the SQL text as given, and the count comes back through the
    // alias N.
    int contar(const QString& where) {
        return con().queryRow(QStringLiteral("select count(*) N from AGENDA where ") + where).value(QStringLiteral("N")).toInt();
    }

    // store is declared before work because members are built in declaration order and work needs
    // store's database path.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
};

TEST_F(Agenda, IdenticalRowsOfTwoUsersAreChangedAndDeletedOneByOne) {
    TForm_Agenda tela(con());
    tela.show();
    db::RecordSet& rs = tela.dados();
    // The form's record set must hold exactly the rows the database has for the logged-in user,
    // with none of GERENTE's.
    const int meus = contar(QStringLiteral("USUARIO = 'VENDEDOR'"));
    ASSERT_EQ(rs.recordCount(), meus);
    for (int r = 0; r < rs.recordCount(); ++r)
        EXPECT_EQ(rs.value(r, QStringLiteral("USUARIO")).toString(), QStringLiteral("VENDEDOR"));

    // The name search sees only this user's rows, whoever else has the same name.
    tela.Edit1()->setText(QStringLiteral("igual"));
    // Enter in the name box runs the search. The lowercase "igual" still finds both VENDEDOR rows
    // and leaves GERENTE's out, which gives a count of 2.
    QTest::keyClick(tela.Edit1(), Qt::Key_Return);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(tela.LbContagem()->text(), QStringLiteral("2"));

    // Change the second of the two identical rows: only it changes.
    rs.setCurrentRow(1);
    // The ID is read before editing so that the saved row can later be found by its key rather
    // than by its contents.
    const int id = rs.fieldValue(QStringLiteral("ID")).toInt();
    // In edit mode, insert is disabled and save is enabled until the edit ends.
    tela.botao(QStringLiteral("Spalterar"))->click();
    EXPECT_FALSE(tela.botao(QStringLiteral("Spinserir"))->isEnabled());
    EXPECT_TRUE(tela.botao(QStringLiteral("SpSalvar"))->isEnabled());
    tela.E_Obs()->setPlainText(QStringLiteral("só esta"));
    // A two-digit year is read as this century, so "07/08/29" becomes 7 August 2029, as checked
    // below by ID.
    tela.campo(QStringLiteral("DATA"))->setText(QStringLiteral("07/08/29"));
    ASSERT_TRUE(tela.Salvar());
    // Only one row carries the new note, even though its twin matched it column for column before
    // the change.
    EXPECT_EQ(contar(QStringLiteral("OBS = 'só esta'")), 1);
    EXPECT_EQ(con().queryRow(QStringLiteral("select DATA, USUARIO from AGENDA where ID = :I"), {{QStringLiteral("I"), id}})
                  .value(QStringLiteral("DATA")).toDate(),
              QDate(2029, 8, 7));
    EXPECT_EQ(contar(QStringLiteral("NOME = 'IGUAL' and OBS = 'mesma linha'")), 2);  // the other one and GERENTE's

    // Delete one of them: GERENTE's identical row stays.
    msgs.answers = {true};
    rs.setCurrentRow(0);
    tela.botao(QStringLiteral("Spexcluir"))->click();
    // One VENDEDOR row is left and GERENTE's twin is untouched, so the delete hit a single row by
    // its key.
    EXPECT_EQ(contar(QStringLiteral("NOME = 'IGUAL' and USUARIO = 'VENDEDOR'")), 1);
    EXPECT_EQ(contar(QStringLiteral("NOME = 'IGUAL' and USUARIO = 'GERENTE'")), 1);
    EXPECT_TRUE(tela.botao(QStringLiteral("Spinserir"))->isEnabled());

    // "No" keeps the row; a row gone from the database meanwhile shows the failure and leaves the bar disabled.
    msgs.answers = {false};
    tela.botao(QStringLiteral("Spexcluir"))->click();
    // A "no" answer leaves the row in place and reports the cancellation.
    EXPECT_EQ(msgs.last(), QStringLiteral("Exclusão Cancelada ."));
    // The rows are removed behind the form's back, so the next confirmed delete finds nothing left
    // to delete.
    con().execute(QStringLiteral("delete from AGENDA where NOME = 'IGUAL' and USUARIO = 'VENDEDOR'"));
    msgs.answers = {true};
    tela.botao(QStringLiteral("Spexcluir"))->click();
    // After the failed delete, the error is shown and all five bar buttons stay disabled.
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro na Exclusão.")));
    for (const char* b : {"Spinserir", "Spalterar", "SpSalvar", "Spcancelar", "Spexcluir"})
        EXPECT_FALSE(tela.botao(QString::fromLatin1(b))->isEnabled()) << b;
    // Hiding and showing the form again brings the button bar back.
    tela.hide();
    tela.show();
    EXPECT_TRUE(tela.botao(QStringLiteral("Spinserir"))->isEnabled());
}

TEST_F(Agenda, AUserWithoutRowsAddsOneByTheKeyboard) {
    // The user is changed before the form is built, so the form loads CAIXA's rows.
    entrar(QStringLiteral("CAIXA"));
    // Any CAIXA rows the store may hold are cleared, so the user starts with none.
    con().execute(QStringLiteral("delete from AGENDA where USUARIO = 'CAIXA'"));
    TForm_Agenda tela(con());
    tela.show();
    EXPECT_EQ(tela.dados().recordCount(), 0);
    tela.botao(QStringLiteral("Spinserir"))->click();
    tela.campo(QStringLiteral("NOME"))->setText(QStringLiteral("JOÃO"));
    tela.campo(QStringLiteral("DATA"))->setText(QStringLiteral("31/12/30"));
    // Enter in RAMAL moves focus to CELULAR and does not save.
    tela.campo(QStringLiteral("RAMAL"))->setFocus();
    QTest::keyClick(tela.campo(QStringLiteral("RAMAL")), Qt::Key_Return);
    EXPECT_EQ(tela.focusWidget(), tela.campo(QStringLiteral("CELULAR")));
    tela.E_Obs()->setPlainText(QStringLiteral("primeira visita"));
    tela.E_Obs()->setFocus();
    QTest::keyClick(tela.E_Obs(), Qt::Key_Return);  // Enter in the note saves
    // CAIXA has exactly one row at this point, so a single-row query is enough.
    const db::Row r = con().queryRow(QStringLiteral("select NOME, DATA, OBS, ID from AGENDA where USUARIO = 'CAIXA'"));
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), QStringLiteral("JOÃO"));
    EXPECT_EQ(r.value(QStringLiteral("DATA")).toDate(), QDate(2030, 12, 31));
    EXPECT_EQ(r.value(QStringLiteral("OBS")).toString(), QStringLiteral("primeira visita"));
    // The ID was never typed, so a non-null value means the store filled it on insert.
    EXPECT_FALSE(r.value(QStringLiteral("ID")).isNull());
    EXPECT_TRUE(tela.botao(QStringLiteral("Spinserir"))->isEnabled());

    // Nothing in a date range says so.
    tela.DataInicial()->setDate(QDate(2001, 1, 1));
    tela.DataFinal()->setDate(QDate(2001, 1, 2));
    // SpPesq3 runs the search between the two date boxes. Neither the fixture's rows nor the new
    // one falls in early 2001.
    tela.botao(QStringLiteral("SpPesq3"))->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro encontrado!"));
}

// dataAgenda maps every two-digit year to 2000 plus that year, so 99 becomes 2099 rather than
// 1999. A four-digit year is kept as written. An impossible day such as 31 February and the blank
// mask both give an invalid QDate.
TEST(AgendaData, TwoDigitYearsAreThisCentury) {
    EXPECT_EQ(dataAgenda(QStringLiteral("05/03/26")), QDate(2026, 3, 5));
    EXPECT_EQ(dataAgenda(QStringLiteral("05/03/99")), QDate(2099, 3, 5));
    EXPECT_EQ(dataAgenda(QStringLiteral("05/03/1999")), QDate(1999, 3, 5));
    EXPECT_FALSE(dataAgenda(QStringLiteral("31/02/26")).isValid());
    EXPECT_FALSE(dataAgenda(QStringLiteral("  /  /  ")).isValid());
}

}  // namespace
