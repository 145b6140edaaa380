/*
 * Checks the main window that is built from a session read out of the demo store. The tests cover
 * the captions, which commands open which screens under which access flags, and today's birthdays,
 * agenda and unread messages. They also cover the ending after a failure while showing, and the
 * panel colour and settings written on a fresh workstation. No screen really opens: each test
 * swaps the static aberturas() callbacks for counters or lists, and SetUp and TearDown reset them.
 * abrir runs the access query, builds the session from its record and shows the window, expecting
 * success.
 */
#include "app/LoginForm.h"
#include "app/MainWindow.h"
#include "app/PhraseDialog.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace orvia;
using namespace orvia::app;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // aberturas() is static and shared by every window, so it is cleared first and then given
    // callbacks that only count what would open.
    void SetUp() override {
        TForm_Principal::aberturas() = {};
        TForm_Principal::aberturas().cadastroClientes = [this](QWidget*) { ++cadastrosAbertos; };
        TForm_Principal::aberturas().balcao = [this](QWidget*) { ++balcoesAbertos; };
        // The callback receives the record set of messages that pop up, and only their titles are
        // kept for comparison.
        TForm_Principal::aberturas().mensagensDoDia = [this](const db::RecordSet& m) {
            for (int r = 0; r < m.recordCount(); ++r) mensagens.append(m.value(r, QStringLiteral("TITULO")).toString());
        };
    }
    void TearDown() override {
        // Clearing again matters because the callbacks capture this, and some tests capture locals
        // that die with the test.
        TForm_Principal::aberturas() = {};
    }
    std::unique_ptr<TForm_Principal> abrir(const QString& usuario, const QString& codigo) {
        // Session::fromAccessRecord reads the record left by abrirAcesso, so the query has to run
        // first. A failure is reported, but the window is still built.
        EXPECT_TRUE(dm.abrirAcesso(usuario, codigo));
        auto w = std::make_unique<TForm_Principal>(dm, Session::fromAccessRecord(dm.SQLD_Acesso(), usuario));
        w->setEncerrar([this] { encerrado = true; });
        // Any captured messages are joined into the failure text to show why Mostrar failed.
        EXPECT_TRUE(w->Mostrar()) << msgs.shown.join('|').toStdString();
        return w;
    }

    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    TDM dm;
    int cadastrosAbertos = 0;
    int balcoesAbertos = 0;
    QStringList mensagens;
    bool encerrado = false;
};

// The desktop's window system is given each window's title followed by the application display name when the
// program sets a non-empty one; the captions must reach it exactly as the screens set them.
QString tituloNoSistema(QWidget* w) {
    // Without a native window there is no title to read, and a marker string keeps the failed
    // comparison readable.
    if (!w->windowHandle()) return QStringLiteral("<sem janela>");
    const QString nome = QGuiApplication::applicationDisplayName();
    const QString titulo = w->windowHandle()->title();
    // Appends the display name after an em dash when it is set and the title does not already end
    // with it. With a non-empty name, the expected captions would only match titles that already
    // end with it.
    return nome.isEmpty() || titulo.endsWith(nome) ? titulo : titulo + QStringLiteral(" \u2014 ") + nome;
}

TEST_F(MainWindowTest, CaptionsReachTheWindowSystemExactly) {
    // Sets the application up as the program does, which decides the display name read in
    // tituloNoSistema.
    prepararAplicacao();
    TForm_Login login(dm);
    login.show();
    auto principal = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));
    principal->show();
    TForm_Frase frase(principal->sessao(), principal.get());
    frase.show();
    const std::pair<QWidget*, QString> janelas[] = {{&login, QStringLiteral("PRE_VENDA")},
                                                     {principal.get(), QStringLiteral("DAV Pedido/Orçamento ")},
                                                     {&frase, QStringLiteral("Frase de Segurança")}};
    for (const auto& [janela, legenda] : janelas) EXPECT_EQ(tituloNoSistema(janela), legenda);
    frase.close();
}

TEST_F(MainWindowTest, ClientRegisterFollowsFlagA3) {
    // Same button for two users: VENDEDOR opens the register, while CAIXA gets a denial naming the
    // user and the counter stays at 1.
    auto vendedor = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));  // A3 = "S"
    QTest::mouseClick(vendedor->findChild<QPushButton*>(QStringLiteral("SpCliente")), Qt::LeftButton);
    EXPECT_EQ(cadastrosAbertos, 1);
    EXPECT_TRUE(msgs.shown.isEmpty());

    auto caixa = abrir(QStringLiteral("CAIXA"), QStringLiteral("3655678"));  // A3 = "N"
    QTest::mouseClick(caixa->findChild<QPushButton*>(QStringLiteral("SpCliente")), Qt::LeftButton);
    EXPECT_EQ(cadastrosAbertos, 1);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Acesso não Autorizado para Usuário:CAIXA")});
}

