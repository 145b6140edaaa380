/*
 * Drives the login screen with simulated keys and clicks against a copy of the demo store. A
 * scripted recorder captures every message box, and the test checks what each pair of name and
 * password leads to: a message, a session handed to the on-enter callback, or a database that was
 * never queried. Each test gets its own store, workstation settings, data module and login window
 * from the fixture. A second fixture builds the main window from the session that was handed over.
 * A timer-driven robot answers the security phrase dialog, and the tests check how many tries were
 * made, the password label and whether the user ends up blocked.
 */
#include "db/DataModule.h"
#include "app/LoginForm.h"
#include "app/MainWindow.h"
#include "app/PhraseDialog.h"
#include "ui/Session.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orvia;
using namespace orvia::app;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

// A workstation whose connection settings point at a copy of the demo store.
class LoginTest : public ::testing::Test {
protected:
    // The callbacks are set before the window is shown, so any login or close the test reaches is
    // recorded in sessao or fechou.
    void SetUp() override {
        login = std::make_unique<TForm_Login>(dm);
        login->setAoEntrar([this](const Session& s) { sessao = s; });
        login->setAoFechar([this] { fechou = true; });
        login->show();
    }
    // Hands the clock an empty value after each test, so the fixed time that one test sets is not
    // left in place for the next.
    void TearDown() override {
        clock::setFixedNow({});
    }
    // Enter is pressed after each field, as a user would. The Enter in the password is what the
    // tests rely on to start the check, so one call makes one full attempt.
    void digitar(const QString& usuario, const QString& senha) {
        QTest::keyClicks(login->E_Usuario(), usuario);
        QTest::keyClick(login->E_Usuario(), Qt::Key_Return);
        QTest::keyClicks(login->E_Senha(), senha);
        QTest::keyClick(login->E_Senha(), Qt::Key_Return);
    }

    // Members are built in declaration order. The store must exist before the workstation reads
    // its database path, and the message recorder must exist before the data module and the
    // window.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    TDM dm;
    std::unique_ptr<TForm_Login> login;
    // Stays empty unless the on-enter callback ran, so it tells a login apart from a refusal.
    std::optional<Session> sessao;
    bool fechou = false;
};

TEST_F(LoginTest, ChecksComeBeforeAnyQuery) {
    struct Caso {
        const char* usuario;
        const char* senha;
        const char* mensagem;
        bool focoNoUsuario;
    };
    const Caso casos[] = {
        {"", "1234", "Entre com nome de Usuário.", true},
        {"VENDEDOR", "", "Digite a senha.", false},
    };
    // Fields and captured messages are cleared on every round, so one case's text cannot leak into
    // the next case's expectations.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        login->E_Usuario()->clear();
        login->E_Senha()->clear();
        msgs.shown.clear();
        digitar(QString::fromUtf8(c.usuario), QString::fromUtf8(c.senha));
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(c.mensagem)});
        // Only the empty-name case must put focus back on the user field. The empty-password case
        // must not.
        EXPECT_EQ(login->focusWidget() == login->E_Usuario(), c.focoNoUsuario);
        // Both checks have to run before anything is sent, so the data module must still be
        // unconnected.
        EXPECT_FALSE(dm.conectado()) << "no query may run";
        EXPECT_FALSE(sessao);
    }
}

TEST_F(LoginTest, WrongPairsKeepTheScreenAsItWas) {
    // A wrong password, a one-character password (empty code, still sent) and an unknown user.
    const std::pair<const char*, const char*> casos[] = {{"VENDEDOR", "4321"}, {"VENDEDOR", "7"}, {"NINGUEM", "1234"}};
    for (const auto& [usuario, senha] : casos) {
        SCOPED_TRACE(senha);
        login->E_Usuario()->clear();
        login->E_Senha()->clear();
        msgs.shown.clear();
        digitar(QString::fromLatin1(usuario), QString::fromLatin1(senha));
        EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Usuário e Senha nao conferem!.")});
        EXPECT_EQ(login->focusWidget(), login->E_Usuario());
        // The refused password stays in its field, and focus returns to the user field.
        EXPECT_EQ(login->E_Senha()->text(), QString::fromLatin1(senha));
        // Unlike the empty-field checks, these pairs reached the database, so the connection is
        // open.
        EXPECT_TRUE(dm.conectado());
        EXPECT_FALSE(sessao);
    }
}

