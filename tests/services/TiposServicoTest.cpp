// Service-type register and search: searches on the demo store, the register's insert, edit, delete and
// print paths, and the hand-over of a chosen service type to the screen that asked.
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "print/PageReport.h"
#include "services/Grade.h"
#include "services/Pesquisas.h"
#include "services/TForm_PTServico.h"
#include "services/TForm_TServico.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orvia;
using namespace orvia::services;

namespace {

// Collects one field from every row of a record set, in row order, trimmed so blanks around a
// stored value do not affect comparisons; tests use it to compare a grid's contents, including
// their order, with an expected list.
QStringList coluna(const db::RecordSet& rs, const QString& campo) {
    QStringList valores;
    for (int i = 0; i < rs.recordCount(); ++i) valores.append(rs.value(i, campo).toString().trimmed());
    return valores;
}

// A PDF's text in drawing order (a row's cells one after the other), blanks and line breaks collapsed; read back
// with pdftotext (poppler-utils, installed by scripts/install-deps.sh).
QString textoDoPdf(const QByteArray& pdf) {
    // findExecutable searches the PATH and gives an empty string when the program is absent; the
    // test is then marked failed without stopping, and the empty text makes each later contains
    // check fail too.
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (programa.isEmpty()) {
        ADD_FAILURE() << "pdftotext missing: run scripts/install-deps.sh (poppler-utils)";
        return {};
    }
    // The temporary directory and the PDF in it are removed when this function returns, which is
    // after pdftotext has finished reading.
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("r.pdf")));
    // An empty PDF, a file that cannot be opened or a short write all give empty text, so the
    // caller's checks fail instead of reading a partial file.
    if (pdf.isEmpty() || !arquivo.open(QIODevice::WriteOnly) || arquivo.write(pdf) != pdf.size()) return {};
    // Closing flushes the written bytes to disk before the external process opens the same file.
    arquivo.close();
    QProcess p;
    // -raw keeps the order the text was drawn in, which keeps a row's cells next to each other;
    // the final "-" sends the text to standard output.
    p.start(programa, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo.fileName(),
                       QStringLiteral("-")});
    // Waits at most 30 seconds; whatever output has been produced by then is what gets read.
    p.waitForFinished(30000);
    // simplified() turns every run of blanks and line breaks into one space, so expected rows can
    // be written as space-joined strings.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The shared data module on a fresh copy of the demo store.
class TiposServico : public ::testing::Test {
protected:
    // Registers this fixture's own data module as the shared instance, so screens and search
    // functions that reach the shared module use this test's fresh store.
    void SetUp() override {
        db::TDM::setInstance(&dm);
    }
    // The runner and report sink are reset because lambdas set by a test capture that test's
    // locals; dm is unregistered before the member itself is destroyed.
    void TearDown() override {
        ui::ScreenHost::instance().setRunner({});
        print::setReportSink({});
        db::TDM::setInstance(nullptr);
    }
    db::Connection& con() { return dm.conexao(); }
    // Reads a row straight from the database by COD_SERVICO, bypassing the screens' record sets,
    // so checks see what was actually written; an empty Row means the code does not exist.
    db::Row tipo(int codigo) {
        return con().queryRow(QStringLiteral("select * from TIPO_SERVICO where COD_SERVICO = :C"),
                              {{QStringLiteral("C"), codigo}});
    }

    // Members are built in declaration order, so the store copy and the workstation pointed at its
    // database exist before dm is constructed, and dm is destroyed first.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    // Records every message shown in `shown` and answers confirmations from `answers`; tests clear
    // `shown` whenever they want to check only later messages.
    test::ScriptedMessages msgs;
    db::TDM dm;
};

// ---- search ---------------------------------------------------------------------------------------