TEST_F(MainWindowTest, CounterOpensWithF2OnlyWithFlagA44) {
    auto w = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));  // A44 = "S"
    w->show();
    // F2 and F4 are handled by the window, so it has to be the active window for the key to reach
    // it.
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w.get(), Qt::Key_F2);
    EXPECT_EQ(balcoesAbertos, 1);
    EXPECT_TRUE(msgs.shown.isEmpty());
    // flags is zero-based, so index 43 is flag A44. Turning it to N mid-session shows that the
    // button checks the right again on every click.
    w->sessao().flags[43] = QLatin1Char('N');
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("SpPedido")), Qt::LeftButton);
    EXPECT_EQ(balcoesAbertos, 1);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Acesso não Autorizado para Usuário:VENDEDOR")});
}

TEST_F(MainWindowTest, InvoicesOpenWithF4OnlyWithFlagA61AndTheirButtonStaysHidden) {
    int notasAbertas = 0;
    TForm_Principal::aberturas().notasSaida = [&](QWidget*) { ++notasAbertas; };
    auto w = abrir(QStringLiteral("CAIXA"), QStringLiteral("3655678"));  // A61 = "S"
    w->show();
    QApplication::setActiveWindow(w.get());
    // The invoice button stays hidden even for a user with the right, so F4 is the only way in
    // that is tested.
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("SpNotaFiscal"))->isHidden());
    QTest::keyClick(w.get(), Qt::Key_F4);
    EXPECT_EQ(notasAbertas, 1);
    EXPECT_TRUE(msgs.shown.isEmpty());
    auto v = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));  // A61 = "N"
    v->show();
    QApplication::setActiveWindow(v.get());
    QTest::keyClick(v.get(), Qt::Key_F4);
    EXPECT_EQ(notasAbertas, 1);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Acesso não Autorizado para Usuário:VENDEDOR")});
}

TEST_F(MainWindowTest, ServiceOrdersFromTheRegisterMenuDeniedWhenA46IsN) {
    QStringList abertas;
    TForm_Principal::aberturas().servicos = [&](QWidget*) { abertas << QStringLiteral("servicos"); };
    auto w = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));  // A46 = "S"
    QAction* acao = w->findChild<QAction*>(QStringLiteral("ControleServicos"));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->text(), QStringLiteral("Controle de Serviços"));
    acao->trigger();
    EXPECT_EQ(abertas, QStringList{QStringLiteral("servicos")});
    // Index 45 is flag A46. The same action is triggered again, and only the message is added.
    w->sessao().flags[45] = QLatin1Char('N');
    acao->trigger();
    EXPECT_EQ(abertas.size(), 1);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Acesso não Autorizado para Usuário:VENDEDOR")});
}