TEST_F(LoginTest, PasswordThatIsNotANumberFails) {
    digitar(QStringLiteral("VENDEDOR"), QStringLiteral("12a4"));
    // A password that is not a number ends in the generic error rather than the mismatch message.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro ao tentar exibir o formulário de Log!!")});
    EXPECT_FALSE(sessao);
}

TEST_F(LoginTest, SuccessOpensTheMainWindowWithWhoIsConnected) {
    clock::setFixedNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    digitar(QStringLiteral("vendedor"), QStringLiteral("1234"));  // typed in lower case, sent in upper case
    ASSERT_TRUE(sessao) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(msgs.shown.isEmpty());
    // The lower-case name typed by the user is shown back in upper case once the login succeeds.
    EXPECT_EQ(login->E_Usuario()->text(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(sessao->usuario, QStringLiteral("VENDEDOR"));
    EXPECT_EQ(sessao->loja, QStringLiteral("002"));
    // permite takes a right's number. VENDEDOR has right 44 but not 150; GERENTE, below, has 150.
    EXPECT_TRUE(sessao->permite(44));
    EXPECT_FALSE(sessao->permite(150));
    EXPECT_EQ(sessao->FRASE_SECRETA, QStringLiteral("balcao forte"));

    // A copy is changed so that the local IP appears in the status bar text without touching the
    // recorded session.
    Session s = *sessao;
    s.IP_LOCAL = QStringLiteral("10.0.0.7");
    TForm_Principal principal(dm, s);
    ASSERT_TRUE(principal.Mostrar());
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("DAV Pedido/Orçamento "));
    // "Today" is the server's date.
    EXPECT_EQ(principal.StatusBar()->currentMessage(),
              QStringLiteral("IP 10.0.0.7   Usuário Conectado:  VENDEDOR     Loja: 002    Data: ") +
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' '));
    // Showing the main window makes its session the one returned by Session::atual().
    EXPECT_EQ(ui::Session::atual().usuario, QStringLiteral("VENDEDOR"));
}

TEST_F(LoginTest, ClickOnThePictureAlsoLogsIn) {
    QTest::keyClicks(login->E_Usuario(), QStringLiteral("GERENTE"));
    QTest::keyClicks(login->E_Senha(), QStringLiteral("9876"));
    // No Enter is pressed here. The click on the picture starts the same check.
    QTest::mouseClick(login->Imagem(), Qt::LeftButton);
    ASSERT_TRUE(sessao);
    EXPECT_EQ(sessao->loja, QStringLiteral("001"));
    EXPECT_TRUE(sessao->permite(150));
}

TEST_F(LoginTest, UnreachableDatabaseLeavesTheLoginUsable) {
    // Nothing listens on port 1 of the local host, so the connection fails and the generic error
    // is shown.
    work.apontarBanco(QStringLiteral("127.0.0.1/1:") + work.filePath(QStringLiteral("nao-existe.fdb")));  // nobody listens there
    digitar(QStringLiteral("VENDEDOR"), QStringLiteral("1234"));
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro ao tentar exibir o formulário de Log!!")});
    EXPECT_FALSE(sessao);
    // Once the settings point at the store again, the same screen logs in.
    work.apontarBanco(store.databasePath());
    // The fields still hold the failed attempt's text, so a single Enter in the password retries
    // with the same pair.
    QTest::keyClick(login->E_Senha(), Qt::Key_Return);
    EXPECT_TRUE(sessao);
}

TEST_F(LoginTest, SairClosesTheLoginScreen) {
    QTest::mouseClick(login->SpSair(), Qt::LeftButton);
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(fechou);
}

// ---- security phrase ---------------------------------------------------------------------