TEST_F(TiposServico, SearchByDescriptionOrStockCode) {
    // Each case picks a field with F1 or F2, types the text and presses Return, then expects
    // either exactly one message or the stock codes in the grid's order.
    struct Caso {
        Qt::Key tecla;  // F1 code, F2 description
        const char* texto;
        QStringList codigos;
        const char* mensagem;
    };
    const Caso casos[] = {
        {Qt::Key_F2, "TROCA", {"S5", "S8", "S10", "S3", "S4"}, nullptr},  // containing, by description
        {Qt::Key_F2, "freio", {"S4"}, nullptr},                           // typed lower case, searched upper
        {Qt::Key_F1, "s7", {"S7"}, nullptr},
        {Qt::Key_F1, "S", {}, "Nenhum registro encontrado com Descrição : S"},  // equality, not prefix
        {Qt::Key_F2, "X' OR '1'='1", {}, "Nenhum registro encontrado com Descrição : X' OR '1'='1"},
        {Qt::Key_F2, "", {}, "Entre com a Descrição do Serviço!"},
        {Qt::Key_F1, "", {}, "Entre com a Descrição do Serviço!"},
    };
    // The opener is given but plays no part here, since no row is chosen in this test.
    TForm_PTServico tela(con(), Solicitante::NotaFiscal);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Pesquisa Tipos de Serviços:"));
    // Nothing is queried until a search is submitted, so a fresh screen shows no rows.
    EXPECT_TRUE(tela.SQLD_PTServico().isEmpty()) << "the grid starts empty";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Cleared per case so each comparison sees only that case's messages.
        msgs.shown.clear();
        QTest::keyClick(&tela, c.tecla);
        // The pressed key chooses the field: F1 the code field, F2 the description field; the
        // check below shows the key empties it, so text from the previous case cannot mix in.
        QLineEdit* campo = c.tecla == Qt::Key_F1 ? tela.E_Codigo() : tela.E_Descricao();
        EXPECT_TRUE(campo->text().isEmpty()) << "the key clears its field";
        QTest::keyClicks(campo, QString::fromLatin1(c.texto));
        QTest::keyClick(campo, Qt::Key_Return);
        // The whole message list is compared, so a case expecting no message also fails if any
        // message appears.
        EXPECT_EQ(msgs.shown, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        if (!c.mensagem) {
            EXPECT_EQ(coluna(tela.SQLD_PTServico(), QStringLiteral("COD_SERV_ESTOQUE")), c.codigos);
        }
    }
}

