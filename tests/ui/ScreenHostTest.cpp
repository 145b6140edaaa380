/*
 * Tests ScreenHost, the singleton that keeps at most one open dialog per screen name. setRunner
 * replaces how a dialog is run, so a test can act on it and return a result without a modal loop.
 * TearDown clears the runner so later tests go back to the real modal run. open takes the name, a
 * factory, an error text and a reader called before the dialog is freed. It returns -1 when
 * refused or when the factory throws.
 */
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

using orvia::ui::ScreenHost;

namespace {

class ScreenHostTest : public ::testing::Test {
protected:
    void TearDown() override { ScreenHost::instance().setRunner({}); }
    ScreenHost& host = ScreenHost::instance();
};

TEST_F(ScreenHostTest, OneInstanceFreedAfterTheOpenerReadIt) {
    QPointer<QDialog> shown;
    int nested = 0;
    host.setRunner([&](QDialog* d) {
        shown = d;
        EXPECT_TRUE(host.isOpen(QStringLiteral("Tela")));
        EXPECT_EQ(host.screen(QStringLiteral("Tela")), d);
        // A second request for the same screen while it is open does nothing.
        nested = host.open(QStringLiteral("Tela"), [] { return new QDialog; });
        d->findChild<QLineEdit*>()->setText(QStringLiteral("escolhido"));
        return int(QDialog::Accepted);
    });
    QString lido;
    const int r = host.open(
        QStringLiteral("Tela"),
        [] {
            auto* d = new QDialog;
            new QLineEdit(d);
            return d;
        },
        {}, [&](QDialog* d) { lido = d->findChild<QLineEdit*>()->text(); });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(lido, QStringLiteral("escolhido"));
    EXPECT_TRUE(shown.isNull()) << "the screen frees itself when it closes";
    EXPECT_FALSE(host.isOpen(QStringLiteral("Tela")));
}

TEST_F(ScreenHostTest, AScreenThatCannotOpenShowsItsOwnText) {
    orvia::test::ScriptedMessages msgs;
    const int r = host.open(
        QStringLiteral("Quebrada"), []() -> QDialog* { throw std::runtime_error("falhou"); },
        QStringLiteral("Erro ao tentar exibir o formulário de Teste"));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro ao tentar exibir o formulário de Teste")});
    EXPECT_FALSE(host.isOpen(QStringLiteral("Quebrada")));
}

TEST_F(ScreenHostTest, ModalByDefault) {
    // No runner is set, so open starts a real modal loop. This zero-delay timer fires inside that
    // loop and accepts the dialog.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->accept();
    });
    EXPECT_EQ(host.open(QStringLiteral("Modal"), [] { return new QDialog; }), QDialog::Accepted);
}

}  // namespace
