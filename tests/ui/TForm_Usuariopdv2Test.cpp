// The release dialog on a copy of the demo store: typed checks, the counter's remote request and the badge.
#include "ui/TForm_Usuariopdv2.h"

#include "core/Credentials.h"
#include "db/DataModule.h"
#include "ui/ScreenHost.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orvia;
using orvia::db::TDM;
using orvia::ui::PedidoLiberacao;
using orvia::ui::ScreenHost;
using orvia::ui::Solicitante;
using orvia::ui::TForm_Usuariopdv2;

namespace {

// The request id that the counter dialog records; the queries below look up `GERENTE_SH` by it.
const QString kIdSenha = QStringLiteral("S0000042");
const QString kCliente = QStringLiteral("31874592691");

// One hour in milliseconds, used as a timer interval so no timer fires during a test.
constexpr int kNunca = 3600 * 1000;

// A counter request for 150.00. The seller name has surrounding spaces, and the recorded row is
// read back trimmed as "VENDEDOR".
PedidoLiberacao pedidoBalcao() {
    PedidoLiberacao p;
    p.quem = Solicitante::Balcao;
    p.vendedor = QStringLiteral(" VENDEDOR ");
    p.valor = Decimal(15000, 2);
    p.cpfCnpj = kCliente;
    p.nome = QStringLiteral("JOSE CARLOS PEREIRA");
    p.motivo = QStringLiteral("Crédito Menor que o valor da compra");
    p.idSenha = kIdSenha;
    return p;
}

class LiberacaoTest : public ::testing::Test {
protected:
    // The dialog reaches the database through `TDM`, so it is pointed at this test's module on the
    // temporary store.
    void SetUp() override {
        TDM::setInstance(&dm);
        // Timers only run when a test asks for them; the others call the periodic slots themselves.
        TForm_Usuariopdv2::definirIntervalos({kNunca, kNunca, kNunca});
    }
    // The dialog is destroyed before the intervals are reset and the data module is detached,
    // because it may still use both.
    void TearDown() override {
        tela.reset();
        ScreenHost::instance().setRunner({});
        TForm_Usuariopdv2::definirIntervalos({});
        TDM::setInstance(nullptr);
    }
    // Assigning to the pointer destroys any earlier dialog first, so each call yields exactly one
    // live dialog.
    TForm_Usuariopdv2* abrir(const PedidoLiberacao& p) {
        tela = std::make_unique<TForm_Usuariopdv2>(p);
        tela->show();
        QApplication::setActiveWindow(tela.get());
        return tela.get();
    }
    QLineEdit* campo(const char* nome) const { return tela->findChild<QLineEdit*>(QString::fromLatin1(nome)); }
    // Types the user name, presses Return in the user field, and then types the password without
    // confirming it.
    void digitar(const QString& usuario, const QString& senha) {
        QTest::keyClicks(campo("E_Usuario"), usuario);
        QTest::keyClick(campo("E_Usuario"), Qt::Key_Return);
        QTest::keyClicks(campo("E_Senha"), senha);
    }
    db::Row pedidoGravado() {
        return dm.conexao().queryRow(QStringLiteral("select * from GERENTE_SH where ID_SENHA = :ID"),
                                     {{QStringLiteral("ID"), kIdSenha}});
    }
    // STATUS is "N" while the counter request is pending and "S" once the dialog has closed it.
    QString status() { return pedidoGravado().value(QStringLiteral("STATUS")).toString().trimmed(); }
    QString mostrados() const { return msgs.shown.join(QLatin1Char('|')); }