TEST_F(MainWindowTest, MessagingAndChartCommandsAreShownAndOpenTheirOwnScreen) {
    struct Comando {
        const char* texto;
        const char* menu;  // none: a button of the side panel
        // A pointer to a member of Aberturas, so one table both installs a callback and names the
        // slot it went into.
        std::function<void(QWidget*)> TForm_Principal::Aberturas::*abertura;
    };
    const Comando comandos[] = {
        {"Agenda", nullptr, &TForm_Principal::Aberturas::agenda},
        {"Email", nullptr, &TForm_Principal::Aberturas::email},
        {"Internet", nullptr, &TForm_Principal::Aberturas::internet},
        {"Intranet", nullptr, &TForm_Principal::Aberturas::intranet},
        {"Mapa Roteiro", nullptr, &TForm_Principal::Aberturas::mapa},
        {"Graf Vendedor", "&Cadastro", &TForm_Principal::Aberturas::grafico},
    };
    QStringList abertas;
    for (const Comando& c : comandos)
        TForm_Principal::aberturas().*c.abertura = [&abertas, t = QString::fromUtf8(c.texto)](QWidget*) { abertas.append(t); };
    auto w = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));
    w->show();
    // The visibility checks on the buttons below need the window to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    for (const Comando& c : comandos) {
        const QString texto = QString::fromUtf8(c.texto);
        abertas.clear();
        if (!c.menu) {
            QPushButton* botao = nullptr;
            // Panel buttons are found by their text, and the last match wins if two share it.
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == texto) botao = b;
            ASSERT_NE(botao, nullptr) << c.texto;
            EXPECT_TRUE(botao->isVisible()) << c.texto;
            QTest::mouseClick(botao, Qt::LeftButton);
        } else {
            QAction* acao = nullptr;
            for (QMenu* m : w->findChildren<QMenu*>())
                if (m->title() == QString::fromUtf8(c.menu) && m->menuAction()->isVisible())
                    for (QAction* a : m->actions())
                        if (a->text() == texto) acao = a;
            ASSERT_NE(acao, nullptr) << c.texto;
            EXPECT_TRUE(acao->isVisible() && acao->isEnabled()) << c.texto;
            acao->trigger();
        }
        // Each command opens exactly one screen, its own.
        EXPECT_EQ(abertas, QStringList{texto}) << c.texto;
    }
    // "Config", an entry of the menu bar itself, opens the invoice layouts' administrator dialog.
    int configs = 0;
    TForm_Principal::aberturas().configNota = [&configs](QWidget*) { ++configs; };
    QAction* config = nullptr;
    for (QMenuBar* barra : w->findChildren<QMenuBar*>())
        for (QAction* a : barra->actions())
            if (a->text() == QLatin1String("Config")) config = a;
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->isVisible() && config->isEnabled());
    config->trigger();
    EXPECT_EQ(configs, 1);
    // Reset here because this callback captures a local of this test.
    TForm_Principal::aberturas().configNota = nullptr;
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(MainWindowTest, ShowsTodaysBirthdaysAgendaAndUnreadMessages) {
    auto w = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));
    // The demo has clients born today; the panel lists them.
    EXPECT_GT(w->aniversariantes().recordCount(), 0);
    EXPECT_FALSE(w->PainelAniversario()->isHidden());
    // Two appointments today; the one in three days does not count.
    EXPECT_FALSE(w->LbCompromissos()->isHidden());
    // The label shows the count of today's appointments.
    EXPECT_EQ(w->LbCompromissos()->text(), QStringLiteral("2"));
    // Only the unread message someone else sent pops up.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("PASTILHAS DE FREIO")});
    EXPECT_FALSE(encerrado);
}

TEST_F(MainWindowTest, NothingForTodayHidesPanelsAndLabels) {
    {
        // The connection lives in this scope, so it is destroyed before the window opens the
        // store.
        db::Connection c(store.embeddedOptions());
        // Moves every client whose birth day and month match today's one day later, so nobody's
        // birthday is today. The agenda is then emptied.
        c.execute(QStringLiteral("update CLIENTES set DATANASCIMENTO = DATEADD(1 DAY TO DATANASCIMENTO) "
                                 "where extract(day from DATANASCIMENTO) = extract(day from current_date) "
                                 "and extract(month from DATANASCIMENTO) = extract(month from current_date)"));
        c.execute(QStringLiteral("delete from AGENDA"));
    }
    auto w = abrir(QStringLiteral("GERENTE"), QStringLiteral("6287832"));
    EXPECT_TRUE(w->PainelAniversario()->isHidden());
    EXPECT_TRUE(w->LbCompromissos()->isHidden());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(MainWindowTest, AFailureWhileShowingEndsTheProgram) {
    // Dropping the view that gives the server's date makes showing fail.
    db::Connection(store.embeddedOptions()).executeRaw(QStringLiteral("DROP VIEW DATA_SERVIDOR_PC"));
    ASSERT_TRUE(dm.abrirAcesso(QStringLiteral("VENDEDOR"), QStringLiteral("1023525")));
    TForm_Principal w(dm, Session::fromAccessRecord(dm.SQLD_Acesso(), QStringLiteral("VENDEDOR")));
    w.setEncerrar([this] { encerrado = true; });
    // Mostrar returns false, shows the connection error and calls the end callback.
    EXPECT_FALSE(w.Mostrar());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro ao finalizar conexão!!")});
    EXPECT_TRUE(encerrado);
}

TEST_F(MainWindowTest, PanelColourAndMessagingAddress) {
    // The stores' colour numbers keep red in the low byte.
    EXPECT_EQ(corDeNumero(16760445), QColor(125, 190, 255));
    EXPECT_EQ(numeroDeCor(QColor(125, 190, 255)), 16760445);
    const std::pair<const char*, const char*> enderecos[] = {
        {"web.whatsapp.com", "http://web.whatsapp.com"},
        {"https://web.whatsapp.com/", "https://web.whatsapp.com/"},
        {"  ", ""},
    };
    for (const auto& [de, para] : enderecos) EXPECT_EQ(enderecoWeb(QString::fromLatin1(de)), QString::fromLatin1(para));

    // A fresh workstation gets its settings written with their defaults.
    auto w = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));
    // The colour is written to CHAVE.Ini in the program folder, and the resolution to the file of
    // the same name in the work folder.
    EXPECT_EQ(iniRead(paths::programFile(QStringLiteral("CHAVE.Ini")), QStringLiteral("HABILITA"), QStringLiteral("COR_TELA")),
              QStringLiteral("16760445"));
    EXPECT_EQ(iniRead(paths::workFile(QStringLiteral("CHAVE.Ini")), QStringLiteral("HABILITA"), QStringLiteral("RESOLUCAO")),
              QStringLiteral("1"));
    // The side panel's palette takes the colour that corDeNumero makes of the stored number.
    EXPECT_EQ(w->PainelBotoes()->palette().color(QPalette::Window), QColor(125, 190, 255));
}

}  // namespace

