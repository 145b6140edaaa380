// Employee (mechanic) and salesperson searches on the demo store, and the hand-over of the pick to the
// screen that asked, which must leave the logged-in user alone.
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "services/Grade.h"
#include "services/Pesquisas.h"
#include "services/TForm_PFuncionarios.h"
#include "services/TForm_PesqFuncionario.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace orvia;
using namespace orvia::services;
using orvia::ui::Session;

namespace {

// Collects one column of every record as trimmed strings, so trailing padding in stored values
// does not affect list comparisons. An empty record set gives an empty list.
QStringList coluna(const db::RecordSet& rs, const QString& campo) {
    QStringList valores;
    for (int i = 0; i < rs.recordCount(); ++i) valores.append(rs.value(i, campo).toString().trimmed());
    return valores;
}

// Before each test, installs dm as the TDM instance and logs in VENDEDOR at store 002. TearDown
// clears the dialog runner, the instance and the session so nothing carries over into the next
// test.
class Funcionarios : public ::testing::Test {
protected:
    void SetUp() override {
        db::TDM::setInstance(&dm);
        Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        Session::definirAtual(s);
    }
    void TearDown() override {
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
        Session::definirAtual(Session{});
    }
    db::Connection& con() { return dm.conexao(); }

    // Members are built top to bottom, and work takes the database path from store, so store must
    // be declared first.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
};

// ---- employees ------------------------------------------------------------------------------------

TEST_F(Funcionarios, EmployeeSearchByNameOrCpf) {
    // tecla picks the search mode, nomes is the expected NAME column, and mensagem is the single
    // expected message, or nullptr when none may appear.
    struct Caso {
        Qt::Key tecla;  // F1 name, F2 CPF
        const char* texto;
        QStringList nomes;
        const char* mensagem;
    };
    // Covers a lower-case name finding an upper-case row, two hits for one name, partial CPF text
    // with its hyphen, no hit, a quote-laden text that must be matched as a literal value, and
    // empty input in each mode.
    const Caso casos[] = {
        {Qt::Key_F1, "silva", {"ANTONIO MARCOS SILVA"}, nullptr},
        {Qt::Key_F1, "JOSE", {"JOSE ROBERTO ALMEIDA", "MARIA JOSE CARVALHO"}, nullptr},
        {Qt::Key_F2, "166-89", {"ANTONIO MARCOS SILVA"}, nullptr},
        {Qt::Key_F1, "ZEZINHO", {}, "Nenhum registro encontrado com Descrição : ZEZINHO"},
        {Qt::Key_F2, "' OR ''='", {}, "Nenhum registro encontrado com Descrição : ' OR ''='"},
        {Qt::Key_F1, "", {}, "Entre com a Descrição do Serviço!"},
        {Qt::Key_F2, "", {}, "Entre com CPF!"},
    };
    TForm_PFuncionarios tela(con(), Solicitante::OrdemServico);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Pesquisa Funcionários"));
    // The screen opens in name mode: the name field is shown and the CPF field stays hidden until
    // F2.
    EXPECT_TRUE(tela.E_Nome()->isVisible());
    EXPECT_FALSE(tela.E_CPF()->isVisible());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        msgs.shown.clear();
        // Each F1 or F2 switches mode, and after every switch only that mode's field may be
        // visible, and it must be empty.
        QTest::keyClick(&tela, c.tecla);
        QLineEdit* campo = c.tecla == Qt::Key_F1 ? tela.E_Nome() : tela.E_CPF();
        QLineEdit* outro = c.tecla == Qt::Key_F1 ? tela.E_CPF() : tela.E_Nome();
        EXPECT_TRUE(campo->isVisible());
        EXPECT_FALSE(outro->isVisible());
        EXPECT_TRUE(campo->text().isEmpty());
        QTest::keyClicks(campo, QString::fromLatin1(c.texto));
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_EQ(msgs.shown, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        // When a message is expected, the grid is not checked.
        if (c.mensagem) continue;
        EXPECT_EQ(coluna(tela.SQLD_Funcionarios(), QStringLiteral("NOME")), c.nomes);
    }
}

TEST_F(Funcionarios, ChosenMechanicGoesBackWithCodeAndName) {
    // The pick is made twice, once with Enter on the grid and once by double click, and both must
    // give the same mechanic.
    for (const bool duploClique : {false, true}) {
        SCOPED_TRACE(duploClique);
        // The runner receives the dialog that pesquisarFuncionario opens. It drives the dialog
        // with keys and mouse, and returns tela->result() as the dialog's outcome.
        ui::ScreenHost::instance().setRunner([&](QDialog* d) {
            auto* tela = qobject_cast<TForm_PFuncionarios*>(d);
            EXPECT_TRUE(tela);
            // Returning 0 reports a rejected dialog, so a wrong dialog type ends this pass without
            // a pick.
            if (!tela) return 0;
            tela->show();
            QTest::keyClicks(tela->E_Nome(), QStringLiteral("RICARDO"));
            QTest::keyClick(tela->E_Nome(), Qt::Key_Return);
            Grade* g = tela->DBGrid1();
            if (duploClique) {
                // Aims at column 1 of the first row of the RICARDO results.
                const QPoint p = g->visualRect(g->model()->index(0, 1)).center();
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);  // a double click starts as a click
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
            } else {
                QTest::keyClick(g, Qt::Key_Return);
            }
            return tela->result();
        });
        // The result must hold the requester passed in, plus the picked mechanic's code and name.
        const auto mecanico = pesquisarFuncionario(Solicitante::OrdemServico, QStringLiteral("Erro na exibição.!!"));
        ASSERT_TRUE(mecanico);
        EXPECT_EQ(mecanico->para, Solicitante::OrdemServico);
        EXPECT_EQ(mecanico->CODIGO, QStringLiteral("3"));
        EXPECT_EQ(mecanico->NOME, QStringLiteral("RICARDO GOMES DE SOUZA"));
    }
}

