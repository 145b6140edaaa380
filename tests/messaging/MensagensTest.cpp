// Intranet messages on the demo store: who the sender is, messages to everybody, replies, the received and
// sent lists.
#include "core/Clock.h"
#include "db/DataModule.h"
#include "messaging/Mensagens.h"
#include "messaging/TForm_Intranet.h"
#include "services/Grade.h"
#include "services/TForm_PesqFuncionario.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace orvia;
using namespace orvia::messaging;
using orvia::ui::Session;

namespace {

// Each test starts logged in as VENDEDOR at store 002, on a fresh temporary store, with the data
// module registered as the global instance that the screens under test read.
class Mensagens : public ::testing::Test {
protected:
    void SetUp() override {
        // dm is already built when SetUp runs, so this only makes it reachable through TDM. The
        // session is set afterwards, so every screen created in a test sees VENDEDOR.
        db::TDM::setInstance(&dm);
        Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        Session::definirAtual(s);
    }
    void TearDown() override {
        // The runners below capture test locals by reference. Clearing the runner keeps a later
        // test from calling a lambda whose captures are gone.
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
        Session::definirAtual(Session{});
    }
    db::Connection& con() { return dm.conexao(); }
    // Counts MENSAGEM rows matching a raw SQL condition appended after where; "1=1" counts the
    // whole table.
    int contar(const QString& where) {
        return con().queryRow(QStringLiteral("select count(*) N from MENSAGEM where ") + where).value(QStringLiteral("N")).toInt();
    }
    // Sends one KeyPress per character straight to the widget, carrying only the text and no key
    // code. The widget's own key handling, such as upper-casing the subject, runs as it would for
    // typing; no release events are sent.
    void digitar(QWidget* w, const QString& texto) {
        for (const QChar c : texto) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    }