namespace {

// "Prod Atualizados" reads the last ten days' stock updates again and hands them, by date, to their window.
TEST_F(MainWindowTest, ProdAtualizadosShowsTheLastTenDaysUpdates) {
    QList<int> recebidas;
    QList<QDate> datas;
    // recebidas counts deliveries, and datas keeps only the dates of the last one.
    TForm_Principal::aberturas().ultimasAtualizacoes = [&](const db::RecordSet& a) {
        recebidas << a.recordCount();
        datas.clear();
        for (int r = 0; r < a.recordCount(); ++r) datas << a.value(r, QStringLiteral("DATA2")).toDate();
    };
    auto w = abrir(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));
    w->show();
    // Cleared after the window opens, so only the click's delivery is counted.
    recebidas.clear();
    QPushButton* botao = w->findChild<QPushButton*>(QStringLiteral("SpProdAtualizados"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isVisible());
    EXPECT_EQ(botao->text(), QStringLiteral("Prod Atualizados"));
    QTest::mouseClick(botao, Qt::LeftButton);
    ASSERT_EQ(recebidas.size(), 1);
    // Dates must arrive in ascending order, and none may be older than ten days.
    for (int i = 1; i < datas.size(); ++i) EXPECT_LE(datas[i - 1], datas[i]);
    for (const QDate& d : datas) EXPECT_GE(d, QDate::currentDate().addDays(-10));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// "Orçamento" opens for anyone; "Pedidos Reservados" and "Conferir Pedido" only with A116 and A119, silently
// ignored without them.
TEST_F(MainWindowTest, OrderCommandsFollowTheirRights) {
    const std::pair<const char*, std::function<void(QWidget*)> TForm_Principal::Aberturas::*> comandos[] = {
        {"Orçamento", &TForm_Principal::Aberturas::pedidoOrc},
        {"Pedidos Reservados", &TForm_Principal::Aberturas::pedidosReservados},
        {"Conferir Pedido", &TForm_Principal::Aberturas::conferePedido},
    };
    QStringList abertas;
    for (const auto& [texto, abertura] : comandos)
        TForm_Principal::aberturas().*abertura = [&abertas, t = QString::fromUtf8(texto)](QWidget*) { abertas << t; };
    struct Caso {
        const char* usuario;
        const char* codigo;
        QStringList esperadas;
    };
    // VENDEDOR lacks A116 and A119 and gets only Orçamento, while GERENTE gets all three. Neither
    // sees a message, because refusals are silent.
    for (const Caso& k : {Caso{"VENDEDOR", "1023525", {QStringLiteral("Orçamento")}},
                          Caso{"GERENTE", "6287832",
                               {QStringLiteral("Orçamento"), QStringLiteral("Pedidos Reservados"),
                                QStringLiteral("Conferir Pedido")}}}) {
        SCOPED_TRACE(k.usuario);
        auto w = abrir(QString::fromLatin1(k.usuario), QString::fromLatin1(k.codigo));
        abertas.clear();
        msgs.shown.clear();
        for (const auto& [texto, abertura] : comandos) {
            QAction* acao = nullptr;
            // Actions are looked up by text inside the &Cadastro menu, and the last match wins.
            for (QMenu* m : w->findChildren<QMenu*>())
                if (m->title() == QStringLiteral("&Cadastro"))
                    for (QAction* a : m->actions())
                        if (a->text() == QString::fromUtf8(texto)) acao = a;
            ASSERT_NE(acao, nullptr) << texto;
            acao->trigger();
        }
        EXPECT_EQ(abertas, k.esperadas);
        EXPECT_TRUE(msgs.shown.isEmpty());
    }
}

}  // namespace