    // Members are built in declaration order: the store first, the workstation on its path, and
    // then the data module. The dialog, declared last, is destroyed first.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    TDM dm;
    std::unique_ptr<TForm_Usuariopdv2> tela;
};

TEST_F(LiberacaoTest, TypedNameAndPassword) {
    struct Caso {
        Solicitante quem;
        const char* usuario;
        const char* senha;
        // When this is null, the pair must release, and the result must name `liberadoPara`.
        const char* mensagem;  // nullptr: released for `liberadoPara`
        const char* liberadoPara;
    };
    const Caso casos[] = {
        {Solicitante::Balcao, "", "9876", "Entre com nome de Usuário.", nullptr},
        {Solicitante::Balcao, "GERENTE", "", "Digite a senha.", nullptr},
        {Solicitante::Balcao, "GERENTE", "1111", "Usuário e Senha nao conferem!.", nullptr},
        {Solicitante::Balcao, "NINGUEM", "9876", "Usuário e Senha nao conferem!.", nullptr},
        {Solicitante::Balcao, "GERENTE", "98a6", "Erro ao tentar exibir o formulário de Log!!", nullptr},
        // The counter needs the right to release; a valid user without it lifts nothing.
        {Solicitante::Balcao, "VENDEDOR", "1234", "Usuário não autorizado para liberar senha!!", nullptr},
        {Solicitante::Balcao, "gerente", "9876", nullptr, "GERENTE"},
        // The other screens decide for themselves what the user may release.
        {Solicitante::PesquisaCliente, "vendedor", "1234", nullptr, "VENDEDOR"},
        {Solicitante::Grafico, "VENDEDOR", "1234", nullptr, "VENDEDOR"},
    };
    for (const Caso& c : casos) {
        // Each failure is labelled with the user/password pair being tried.
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.senha);
        msgs.shown.clear();
        PedidoLiberacao p = pedidoBalcao();
        // The lower-case "gerente" row is expected to release as "GERENTE", so the name is matched
        // without regard to case.
        p.quem = c.quem;
        abrir(p);
        digitar(QString::fromUtf8(c.usuario), QString::fromUtf8(c.senha));
        QTest::keyClick(campo("E_Senha"), Qt::Key_Return);
        if (c.mensagem) {
            EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_TRUE(tela->isVisible());
            EXPECT_FALSE(tela->resultado().liberado);
            // Enter keeps what was typed so it can be corrected.
            EXPECT_EQ(campo("E_Senha")->text(), QString::fromUtf8(c.senha));
        } else {
            EXPECT_TRUE(msgs.shown.isEmpty()) << mostrados().toStdString();
            EXPECT_FALSE(tela->isVisible());
            EXPECT_TRUE(tela->resultado().liberado);
            EXPECT_EQ(tela->resultado().usuario, QString::fromLatin1(c.liberadoPara));
        }
        EXPECT_EQ(campo("E_Senha")->echoMode(), QLineEdit::Password);
        // Each case starts on a new dialog, so no typed text or remembered refusal carries over.
        tela.reset();
    }
}

TEST_F(LiberacaoTest, FourCharacterPasswordIsCheckedWithoutEnter) {
    PedidoLiberacao p = pedidoBalcao();
    p.quem = Solicitante::PesquisaCliente;
    abrir(p);
    digitar(QStringLiteral("GERENTE"), QStringLiteral("123"));
    // The timers never fire here, so the periodic check is called directly in place of a tick.
    tela->ConferirDigitado();
    EXPECT_TRUE(msgs.shown.isEmpty()) << "three characters are not a password yet";

    QTest::keyClicks(campo("E_Senha"), QStringLiteral("4"));
    tela->ConferirDigitado();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Usuário e Senha nao conferem!.")});
    EXPECT_TRUE(campo("E_Senha")->text().isEmpty()) << "a refused password by the timer is cleared";

    // The real timer, with the right password.
    TForm_Usuariopdv2::definirIntervalos({kNunca, 20, kNunca});
    msgs.shown.clear();
    abrir(p);
    digitar(QStringLiteral("GERENTE"), QStringLiteral("9876"));
    // Polls for up to 3 seconds while processing events, which lets the 20 ms timer fire and close
    // the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(!tela->isVisible(), 3000);
    EXPECT_TRUE(tela->resultado().liberado);
    EXPECT_EQ(tela->resultado().usuario, QStringLiteral("GERENTE"));
    EXPECT_TRUE(msgs.shown.isEmpty()) << mostrados().toStdString();
}

TEST_F(LiberacaoTest, RefusedPairIsNotTriedAgainUntilItChanges) {
    abrir(pedidoBalcao());
    digitar(QStringLiteral("VENDEDOR"), QStringLiteral("1234"));
    // Three checks of the same refused pair show only one message, because the refusal is
    // remembered.
    for (int i = 0; i < 3; ++i) tela->ConferirDigitado();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Usuário não autorizado para liberar senha!!")});

    // Changing the user name makes a new pair, which is checked again and releases.
    campo("E_Usuario")->clear();
    QTest::keyClicks(campo("E_Usuario"), QStringLiteral("GERENTE"));
    campo("E_Senha")->setText(QStringLiteral("9876"));
    tela->ConferirDigitado();
    EXPECT_TRUE(tela->resultado().liberado);
    EXPECT_EQ(tela->resultado().usuario, QStringLiteral("GERENTE"));
}

