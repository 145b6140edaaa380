// The administrator dialog of the invoice layouts and the two layout editors, on a copy of the demo store.
#include "invoices/saida/CodigoAdministrador.h"
#include "invoices/saida/TForm_Conf_Nota.h"
#include "invoices/saida/TForm_Usuariopdv.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::notas;

namespace {

// The exact text expected while the store has no administrator code. The whole string is compared,
// so any rewording of the message has to change this too.
const QString kBloqueado = QStringLiteral("Editores de nota bloqueados: o código do administrador ainda não foi "
                                          "definido nesta loja (orvia-db definir-codigo-adm).");

// Each test works on its own copy of the demo store, opened embedded; messages are captured by
// ScriptedMessages instead of shown.
class ConfNota : public ::testing::Test {
protected:
    test::TempStore store;
    test::ScriptedMessages msgs;
    // Declared after store because members are built in declaration order and these options come
    // from it.
    db::Connection conexao{store.embeddedOptions()};

    // Reads the N column of the first row of any count query.
    int contar(const QString& sql) { return conexao.queryRow(sql).value("N").toInt(); }
    // Reads one integer column of the layout row with the given CONF_CODIGO. Table and column
    // names are formatted into the SQL because identifiers cannot be bound, while the key goes in
    // as the :C parameter.
    int valor(const char* tabela, const char* coluna, int codigo) {
        return conexao
            .queryRow(QStringLiteral("select %1 as V from %2 where CONF_CODIGO = :C")
                          .arg(QString::fromLatin1(coluna), QString::fromLatin1(tabela)),
                      {{"C", codigo}})
            .value("V")
            .toInt();
    }
    // Focuses and selects everything first so the typed text replaces what the field held, e.g.
    // "5" becomes "7" rather than "57".
    void digitar(QLineEdit* e, const QString& t) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
};

}  // namespace

TEST(CodigoAdministrador, ConfereSoOCodigoCerto) {
    // Hashes the code with a newly made salt, 16 long.
    const HashCodigo h = gerarHashCodigo(QStringLiteral("abc1234"), 1000);
    EXPECT_EQ(h.sal.size(), 16);
    // Two hashes of the same code differ in salt, so the same code never gives the same stored
    // pair twice.
    EXPECT_NE(gerarHashCodigo(QStringLiteral("abc1234"), 1000).sal, h.sal);  // a fresh salt every time
    EXPECT_TRUE(conferirCodigo(QStringLiteral("abc1234"), h));
    // The match is exact: a changed digit, another case, a trailing space or an empty string all
    // fail.
    for (const char* errado : {"abc1235", "ABC1234", "abc1234 ", ""})
        EXPECT_FALSE(conferirCodigo(QString::fromLatin1(errado), h)) << errado;
    // A default-constructed HashCodigo, standing for nothing stored, refuses even the right code.
    EXPECT_FALSE(conferirCodigo(QStringLiteral("abc1234"), HashCodigo{}));
}