    test::TempStore store;
    // Declared after store because members are built in declaration order and this initializer
    // reads store.databasePath(); dm is declared after both.
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
};

TEST_F(Mensagens, SenderStaysTheLoggedInUserAfterARecipientPick) {
    TForm_Intranet tela(con());
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Intranet"));
    EXPECT_FALSE(tela.E_Para()->isVisible());
    EXPECT_FALSE(tela.SpEnviar()->isEnabled());
    // F1 starts a new message, which reveals the recipient field.
    QTest::keyClick(&tela, Qt::Key_F1);
    ASSERT_TRUE(tela.E_Para()->isVisible());
    QString escolhido;
    // The recipient search runs as a dialog through ScreenHost, and this runner drives it instead
    // of a modal loop. It records the user on row 1, moves the grid down once from the first row
    // and confirms with Return, so the pick must equal the recorded name.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        auto* p = qobject_cast<services::TForm_PesqFuncionario*>(d);
        EXPECT_TRUE(p);
        if (!p) return 0;
        p->show();
        EXPECT_GE(p->SQLD_Vendedores().recordCount(), 2);
        escolhido = p->SQLD_Vendedores().value(1, QStringLiteral("USUARIO")).toString().trimmed();
        QTest::keyClick(p->DBGrid1(), Qt::Key_Down);
        QTest::keyClick(p->DBGrid1(), Qt::Key_Return);
        return p->result();
    });
    tela.PesquisarDestinatario();
    ASSERT_FALSE(escolhido.isEmpty());
    // The pick must differ from VENDEDOR, otherwise the later check that the session user is
    // unchanged would prove nothing.
    ASSERT_NE(escolhido, QStringLiteral("VENDEDOR"));
    EXPECT_EQ(tela.E_Para()->text(), escolhido);
    EXPECT_EQ(Session::atual().usuario, QStringLiteral("VENDEDOR"));

    // Typed subject goes upper case; empty fields stop with their own message.
    QTest::keyClick(&tela, Qt::Key_F2);
    // F2 sends; with the subject still empty it stops before the body is checked.
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o Assunto!!"));
    digitar(tela.E_Assunto(), QStringLiteral("preço ação"));
    EXPECT_EQ(tela.E_Assunto()->text(), QStringLiteral("PREÇO AÇÃO"));
    QTest::keyClick(&tela, Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com a mensagem!!"));
    tela.Memo()->setPlainText(QStringLiteral("Reajuste amanhã."));
    // Counted just before the successful send, so exactly one new row is expected for a single
    // recipient.
    const int antes = contar(QStringLiteral("1=1"));
    QTest::keyClick(&tela, Qt::Key_F2);
    EXPECT_EQ(contar(QStringLiteral("1=1")), antes + 1);
    // The highest CODIGO is taken as the row just written. A null STATUS is how an unread message
    // looks, as the reply test below relies on.
    const db::Row r = con().queryRow(QStringLiteral("select USUARIO, LOJA, PARA, TITULO, STATUS from MENSAGEM order by CODIGO desc"));
    EXPECT_EQ(r.value(QStringLiteral("USUARIO")).toString().trimmed(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(r.value(QStringLiteral("LOJA")).toString().trimmed(), QStringLiteral("002"));
    EXPECT_EQ(r.value(QStringLiteral("PARA")).toString().trimmed(), escolhido);
    EXPECT_EQ(r.value(QStringLiteral("TITULO")).toString(), QStringLiteral("PREÇO AÇÃO"));
    EXPECT_TRUE(r.value(QStringLiteral("STATUS")).isNull());
    // After a send the form leaves composing mode: the recipient is hidden and the "new" button is
    // enabled again.
    EXPECT_FALSE(tela.E_Para()->isVisible());
    EXPECT_TRUE(tela.SpNovo()->isEnabled());

    // The sent tab lists it; the sender's received tab does not.
    tela.Abas()->setCurrentIndex(2);
    // Tab 2 holds sent messages, with the newest expected last.
    ASSERT_GT(tela.Enviadas().recordCount(), 0);
    EXPECT_EQ(tela.Enviadas().value(tela.Enviadas().recordCount() - 1, QStringLiteral("TITULO")).toString(),
              QStringLiteral("PREÇO AÇÃO"));
    tela.Abas()->setCurrentIndex(1);
    // Tab 1 holds received ones. Every row being addressed to VENDEDOR shows that the message just
    // sent to another user is absent.
    for (int i = 0; i < tela.Recebidas().recordCount(); ++i)
        EXPECT_EQ(tela.Recebidas().value(i, QStringLiteral("PARA")).toString().trimmed(), QStringLiteral("VENDEDOR"));
}

TEST_F(Mensagens, EverybodyGetsOneRowAndAFailureMidwayStoresNothing) {
    // The broadcast writes one row per user in ACESSO. Requiring at least three users makes a
    // partial write distinguishable from a whole one.
    const int usuarios = con().queryRow(QStringLiteral("select count(*) N from ACESSO")).value(QStringLiteral("N")).toInt();
    ASSERT_GE(usuarios, 3);
    NovaMensagem m{QStringLiteral("Inventário sábado."), QStringLiteral("INVENTARIO"), QStringLiteral("todos"), {},
                   QDate(2026, 3, 5)};
    // gravarMensagem returns the number of rows written. The time is passed apart from the date in
    // NovaMensagem, and the next check requires the same sender, time and date on every copy.
    EXPECT_EQ(gravarMensagem(con(), m, QStringLiteral("GERENTE"), QStringLiteral("001"), QTime(9, 5, 7)), usuarios);
    EXPECT_EQ(contar(QStringLiteral("TITULO = 'INVENTARIO'")), usuarios);
    EXPECT_EQ(contar(QStringLiteral("TITULO = 'INVENTARIO' and LOJA = '01' and USUARIO = 'GERENTE' and "
                                    "HORA_MENSAGEM = '09:05:07' and DATA = '2026-03-05'")),
              usuarios);
    EXPECT_EQ(contar(QStringLiteral("PARA = 'TODOS'")), 0);

    // One recipient refused in the middle: not one row of the broadcast stays.
    con().executeRaw(QStringLiteral("create exception E_TESTE 'recusada'"));
    // The trigger rejects only the copy for GERENTE titled FALHA, so the failure can come after
    // other copies of the same broadcast were already inserted.
    con().executeRaw(QStringLiteral("create trigger T_TESTE for MENSAGEM before insert as begin "
                                    "if (new.PARA = 'GERENTE' and new.TITULO = 'FALHA') then exception E_TESTE; end"));
    TForm_Intranet tela(con());
    tela.show();
    tela.Novo();
    tela.SpTodos()->click();
    EXPECT_EQ(tela.E_Para()->text(), QStringLiteral("TODOS"));
    tela.E_Assunto()->setText(QStringLiteral("FALHA"));
    tela.Memo()->setPlainText(QStringLiteral("texto"));
    // Enviar returns false on a failed write and shows the database error after the "Erro na
    // Gravação." prefix.
    EXPECT_FALSE(tela.Enviar());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro na Gravação.")));
    EXPECT_EQ(contar(QStringLiteral("TITULO = 'FALHA'")), 0);
    EXPECT_EQ(tela.Memo()->toPlainText(), QStringLiteral("texto"));  // kept for another try
    // The composing state stays, so the user can try again without starting over.
    EXPECT_TRUE(tela.E_Para()->isVisible());
}

TEST_F(Mensagens, ReplyMarksTheMessageReadAndIsStoredRead) {
    Session s;
    s.usuario = QStringLiteral("VENDEDOR");
    s.loja = QStringLiteral("002");
    Session::definirAtual(s);
    // Today's unread messages for the recipient given as P (VENDEDOR), keeping only those sent by
    // somebody else.
    db::RecordSet dia;
    con().queryInto(dia, QStringLiteral("select * from PROC_PESQ_MENSAGEM_DIA(:P) where STATUS is null and USUARIO <> 'VENDEDOR'"),
                    {{QStringLiteral("P"), QStringLiteral("VENDEDOR")}});
    ASSERT_GT(dia.recordCount(), 0);
    const int codigo = dia.value(0, QStringLiteral("CODIGO")).toInt();
    const QString remetente = dia.value(0, QStringLiteral("USUARIO")).toString().trimmed();

    bool respondeu = false;
    // The reply opens a TForm_Intranet as a dialog, prefilled from the message being read;
    // returning 1 reports it as accepted.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        auto* intranet = qobject_cast<TForm_Intranet*>(d);
        EXPECT_TRUE(intranet);
        if (!intranet) return 0;
        intranet->show();
        EXPECT_EQ(intranet->E_Para()->text(), remetente);
        EXPECT_EQ(intranet->E_Assunto()->text(), QStringLiteral("RESPOSTA"));
        EXPECT_EQ(intranet->focusWidget(), intranet->Memo());
        intranet->Memo()->setPlainText(QStringLiteral("Ok, conferido."));
        // Enviar's result is kept so the outer test can tell that the reply was really written.
        respondeu = intranet->Enviar();
        return 1;
    });
    TForm_Mensagens janela(con(), dia);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Mensagens"));
    // F1 on the message window is the reply key, and the runner above finishes the whole reply
    // before keyClick returns.
    QTest::keyClick(&janela, Qt::Key_F1);
    EXPECT_TRUE(respondeu);
    // Replying marks the original message as read ('L').
    EXPECT_EQ(con().queryRow(QStringLiteral("select STATUS from MENSAGEM where CODIGO = :C"), {{QStringLiteral("C"), codigo}})
                  .value(QStringLiteral("STATUS")).toString(),
              QStringLiteral("L"));
    const db::Row resposta =
        con().queryRow(QStringLiteral("select USUARIO, PARA, STATUS from MENSAGEM where TITULO = 'RESPOSTA'"));
    // The reply itself is written already marked read, going from VENDEDOR back to the original
    // sender.
    EXPECT_EQ(resposta.value(QStringLiteral("USUARIO")).toString().trimmed(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(resposta.value(QStringLiteral("PARA")).toString().trimmed(), remetente);
    EXPECT_EQ(resposta.value(QStringLiteral("STATUS")).toString(), QStringLiteral("L"));
}

}  // namespace