TEST_F(LiberacaoTest, CounterRequestIsRecordedOnShowAndClosedOnExit) {
    abrir(pedidoBalcao());
    // The counter request must already be recorded, with STATUS "N", as soon as the dialog is
    // shown.
    const db::Row r = pedidoGravado();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(QStringLiteral("VENDEDOR")).toString().trimmed(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(r.value(QStringLiteral("VALOR")).toDouble(), 150.0);
    EXPECT_EQ(r.value(QStringLiteral("CPF_CNPJ")).toString().trimmed(), kCliente);
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString().trimmed(), QStringLiteral("JOSE CARLOS PEREIRA"));
    EXPECT_EQ(r.value(QStringLiteral("MSG_MOTIVO")).toString(), QStringLiteral("Crédito Menor que o valor da compra"));
    EXPECT_EQ(r.value(QStringLiteral("STATUS")).toString().trimmed(), QStringLiteral("N"));
    EXPECT_EQ(campo("E_Motivo")->text(), QStringLiteral("Crédito Menor que o valor da compra"));

    // F1 on the dialog closes it without releasing, and it marks the request "S".
    QTest::keyClick(tela.get(), Qt::Key_F1);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_FALSE(tela->resultado().liberado);
    EXPECT_EQ(status(), QStringLiteral("S"));

    // Other screens make no request.
    dm.conexao().execute(QStringLiteral("delete from GERENTE_SH"));
    PedidoLiberacao p = pedidoBalcao();
    p.quem = Solicitante::ConferenciaPedido;
    abrir(p);
    // Closing through the exit button must not leave any row behind for this requester.
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpSair")), Qt::LeftButton);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_TRUE(pedidoGravado().isEmpty());
}

TEST_F(LiberacaoTest, RemoteApprovalReleasesOnlyThisSale) {
    abrir(pedidoBalcao());
    // Polling before any approval exists leaves the dialog open.
    tela->ConsultarAprovacao();
    EXPECT_TRUE(tela->isVisible()) << "nothing approved yet";

    // The manager approves on his own side, with his own password.
    const db::Row aprovacao = dm.conexao().call(
        QStringLiteral("APROVA_SENHA_GERENTEU"),
        {{QStringLiteral("ID_SENHA"), kIdSenha},
         {QStringLiteral("USUARIO"), QStringLiteral("GERENTE")},
         {QStringLiteral("CODIGO_SENHA"), *credentials::passwordCode(QStringLiteral("9876"))}});
    ASSERT_EQ(aprovacao.value(QStringLiteral("APROVADO")).toString().trimmed(), QStringLiteral("S"))
        << aprovacao.value(QStringLiteral("MENSAGEM")).toString().toStdString();

    // An approved row that does not match this sale, or names someone without the right, releases nothing.
    struct Desvio {
        const char* sql;
        const char* porque;
    };
    // Each deviation changes one column of the approved row; any one of them must keep the sale
    // blocked.
    const Desvio desvios[] = {
        {"update GERENTE_SH set VALOR = 150.01 where ID_SENHA = :ID", "one cent more"},
        {"update GERENTE_SH set VALOR = 149.99 where ID_SENHA = :ID", "one cent less"},
        {"update GERENTE_SH set CPF_CNPJ = '20496351761' where ID_SENHA = :ID", "another customer"},
        {"update GERENTE_SH set USER_GERENTE = 'VENDEDOR' where ID_SENHA = :ID", "no right to release"},
        {"update GERENTE_SH set APROVADO = 'N' where ID_SENHA = :ID", "not approved"},
    };
    for (const Desvio& d : desvios) {
        SCOPED_TRACE(d.porque);
        // The dialog polls on the same connection, so it sees the change; leaving the scope rolls it back.
        db::Transaction t(dm.conexao());
        dm.conexao().execute(QString::fromLatin1(d.sql), {{QStringLiteral("ID"), kIdSenha}});
        tela->ConsultarAprovacao();
        EXPECT_TRUE(tela->isVisible());
        EXPECT_FALSE(tela->resultado().liberado);
    }
    // None of the deviations closed the request.
    EXPECT_EQ(status(), QStringLiteral("N"));

    // After every rollback, the row matches the sale again, so this poll releases it.
    tela->ConsultarAprovacao();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_TRUE(tela->resultado().liberado);
    EXPECT_EQ(tela->resultado().usuario, QStringLiteral("GERENTE"));
    // The approving manager's name is filled into the user field, and the password field stays
    // empty.
    EXPECT_EQ(campo("E_Usuario")->text(), QStringLiteral("GERENTE"));
    EXPECT_TRUE(campo("E_Senha")->text().isEmpty()) << "no password travels to the counter";
    EXPECT_EQ(status(), QStringLiteral("S"));
    EXPECT_TRUE(msgs.shown.isEmpty()) << mostrados().toStdString();
}