TEST_F(ConfNota, DialogoSemCodigoCodigoErradoECerto) {
    TForm_Usuariopdv d(conexao);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Entre com Usuário e número da conta"));
    // The user field opens filled with ADM, and the password is masked.
    EXPECT_EQ(d.Usuario()->text(), QStringLiteral("ADM"));
    EXPECT_EQ(d.Senha()->echoMode(), QLineEdit::Password);
    // The lock warning shows on opening because no code is stored yet.
    EXPECT_TRUE(d.AvisoBloqueio()->isVisible());

    // Enter moves from the user to the password; empty fields are named.
    QTest::keyClick(d.Usuario(), Qt::Key_Return);
    EXPECT_TRUE(d.Senha()->hasFocus());
    // With a user present and an empty password, the password message comes first.
    QTest::keyClick(d.Senha(), Qt::Key_Return);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o número A Senha!."));
    // With the user emptied, the user message is shown and focus returns to that field.
    d.Usuario()->clear();
    digitar(d.Senha(), QStringLiteral("abc1234"));
    QTest::keyClick(d.Senha(), Qt::Key_Return);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com nome de Usuário!"));
    EXPECT_TRUE(d.Usuario()->hasFocus());

    // No code set in the store: the editors are locked whatever is typed.
    digitar(d.Usuario(), QStringLiteral("ADM"));
    digitar(d.Senha(), QStringLiteral("abc1234"));
    // Even with ADM and a code typed, nothing can be checked while no hash is stored, so the
    // locked message appears and the buttons stay hidden.
    QTest::keyClick(d.Senha(), Qt::Key_Return);
    EXPECT_EQ(msgs.last(), kBloqueado);
    EXPECT_FALSE(d.BotaoMod1()->isVisible());

    // With the code's hash stored (and nothing of the code itself).
    gravarCodigoAdministrador(conexao, QStringLiteral("abc1234"), 1000);
    const db::Row r = conexao.queryRow(QStringLiteral("select * from CODIGO_ADMINISTRADOR"));
    for (const QString& coluna : {QStringLiteral("SAL"), QStringLiteral("HASH_CODIGO")})
        EXPECT_FALSE(r.value(coluna).toString().contains(QStringLiteral("abc1234")));
    // Cleared so the later check proves that wrong attempts, once a code exists, raise no message
    // at all.
    msgs.shown.clear();
    const struct {
        const char* usuario;
        const char* codigo;
        bool libera;
    } casos[] = {{"ADM", "abc1235", false}, {"GERENTE", "abc1234", false}, {"ADM", "abc1234", true}};
    for (const auto& c : casos) {
        digitar(d.Usuario(), QString::fromLatin1(c.usuario));
        digitar(d.Senha(), QString::fromLatin1(c.codigo));
        QTest::keyClick(d.Senha(), Qt::Key_Return);
        EXPECT_EQ(d.BotaoMod1()->isVisible(), c.libera) << c.usuario << " " << c.codigo;
        EXPECT_EQ(d.BotaoMod2()->isVisible(), c.libera) << c.usuario << " " << c.codigo;
        // The password field is emptied after every attempt, right or wrong.
        EXPECT_TRUE(d.Senha()->text().isEmpty());  // what was typed is not kept
    }
    EXPECT_TRUE(msgs.shown.isEmpty());

    // "Mod1" and "Mod2" open their editors.
    QStringList abertos;
    // The runner stands in for the modal run of each editor, recording objectName and title, so
    // the test can see which screen each button opens without blocking.
    ui::ScreenHost::instance().setRunner([&](QDialog* tela) {
        abertos << tela->objectName() + u':' + tela->windowTitle();
        return 0;
    });
    d.BotaoMod1()->click();
    d.BotaoMod2()->click();
    // Cleared at once because the runner captures the local list.
    ui::ScreenHost::instance().setRunner({});
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TForm_Conf_Nota:Configura Nota"),
                                    QStringLiteral("TForm_Conf_Nota2:Configura Nota de Produtos e Serviços")}));

    // Shown again, the buttons are hidden.
    d.hide();
    // Showing the dialog again hides the buttons, so each opening asks for the code again; the
    // warning stays hidden now that a code exists.
    d.show();
    EXPECT_FALSE(d.BotaoMod1()->isVisible());
    EXPECT_FALSE(d.AvisoBloqueio()->isVisible());
}

TEST_F(ConfNota, EditorDeProdutosAlteraInsereESempreMostraAMenorChave) {
    // A row with a lower key than the demo's: it is the one shown, edited and printed.
    conexao.execute(QStringLiteral("insert into CONFIG (CONF_CODIGO, L2, C2, LINHA, LINHA2) values (0, 5, 10, 20, 33)"));
    TForm_Conf_Nota e(conexao);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Configura Nota"));
    EXPECT_EQ(e.codigoMostrado(), 0);
    EXPECT_EQ(e.edit("L2")->text(), QStringLiteral("5"));
    EXPECT_EQ(e.edit("LINHA2")->text(), QStringLiteral("33"));
    // Fields are read-only and Salvar is disabled until SpAlterar or SpInserir begins an edit.
    EXPECT_TRUE(e.edit("L2")->isReadOnly());
    EXPECT_FALSE(e.botao("SpSalvar")->isEnabled());
    // edit returns null for a column this editor has no field for.
    EXPECT_EQ(e.edit("L69"), nullptr);  // only in the table itself

    e.botao("SpAlterar")->click();
    EXPECT_TRUE(e.botao("SpSalvar")->isEnabled());
    digitar(e.edit("L2"), QStringLiteral("7"));
    digitar(e.edit("MODE_IMPRE"), QStringLiteral("2"));
    e.botao("SpSalvar")->click();
    EXPECT_FALSE(e.botao("SpSalvar")->isEnabled());
    // The save wrote row 0 only; row 1 keeps its L2 of 3.
    EXPECT_EQ(valor("CONFIG", "L2", 0), 7);
    EXPECT_EQ(valor("CONFIG", "MODE_IMPRE", 0), 2);
    EXPECT_EQ(valor("CONFIG", "L2", 1), 3);  // the demo's row untouched
    // Config_NOTA for Produtos reads the lowest-key row, so the next print picks up L2 = 7.
    EXPECT_EQ(Config_NOTA(conexao, ModeloNota::Produtos).L[2], 7);  // the next print reads it

    // A row added to a table that has one is written, but never shown again nor printed.
    e.botao("SpInserir")->click();
    // Inserting clears the fields for a new row.
    EXPECT_TRUE(e.edit("L2")->text().isEmpty());
    digitar(e.edit("L2"), QStringLiteral("40"));
    e.botao("SpSalvar")->click();
    EXPECT_EQ(contar(QStringLiteral("select count(*) as N from CONFIG where L2 = 40")), 1);
    // After the insert is saved, the editor goes back to the lowest key, 0. The new row with L2 40
    // is stored but not shown, and Config_NOTA still answers row 0.
    EXPECT_EQ(e.codigoMostrado(), 0);
    EXPECT_EQ(e.edit("L2")->text(), QStringLiteral("7"));
    EXPECT_EQ(Config_NOTA(conexao, ModeloNota::Produtos).CONF_CODIGO, 0);
}