// Answers the phrase dialog each time it opens: types the next phrase and presses Enter,
// or presses Esc for an empty optional.
class PhraseRobot : public QObject {
public:
    // Polls every 5 ms. A modal phrase dialog runs its own event loop, and the timer fires inside
    // it, so the robot can answer while SpPasswordClick has not returned.
    explicit PhraseRobot(std::deque<std::optional<QString>> answers) : answers_(std::move(answers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }
    int opened = 0;

private:
    void tick() {
        // Only the active modal widget is looked at, and anything that is not a phrase dialog is
        // ignored.
        auto* dialog = qobject_cast<TForm_Frase*>(QApplication::activeModalWidget());
        // Each round's dialog may live at the same address: mark the ones already answered.
        if (!dialog || dialog->property("respondido").toBool()) return;
        dialog->setProperty("respondido", true);
        ++opened;
        // With no answers left, Escape is pressed, so a round never waits on a dialog forever.
        if (answers_.empty()) {
            QTest::keyClick(dialog->E_Frase(), Qt::Key_Escape);
            return;
        }
        const auto answer = answers_.front();
        answers_.pop_front();
        if (!answer) {
            QTest::keyClick(dialog->E_Frase(), Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(dialog->E_Frase(), *answer);
        QTest::keyClick(dialog->E_Frase(), Qt::Key_Return);
    }
    std::deque<std::optional<QString>> answers_;
    QTimer timer_;
};

class PhraseTest : public LoginTest {
protected:
    // Logs in through the screen, then opens the main window with that session. If the login
    // failed, an empty Session is used, so the failed expectation is reported instead of a crash.
    std::unique_ptr<TForm_Principal> entrar(const char* usuario, const char* senha) {
        digitar(QString::fromLatin1(usuario), QString::fromLatin1(senha));
        EXPECT_TRUE(sessao);
        auto p = std::make_unique<TForm_Principal>(dm, sessao.value_or(Session{}));
        // Records whether the window asked the program to end.
        p->setEncerrar([this] { encerrado = true; });
        p->Mostrar();
        return p;
    }
    // Counts as blocked when the access query with VENDEDOR's stored code no longer succeeds.
    bool bloqueado() { return !dm.abrirAcesso(QStringLiteral("VENDEDOR"), QStringLiteral("1023525")); }
    bool encerrado = false;
};

TEST_F(PhraseTest, FiveWrongThenRightUnlocks) {
    auto principal = entrar("VENDEDOR", "1234");
    EXPECT_TRUE(principal->LbPassword()->isHidden());
    // Five wrong answers, then the right one: the round opens six dialogs, and the sixth unlocks.
    std::deque<std::optional<QString>> respostas(5, QStringLiteral("errada"));
    respostas.push_back(QStringLiteral("BALCAO FORTE"));  // the field turns it into lower case
    PhraseRobot robot(respostas);
    principal->SpPasswordClick();
    EXPECT_EQ(robot.opened, 6);
    EXPECT_FALSE(principal->LbPassword()->isHidden());
    EXPECT_EQ(principal->LbPassword()->text(), QStringLiteral("Password Ativo"));
    EXPECT_TRUE(principal->sessao().fraseConfirmada());
    EXPECT_FALSE(encerrado);
    EXPECT_FALSE(bloqueado());
}

TEST_F(PhraseTest, SixWrongBlockTheUserAndEndTheProgram) {
    auto principal = entrar("VENDEDOR", "1234");
    // Six wrong answers use up every try, which leads to one message, a call to the end callback
    // and a user who is refused afterwards.
    PhraseRobot robot(std::deque<std::optional<QString>>(6, QStringLiteral("errada")));
    principal->SpPasswordClick();
    EXPECT_EQ(robot.opened, 6);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Numero de Tentativas esgotado!Seu Acesso foi Bloqueado...")});
    EXPECT_TRUE(encerrado);
    EXPECT_TRUE(bloqueado());
}

TEST_F(PhraseTest, CancelCountsAsWrongAndEndsTheRound) {
    auto principal = entrar("VENDEDOR", "1234");
    {
        PhraseRobot robot({QStringLiteral("errada"), std::nullopt});
        principal->SpPasswordClick();
        EXPECT_EQ(robot.opened, 2);
    }
    // After one wrong answer and a cancel, the session fields are checked as the round leaves
    // them. The label stays hidden and the program keeps running.
    EXPECT_EQ(principal->sessao().W, 2);
    EXPECT_EQ(principal->sessao().Pass_word, QStringLiteral("S"));
    EXPECT_TRUE(principal->sessao().FRASE_CERTA.isEmpty());
    EXPECT_TRUE(principal->LbPassword()->isHidden());
    EXPECT_FALSE(encerrado);
    // A new round starts counting again.
    PhraseRobot robot({QStringLiteral("balcao forte")});
    principal->SpPasswordClick();
    EXPECT_FALSE(principal->LbPassword()->isHidden());
}

TEST_F(PhraseTest, UserWithoutPhraseCanNeverUnlock) {
    auto principal = entrar("CAIXA", "5555");
    // An empty answer, any text and a cancel are tried in turn, and none of them unlocks for
    // CAIXA.
    PhraseRobot robot({QString(), QStringLiteral("qualquer"), std::nullopt});
    principal->SpPasswordClick();
    EXPECT_TRUE(principal->LbPassword()->isHidden());
    EXPECT_FALSE(principal->sessao().fraseConfirmada());
}

}  // namespace