TEST_F(LiberacaoTest, OneDialogAtATimeThroughTheHost) {
    // Starts as released, so the test can see that the nested call replaced it with a refusal.
    ui::Liberacao interna{true, QStringLiteral("?")};
    ScreenHost::instance().setRunner([&](QDialog* d) {
        d->show();
        // A second `liberar` while the first dialog is open must return without releasing.
        interna = TForm_Usuariopdv2::liberar(pedidoBalcao(), nullptr);
        auto* usuario = d->findChild<QLineEdit*>(QStringLiteral("E_Usuario"));
        auto* senha = d->findChild<QLineEdit*>(QStringLiteral("E_Senha"));
        QTest::keyClicks(usuario, QStringLiteral("GERENTE"));
        QTest::keyClicks(senha, QStringLiteral("9876"));
        QTest::keyClick(senha, Qt::Key_Return);
        return d->result();
    });
    const ui::Liberacao r = TForm_Usuariopdv2::liberar(pedidoBalcao(), nullptr);
    EXPECT_FALSE(interna.liberado);
    EXPECT_TRUE(r.liberado);
    EXPECT_EQ(r.usuario, QStringLiteral("GERENTE"));
    // Once `liberar` returns, the host no longer lists the dialog as open.
    EXPECT_FALSE(ScreenHost::instance().isOpen(QStringLiteral("TForm_Usuariopdv2")));
    EXPECT_EQ(status(), QStringLiteral("S"));
}

// Badge mode: GERENTE is given badge 70012, and a dialog for ConferenciaPedido is opened to read
// badges in `E_Motivo`.
class CrachaTest : public LiberacaoTest {
protected:
    void SetUp() override {
        LiberacaoTest::SetUp();
        dm.conexao().execute(QStringLiteral("update USUARIOS set CRACHA = '70012' where USUARIO = 'GERENTE'"));
        PedidoLiberacao p;
        p.quem = Solicitante::ConferenciaPedido;
        p.cracha = true;
        abrir(p);
    }
    QLineEdit* motivo() const { return campo("E_Motivo"); }
};

TEST_F(CrachaTest, BadgeReadInTheReasonField) {
    EXPECT_EQ(QApplication::focusWidget(), motivo());
    // An unknown badge is refused, the field is cleared, and the dialog stays open.
    QTest::keyClicks(motivo(), QStringLiteral("0000099999"));
    QTest::keyClick(motivo(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Usuário e Senha nao conferem!.")});
    EXPECT_TRUE(motivo()->text().isEmpty());
    EXPECT_TRUE(tela->isVisible());

    // Leading zeros as the reader sends them.
    QTest::keyClicks(motivo(), QStringLiteral("0000070012"));
    QTest::keyClick(motivo(), Qt::Key_Return);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_TRUE(tela->resultado().liberado);
    EXPECT_EQ(tela->resultado().usuario, QStringLiteral("GERENTE"));
}

TEST_F(CrachaTest, NumbersTypedByHandAreCleared) {
    QTest::keyClicks(motivo(), QStringLiteral("7001"));
    // The first kTicksCracha − 1 ticks keep a short, hand-typed number, and the last tick clears
    // it.
    for (int i = 1; i < TForm_Usuariopdv2::kTicksCracha; ++i) tela->LimparCrachaIncompleto();
    EXPECT_EQ(motivo()->text(), QStringLiteral("7001"));
    tela->LimparCrachaIncompleto();
    EXPECT_TRUE(motivo()->text().isEmpty());

    // A full reading stays; a fresh start counts again from zero.
    QTest::keyClicks(motivo(), QStringLiteral("00070012"));
    // Twice the tick count of ticks still leaves a full badge reading in place.
    for (int i = 0; i < 2 * TForm_Usuariopdv2::kTicksCracha; ++i) tela->LimparCrachaIncompleto();
    EXPECT_EQ(motivo()->text(), QStringLiteral("00070012"));
}

TEST_F(CrachaTest, CopyAndPasteLeaveOnlyABackslash) {
    // The clipboard holds a badge number, but a paste leaves the typed text unchanged and turns
    // the clipboard into a single backslash, as copying does.
    QGuiApplication::clipboard()->setText(QStringLiteral("00070012"));
    QTest::keyClicks(motivo(), QStringLiteral("123"));
    motivo()->selectAll();
    QTest::keyClick(motivo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\\"));
    EXPECT_EQ(motivo()->text(), QStringLiteral("123"));
    QTest::keyClick(motivo(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\\"));
}

}  // namespace

// Checks a short reason and a long one. The read-only field must be at least 8 pixels wider than
// the text, and the window must fit in 1024×768.
TEST_F(LiberacaoTest, ReasonShowsWholeAt1024x768) {
    for (const QString& motivo : {QStringLiteral("Crédito Menor que o valor da compra"),
                                  QStringLiteral("Cliente com duplicata vencida há mais de 30 dias e limite de "
                                                 "crédito excedido na forma de pagamento escolhida")}) {
        PedidoLiberacao p = pedidoBalcao();
        p.motivo = motivo;
        abrir(p);
        QLineEdit* e = campo("E_Motivo");
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(motivo) + 8) << motivo.toStdString();
        EXPECT_LE(tela->frameGeometry().width(), 1024);
        EXPECT_LE(tela->frameGeometry().height(), 768);
        // Read-only looks read-only: no editing field's white.
        EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window));
        tela.reset();
    }
}