TEST_F(ConfNota, ErrosDosEditoresGuardamALinhaComoEstava) {
    // The trigger rejects every update of CONFIG, so any save of an alteration fails.
    conexao.executeRaw(QStringLiteral("CREATE EXCEPTION E_TESTE_CONFIG 'layout recusado'"));
    conexao.executeRaw(QStringLiteral(
        "CREATE TRIGGER T_TESTE_CONFIG FOR CONFIG BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE_CONFIG; END"));
    TForm_Conf_Nota e(conexao);
    e.botao("SpAlterar")->click();
    digitar(e.edit("C2"), QStringLiteral("99"));
    e.botao("SpSalvar")->click();
    ASSERT_FALSE(msgs.shown.isEmpty());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro na Gravação."))) << msgs.last().toStdString();
    // Row 1 keeps its C2 of 70, and the editor stays in edit mode.
    EXPECT_EQ(valor("CONFIG", "C2", 1), 70);
    EXPECT_TRUE(e.editando());  // the typing stays for another try

    // Without the generator the services editor cannot get a new key, so the insert fails and edit
    // mode never begins.
    conexao.executeRaw(QStringLiteral("DROP GENERATOR GEN_CONFIG_SERV"));
    TForm_Conf_Nota2 s(conexao);
    s.botao("SpInserir")->click();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro na inserção."))) << msgs.last().toStdString();
    EXPECT_FALSE(s.editando());

    // With the table gone, the alteration fails to start and the editor stays out of edit mode.
    conexao.executeRaw(QStringLiteral("DROP TABLE CONFIG_SERV"));
    s.botao("SpAlterar")->click();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro na Alteração."))) << msgs.last().toStdString();
    EXPECT_FALSE(s.editando());
}

TEST_F(ConfNota, EditorDeServicosEmTabelaVaziaComSalvarSempreAMao) {
    conexao.execute(QStringLiteral("delete from CONFIG_SERV"));
    TForm_Conf_Nota2 e(conexao);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Configura Nota de Produtos e Serviços"));
    // An empty table leaves no key to show.
    EXPECT_FALSE(e.codigoMostrado().has_value());
    // In this editor Salvar is enabled even when no edit has begun; clicking it then writes
    // nothing.
    EXPECT_TRUE(e.botao("SpSalvar")->isEnabled());
    e.botao("SpSalvar")->click();  // nothing begun: nothing written
    EXPECT_EQ(contar(QStringLiteral("select count(*) as N from CONFIG_SERV")), 0);
    // SpAlterar with no row to alter does not enter edit mode.
    e.botao("SpAlterar")->click();  // no row to alter
    EXPECT_FALSE(e.editando());

    e.botao("SpInserir")->click();
    digitar(e.edit("L69"), QStringLiteral("31"));
    digitar(e.edit("LINHA3"), QStringLiteral("12"));
    e.botao("SpSalvar")->click();
    // After saving, Salvar stays enabled and the editor shows the new row, whose key is read back
    // for the value checks.
    EXPECT_TRUE(e.botao("SpSalvar")->isEnabled());
    ASSERT_TRUE(e.codigoMostrado().has_value());
    EXPECT_EQ(valor("CONFIG_SERV", "L69", *e.codigoMostrado()), 31);
    EXPECT_EQ(valor("CONFIG_SERV", "LINHA3", *e.codigoMostrado()), 12);
    EXPECT_EQ(e.edit("L69")->text(), QStringLiteral("31"));
}