// ---- salespeople ----------------------------------------------------------------------------------

TEST_F(Funcionarios, SalespersonSearchListsOnlyUsersFlaggedAsSalespeople) {
    TForm_PesqFuncionario tela(con(), Solicitante::Balcao);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Pesquisa Funcionarios Vendedores."));
    const QStringList usuarios = coluna(tela.SQLD_Vendedores(), QStringLiteral("USUARIO"));
    QStringList ordenados = usuarios;
    ordenados.sort();
    // The list must already come back sorted by USUARIO.
    EXPECT_EQ(usuarios, ordenados);
    // Each expected salesperson with the store recorded for them; the users checked after the loop
    // must be absent from the list.
    const std::pair<const char*, const char*> vendedores[] = {
        {"VENDEDOR", "002"}, {"MARCIA", "001"}, {"ROGERIO", "001"}, {"JULIANA", "003"}};
    for (const auto& [usuario, loja] : vendedores) {
        const int linha = usuarios.indexOf(QString::fromLatin1(usuario));
        ASSERT_GE(linha, 0) << usuario;
        EXPECT_EQ(tela.SQLD_Vendedores().value(linha, QStringLiteral("LOJA")).toString().trimmed(),
                  QString::fromLatin1(loja));
    }
    EXPECT_FALSE(usuarios.contains(QStringLiteral("GERENTE")));
    EXPECT_FALSE(usuarios.contains(QStringLiteral("CAIXA")));
    // Odd record numbers (the first, the third...) are striped; the current cell is green.
    Grade* g = tela.DBGrid1();
    ASSERT_GE(usuarios.size(), 3);
    // Grabs the rendered viewport once. Each row's colour is then sampled three pixels inside the
    // right edge of column 1, at the row's vertical centre.
    const QImage imagem = g->viewport()->grab().toImage();
    auto fundo = [&](int linha) {
        const QRect r = g->visualRect(g->model()->index(linha, 1));
        return imagem.pixelColor(r.right() - 3, r.center().y());
    };
    // Row 0 is current, so it is green. Row 1, the second record, is not striped. Row 2, the third
    // record, has the odd-row stripe.
    EXPECT_EQ(g->linhaAtual(), 0);
    EXPECT_EQ(fundo(0), QColor(0x00, 0x80, 0x00));
    EXPECT_NE(fundo(1), TForm_PesqFuncionario::corLinhaImpar());
    EXPECT_EQ(fundo(2), TForm_PesqFuncionario::corLinhaImpar());
}