// BATERIA matches one row whose value is zero: Return on the grid tries to choose it, the zero
// value is refused with a message, nothing is chosen and the dialog stays open without being
// accepted.
TEST_F(TiposServico, ServiceWithoutValueIsNotHandedAndTheSearchStaysOpen) {
    TForm_PTServico tela(con(), Solicitante::OrdemServico);
    tela.show();
    QTest::keyClicks(tela.E_Descricao(), QStringLiteral("BATERIA"));
    QTest::keyClick(tela.E_Descricao(), Qt::Key_Return);
    ASSERT_EQ(tela.SQLD_PTServico().recordCount(), 1);
    QTest::keyClick(tela.DBGrid1(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Valor do Serviço Esta Zero!!!")});
    EXPECT_FALSE(tela.escolha());
    EXPECT_TRUE(tela.isVisible());
    EXPECT_NE(tela.result(), QDialog::Accepted);
}

// The opener says who it is and fills its own fields from what comes back after the search closed.
TEST_F(TiposServico, ChosenTypeGoesBackToTheScreenThatAsked) {
    // linhaNota lists, in order, the invoice fields and the text each receives; comparing the
    // whole list also checks that S_AL_ISS is left out when the type has no rate, and that amounts
    // use a comma as decimal separator.
    const struct {
        const char* texto;
        bool duploClique;
        QList<QPair<QString, QString>> linhaNota;
    } casos[] = {
        {"LAMPADAS",
         false,  // no ISS rate: the invoice keeps its own
         {{"S_DESCRICAO", "TROCA DE LAMPADAS"},
          {"S_VALUNIT", "15,00"},
          {"S_VALTOTAL", "15,00"},
          {"S_CODIGO", "S10"},
          {"S_CODBARRAS", "S10"},
          {"S_QTDE", "1"}}},
        {"ALINHAMENTO",
         true,
         {{"S_DESCRICAO", "ALINHAMENTO DE DIRECAO"},
          {"S_VALUNIT", "80,00"},
          {"S_VALTOTAL", "80,00"},
          {"S_CODIGO", "S1"},
          {"S_CODBARRAS", "S1"},
          {"S_AL_ISS", "5"},
          {"S_QTDE", "1"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The runner stands in for showing the dialog modally: it gets the dialog
        // pesquisarTipoServico built, drives it and returns its result as the modal call would;
        // capturing c by reference holds because the runner is replaced each iteration and runs
        // during the call below.
        ui::ScreenHost::instance().setRunner([&](QDialog* d) {
            auto* tela = qobject_cast<TForm_PTServico*>(d);
            EXPECT_TRUE(tela);
            // Returning 0 is a non-accepted result, so nothing would be handed back.
            if (!tela) return 0;
            EXPECT_EQ(tela->solicitante(), Solicitante::NotaFiscal);
            tela->show();
            QTest::keyClicks(tela->E_Descricao(), QString::fromLatin1(c.texto));
            QTest::keyClick(tela->E_Descricao(), Qt::Key_Return);
            if (c.duploClique) {
                Grade* g = tela->DBGrid1();
                // The double click lands on the centre of the first row's second cell; the single
                // click before it reaches the grid first, as a real double click does.
                const QPoint p = g->visualRect(g->model()->index(0, 1)).center();
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);  // a double click starts as a click
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
            } else {
                QTest::keyClick(tela->DBGrid1(), Qt::Key_Return);
            }
            // The dialog's result tells the caller whether a choice closed it.
            return tela->result();
        });
        // The message argument is shown only when the search screen cannot open, so none is
        // expected here.
        const auto escolha =
            pesquisarTipoServico(Solicitante::NotaFiscal, QStringLiteral("Erro ao tentar Tipo Serviço.!!"));
        ASSERT_TRUE(escolha);
        EXPECT_EQ(escolha->para, Solicitante::NotaFiscal);
        EXPECT_EQ(escolha->linhaServicoNota(), c.linhaNota);
        EXPECT_TRUE(msgs.shown.isEmpty());
        // Once the choice is handed over, ScreenHost no longer lists the search screen as open.
        EXPECT_FALSE(ui::ScreenHost::instance().isOpen(QStringLiteral("TForm_PTServico")));
    }
}

TEST_F(TiposServico, ClosingWithoutChoosingHandsNothing) {
    ui::ScreenHost::instance().setRunner([](QDialog* d) {
        d->show();
        // Escape rejects the dialog, so its result is not Accepted and the opener receives
        // nothing.
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_FALSE(pesquisarTipoServico(Solicitante::OrdemServico, QStringLiteral("x")));
}

TEST_F(TiposServico, ScreensThatCannotOpenShowTheOpenersMessage) {
    // A port nobody listens on: refused at once, and no server is asked to log anyone in.
    work.apontarBanco(QStringLiteral("127.0.0.1/1:") + store.databasePath());
    // Set by the runner if any screen is ever shown; expected to stay false.
    bool mostrada = false;
    ui::ScreenHost::instance().setRunner([&](QDialog*) {
        mostrada = true;
        return 0;
    });
    // Each opener shows the message it was given, in call order, and none reaches the runner
    // because the connection is refused first; abrirTiposServico returns nothing, so only its
    // message is checked.
    EXPECT_FALSE(pesquisarTipoServico(Solicitante::NotaFiscal, QStringLiteral("Erro ao tentar Tipo Serviço.!!")));
    EXPECT_FALSE(pesquisarFuncionario(Solicitante::OrdemServico, QStringLiteral("Erro na exibição.!!")));
    EXPECT_FALSE(pesquisarVendedor(Solicitante::Cheque, QStringLiteral("Erro ao tentar exibir Pesquisa Vendedor!!")));
    abrirTiposServico(QStringLiteral("Erro ao Exibir Tipo serviço!!"));
    EXPECT_EQ(msgs.shown,
              (QStringList{QStringLiteral("Erro ao tentar Tipo Serviço.!!"), QStringLiteral("Erro na exibição.!!"),
                           QStringLiteral("Erro ao tentar exibir Pesquisa Vendedor!!"),
                           QStringLiteral("Erro ao Exibir Tipo serviço!!")}));
    EXPECT_FALSE(mostrada);
}

// ---- register -------------------------------------------------------------------------------------

class Registro : public TiposServico {
protected:
    // The base SetUp runs first so the data module is registered before the register screen is
    // built on its connection.
    void SetUp() override {
        TiposServico::SetUp();
        tela = std::make_unique<TForm_TServico>(con());
        tela->show();
    }
    // Qt ignores clicks on a disabled button, so the assertion stops a test from carrying on as if
    // the click worked; being in a helper, a failed assertion returns from the helper only, while
    // the test is still marked failed.
    void clicar(QPushButton* b) {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Looks the row up by stock code in the screen's own record set and moves the grid there; a
    // missing code fails the test.
    void selecionar(const QString& codEstoque) {
        const int linha = coluna(tela->CDS_TServico(), QStringLiteral("COD_SERV_ESTOQUE")).indexOf(codEstoque);
        ASSERT_GE(linha, 0) << codEstoque.toStdString();
        tela->DBGrid1()->irPara(linha);
    }
    // Browse state: insert, edit, delete and next enabled, save and cancel disabled; editando()
    // below is its exact opposite, and SpProximo is found by object name.
    bool navegando() const {
        return tela->SpInserir()->isEnabled() && tela->SpAlterar()->isEnabled() && tela->SpExcluir()->isEnabled() &&
               !tela->SpSalvar()->isEnabled() && !tela->SpCancelar()->isEnabled() &&
               tela->findChild<QPushButton*>(QStringLiteral("SpProximo"))->isEnabled();
    }
    bool editando() const {
        return !tela->SpInserir()->isEnabled() && !tela->SpAlterar()->isEnabled() && !tela->SpExcluir()->isEnabled() &&
               tela->SpSalvar()->isEnabled() && tela->SpCancelar()->isEnabled() &&
               !tela->findChild<QPushButton*>(QStringLiteral("SpProximo"))->isEnabled();
    }
    std::unique_ptr<TForm_TServico> tela;
};

TEST_F(Registro, NewTypeIsNumberedAndItsStockCodeFollowsTheNumber) {
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Tipo Serviço"));
    // The demo store holds 11 types, so the next number is 12 and its stock code becomes S12.
    EXPECT_EQ(tela->CDS_TServico().recordCount(), 11);
    EXPECT_TRUE(navegando());

    clicar(tela->SpInserir());
    EXPECT_TRUE(editando());
    EXPECT_EQ(tela->DBE_COD_SERVICO()->text(), QStringLiteral("12"));
    EXPECT_EQ(tela->focusWidget(), tela->DBE_DESCRICAO_SERVICO());
    // Enter walks description, cost, value, ISS rate.
    QTest::keyClicks(tela->DBE_DESCRICAO_SERVICO(), QStringLiteral("troca de embreagem"));
    QTest::keyClick(tela->DBE_DESCRICAO_SERVICO(), Qt::Key_Return);
    ASSERT_EQ(tela->focusWidget(), tela->DBE_CUSTO_SERVICO());
    QTest::keyClicks(tela->DBE_CUSTO_SERVICO(), QStringLiteral("150.5"));
    // A typed dot is shown as a comma in the cost field, and the value is still saved as 150.5.
    EXPECT_EQ(tela->DBE_CUSTO_SERVICO()->text(), QStringLiteral("150,5"));
    QTest::keyClick(tela->DBE_CUSTO_SERVICO(), Qt::Key_Return);
    ASSERT_EQ(tela->focusWidget(), tela->DBE_VALOR());
    QTest::keyClicks(tela->DBE_VALOR(), QStringLiteral("380"));
    QTest::keyClick(tela->DBE_VALOR(), Qt::Key_Return);
    ASSERT_EQ(tela->focusWidget(), tela->DBE_SERV_ALIQUOTA());
    QTest::keyClicks(tela->DBE_SERV_ALIQUOTA(), QStringLiteral("5"));
    QTest::keyClick(tela->DBE_SERV_ALIQUOTA(), Qt::Key_Return);
    // After the ISS rate, Return moves focus to Salvar, and Return on Salvar saves.
    ASSERT_EQ(tela->focusWidget(), tela->SpSalvar());
    QTest::keyClick(tela->SpSalvar(), Qt::Key_Return);

    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(navegando());
    db::Row r = tipo(12);
    ASSERT_FALSE(r.isEmpty());
    // Typed in lower case, stored in upper case.
    EXPECT_EQ(r.value(QStringLiteral("DESCRICAO_SERVICO")).toString(), QStringLiteral("TROCA DE EMBREAGEM"));
    EXPECT_EQ(r.value(QStringLiteral("CUSTO_SERVICO")).toDouble(), 150.5);
    EXPECT_EQ(r.value(QStringLiteral("VALOR")).toDouble(), 380.0);
    EXPECT_EQ(r.value(QStringLiteral("COD_SERV_ESTOQUE")).toString(), QStringLiteral("S12"));
    EXPECT_EQ(r.value(QStringLiteral("SERV_ALIQUOTA")).toString(), QStringLiteral("5"));

    // "Alterar" on the new row keeps its code.
    clicar(tela->SpAlterar());
    // keyClicks appends, so the old value is cleared first.
    tela->DBE_VALOR()->clear();
    QTest::keyClicks(tela->DBE_VALOR(), QStringLiteral("400"));
    clicar(tela->SpSalvar());
    r = tipo(12);
    EXPECT_EQ(r.value(QStringLiteral("VALOR")).toDouble(), 400.0);
    EXPECT_EQ(r.value(QStringLiteral("COD_SERV_ESTOQUE")).toString(), QStringLiteral("S12"));
    // The count stays 12: editing replaced the row rather than adding one.
    EXPECT_EQ(tela->CDS_TServico().recordCount(), 12);
}

TEST_F(Registro, AlterarRewritesTheStockCodeFromTheShownNumber) {
    // The stock code is changed directly in the database, and Listar reloads so the screen shows
    // X3.
    con().execute(QStringLiteral("update TIPO_SERVICO set COD_SERV_ESTOQUE = 'X3' where COD_SERVICO = 3"));
    clicar(tela->SpListar());
    selecionar(QStringLiteral("X3"));
    EXPECT_EQ(tela->DBE_DESCRICAO_SERVICO()->text(), QStringLiteral("TROCA DE OLEO E FILTRO"));
    clicar(tela->SpAlterar());
    EXPECT_TRUE(editando());
    // keyClicks appends to the loaded description, giving "TROCA DE OLEO E FILTRO 5W30".
    QTest::keyClicks(tela->DBE_DESCRICAO_SERVICO(), QStringLiteral(" 5W30"));
    clicar(tela->SpSalvar());
    const db::Row r = tipo(3);
    // Saving rebuilds the stock code from the shown number, S plus 3, so X3 is replaced.
    EXPECT_EQ(r.value(QStringLiteral("COD_SERV_ESTOQUE")).toString(), QStringLiteral("S3"));
    EXPECT_EQ(r.value(QStringLiteral("DESCRICAO_SERVICO")).toString(), QStringLiteral("TROCA DE OLEO E FILTRO 5W30"));
    EXPECT_EQ(r.value(QStringLiteral("VALOR")).toDouble(), 45.0) << "fields not touched keep their values";
}

TEST_F(Registro, CancelarWritesNothing) {
    clicar(tela->SpInserir());
    QTest::keyClicks(tela->DBE_DESCRICAO_SERVICO(), QStringLiteral("NADA"));
    clicar(tela->SpCancelar());
    EXPECT_TRUE(navegando());
    EXPECT_TRUE(tipo(12).isEmpty());
    EXPECT_EQ(tela->CDS_TServico().recordCount(), 11);
}

TEST_F(Registro, FailedSaveRollsBackAndKeepsWhatWasTyped) {
    // Number 12 is taken behind the screen's back: the insert is refused by the database.
    con().execute(
        QStringLiteral("insert into TIPO_SERVICO (COD_SERVICO, DESCRICAO_SERVICO, COD_SERV_ESTOQUE) "
                       "values (12, 'OUTRO', 'S99')"));
    // Inserting proposes number 12, already taken by the row inserted above, so the save fails.
    clicar(tela->SpInserir());
    QTest::keyClicks(tela->DBE_DESCRICAO_SERVICO(), QStringLiteral("TROCA DE VELAS"));
    clicar(tela->SpSalvar());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro na Gravação.")});
    EXPECT_TRUE(editando());
    // The typed text survives the failed save, the database row keeps its own description, and
    // Cancelar returns to browsing with the screen's 11 rows.
    EXPECT_EQ(tela->DBE_DESCRICAO_SERVICO()->text(), QStringLiteral("TROCA DE VELAS"));
    EXPECT_EQ(tipo(12).value(QStringLiteral("DESCRICAO_SERVICO")).toString(), QStringLiteral("OUTRO"));
    clicar(tela->SpCancelar());
    EXPECT_TRUE(navegando());
    EXPECT_EQ(tela->CDS_TServico().recordCount(), 11);
}

TEST_F(Registro, ExcluirAsksFirst) {
    selecionar(QStringLiteral("S7"));
    // The scripted answer "no" to the confirmation leads to the cancellation message and leaves
    // the row in place; the second round answers "yes", which deletes it from the database and
    // from the screen's rows without a further message.
    msgs.answers = {false};
    clicar(tela->SpExcluir());
    EXPECT_EQ(msgs.shown,
              (QStringList{QStringLiteral("Confirma para Exclusão"), QStringLiteral("Exclusão Cancelada .")}));
    EXPECT_FALSE(tipo(7).isEmpty());
    EXPECT_TRUE(navegando());

    msgs.shown.clear();
    msgs.answers = {true};
    clicar(tela->SpExcluir());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma para Exclusão")});
    EXPECT_TRUE(tipo(7).isEmpty());
    EXPECT_FALSE(coluna(tela->CDS_TServico(), QStringLiteral("COD_SERV_ESTOQUE")).contains(QStringLiteral("S7")));
    EXPECT_TRUE(navegando());
}

TEST_F(Registro, DescriptionSearchAndOrderedList) {
    const struct {
        const char* texto;
        QStringList codigos;
        const char* mensagem;
    } casos[] = {
        {"oleo", {"S3"}, nullptr},
        {"DE", {"S1", "S9", "S6", "S5", "S8", "S10", "S3", "S4"}, nullptr},
        {"CAMBIO", {}, "Nenhum registro foi encontrado"},
        {"", {}, "Entre com a descrição! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        msgs.shown.clear();
        // F4 moves focus to the search field; it is cleared because keyClicks would append to the
        // previous case's text.
        QTest::keyClick(tela.get(), Qt::Key_F4);
        EXPECT_EQ(tela->focusWidget(), tela->E_Pesquisa());
        tela->E_Pesquisa()->clear();
        QTest::keyClicks(tela->E_Pesquisa(), QString::fromLatin1(c.texto));
        QTest::keyClick(tela->E_Pesquisa(), Qt::Key_Return);
        EXPECT_EQ(msgs.shown, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        if (c.mensagem) {
            // After a failed or empty search, focus stays in the search field for another try.
            EXPECT_EQ(tela->focusWidget(), tela->E_Pesquisa());
        } else {
            EXPECT_EQ(coluna(tela->CDS_TServico(), QStringLiteral("COD_SERV_ESTOQUE")), c.codigos);
        }
    }
    // Listar loads all 11 rows; comparing with a sorted copy checks that they come ordered by
    // description.
    clicar(tela->SpListar());
    const QStringList descricoes = coluna(tela->CDS_TServico(), QStringLiteral("DESCRICAO_SERVICO"));
    ASSERT_EQ(descricoes.size(), 11);
    QStringList ordenadas = descricoes;
    ordenadas.sort();
    EXPECT_EQ(descricoes, ordenadas);
}

TEST_F(Registro, PrintsTheListedRows) {
    QString nome;
    QStringList codigos;
    QMap<QString, QString> parametros;
    int chamadas = 0;
    // The sink receives what would be printed, so the test checks the report name, the rows and
    // the parameters without producing output.
    print::setReportSink([&](const QString& n, const db::RecordSet& rs, const QMap<QString, QString>& p) {
        ++chamadas;
        nome = n;
        codigos = coluna(rs, QStringLiteral("COD_SERV_ESTOQUE"));
        parametros = p;
    });
    tela->E_Pesquisa()->setText(QStringLiteral("TROCA"));
    QTest::keyClick(tela->E_Pesquisa(), Qt::Key_Return);
    // Printing uses the rows currently listed, here the five found by the TROCA search.
    clicar(tela->SpImprimir());
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(nome, QStringLiteral("Rp_Tipo_Servico"));
    EXPECT_EQ(codigos, (QStringList{"S5", "S8", "S10", "S3", "S4"}));
    EXPECT_TRUE(parametros.isEmpty());
    EXPECT_TRUE(msgs.shown.isEmpty());
    // The page itself, read back: the store's header and each listed service type on its row, nothing else.
    const QMap<QString, QString> lojaAntes = print::storeParameters();
    print::setStoreParameters({{"01", "AUTO PECAS MODELO"}, {"02", "RUA DAS OFICINAS Nº 450"}, {"03", "CENTRO"},
                               {"04", "CAMPINAS"}, {"06", "23.815.467/0001-30"}, {"09", "(19)3232-4545"}});
    const QString texto = textoDoPdf(print::renderPdf(QStringLiteral("Rp_Tipo_Servico"), tela->CDS_TServico(), {}));
    print::setStoreParameters(lojaAntes);
    for (const char* esperado : {"AUTO PECAS MODELO", "RUA DAS OFICINAS Nº 450 - CENTRO - CAMPINAS",
                                 "CNPJ: 23.815.467/0001-30", "Fone: (19)3232-4545", "Tipos de Serviço",
                                 "Codigo Descrição do Serviço Custo(R$) Valor(R$) Aliquota ISS"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    const db::RecordSet& listados = tela->CDS_TServico();
    // Each listed row should appear as one space-joined line of code, description, cost, value and
    // rate, with amounts passed through textoDinheiro; simplified() removes the doubled or
    // trailing space left by an empty field.
    for (int i = 0; i < listados.recordCount(); ++i) {
        const auto campo = [&](const char* c) { return listados.value(i, QString::fromLatin1(c)); };
        const QString linha = QStringList{campo("COD_SERV_ESTOQUE").toString(), campo("DESCRICAO_SERVICO").toString(),
                                          textoDinheiro(campo("CUSTO_SERVICO")), textoDinheiro(campo("VALOR")),
                                          campo("SERV_ALIQUOTA").toString()}
                                  .join(QLatin1Char(' '))
                                  .simplified();
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n" << texto.toStdString();
    }
    // Types outside the TROCA search must not appear, so only listed rows are printed.
    for (const char* fora : {"ALINHAMENTO DE DIRECAO", "INSTALACAO DE BATERIA"})
        EXPECT_FALSE(texto.contains(QString::fromLatin1(fora))) << fora;

    // Nothing listed: nothing printed.
    tela->E_Pesquisa()->setText(QStringLiteral("CAMBIO"));
    QTest::keyClick(tela->E_Pesquisa(), Qt::Key_Return);
    // Cleared after the search's own not-found message so only the print attempt's message is
    // checked; the call count staying at 1 shows the sink was not called.
    msgs.shown.clear();
    clicar(tela->SpImprimir());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhum Cheque foi encontrado")});
    EXPECT_EQ(chamadas, 1);
}

}  // namespace