// The counter (or any screen) asks for a salesperson: the pick fills that screen's own field only.
TEST_F(Funcionarios, ChosenSalespersonGoesToTheAskingScreenNotToTheLoggedInUser) {
    QLineEdit usuarioDoBalcao;  // the asking screen's salesperson field
    // Starts with the logged-in user's name, so the asking screen's field and the session can be
    // told apart once the pick is copied in.
    usuarioDoBalcao.setText(Session::atual().usuario);
    for (const bool duploClique : {false, true}) {
        SCOPED_TRACE(duploClique);
        ui::ScreenHost::instance().setRunner([&](QDialog* d) {
            auto* tela = qobject_cast<TForm_PesqFuncionario*>(d);
            EXPECT_TRUE(tela);
            if (!tela) return 0;
            tela->show();
            Grade* g = tela->DBGrid1();
            // MARCIA's row has to be found first, because the keyboard pass counts Down presses
            // from row 0 to reach it.
            const int linha =
                coluna(tela->SQLD_Vendedores(), QStringLiteral("USUARIO")).indexOf(QStringLiteral("MARCIA"));
            EXPECT_GE(linha, 0);
            if (duploClique) {
                const QPoint p = g->visualRect(g->model()->index(linha, 0)).center();
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);  // a double click starts as a click
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
            } else {
                // The keyboard pass moves down from the first row to MARCIA's row and then
                // confirms with Enter.
                for (int i = 0; i < linha; ++i) QTest::keyClick(g, Qt::Key_Down);
                QTest::keyClick(g, Qt::Key_Return);
            }
            return tela->result();
        });
        const auto vendedor =
            pesquisarVendedor(Solicitante::Balcao, QStringLiteral("Erro ao tentar exibir Pesquisa Vendedor!!"));
        ASSERT_TRUE(vendedor);
        // The asking screen copies the pick itself. The checks that follow prove the session still
        // holds VENDEDOR at 002, so the pick never rewrote the logged-in user.
        usuarioDoBalcao.setText(vendedor->USUARIO);
        EXPECT_EQ(vendedor->para, Solicitante::Balcao);
        EXPECT_EQ(vendedor->LOJA, QStringLiteral("001"));
        EXPECT_EQ(usuarioDoBalcao.text(), QStringLiteral("MARCIA"));
        EXPECT_EQ(Session::atual().usuario, QStringLiteral("VENDEDOR"));
        EXPECT_EQ(Session::atual().loja, QStringLiteral("002"));
    }
}

TEST_F(Funcionarios, NoSalespersonToChoose) {
    // Sets the salesperson flag A93 to N on every user, so the list loads empty.
    con().execute(QStringLiteral("update USUARIOS set A93 = 'N'"));
    TForm_PesqFuncionario tela(con(), Solicitante::Duplicata);
    tela.show();
    EXPECT_TRUE(tela.SQLD_Vendedores().isEmpty());
    // Enter on an empty grid must show the not-registered message, give no choice and leave the
    // dialog open.
    QTest::keyClick(tela.DBGrid1(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Usuario ou Vendedor não cadastrado! ")});
    EXPECT_FALSE(tela.escolha());
    EXPECT_TRUE(tela.isVisible());
}

}  // namespace
