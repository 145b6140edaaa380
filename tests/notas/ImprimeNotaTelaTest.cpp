// "Imprime Notafiscal" on the invoice screen, pressed as a person would, on a copy of the demo store: the checks,
// the information boxes, the confirmation and the printed flag. The devices are watched through the printer's
// sink; no document may stay open after any path.
#include "invoices/saida/TForm_Notafiscal6.h"
#include "print/ImpressoraTexto.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::notas;

namespace {

// The session the screen opens with: user CAIXA, store 001, and three flag positions set to 'S'.
ui::Session caixa() {
    ui::Session s;
    s.usuario = QStringLiteral("CAIXA");
    s.loja = QStringLiteral("001");
    s.flags[43] = QLatin1Char('S');
    s.flags[60] = QLatin1Char('S');
    s.flags[77] = QLatin1Char('S');
    s.FRASE_SECRETA = QStringLiteral("\x01");
    return s;
}

// Members are built in declaration order: work and conexao use store, so store must stay first.
// tela is destroyed before conexao, the connection it was built with.
class ImprimeNotaTela : public ::testing::Test {
protected:
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::Connection conexao{store.embeddedOptions()};
    std::unique_ptr<TForm_Notafiscal6> tela;
    QList<print::ChamadaDispositivo> chamadas;
    QStringList documentos;

    void SetUp() override {
        // The sink stands in for the devices: it records each call and the document's text, and
        // returns true as a successful output.
        print::setSaidaTextoSink([this](const print::DocumentoTexto& d, const print::ChamadaDispositivo& c, QString*) {
            chamadas << c;
            documentos << d.comoTexto();
            return true;
        });
    }
    void TearDown() override {
        // Clearing the sink matters because it captures this, which would dangle after the fixture
        // is gone. Every path must also leave no document open.
        print::setSaidaTextoSink({});
        EXPECT_EQ(print::DocumentoTexto::abertosNoPrograma(), 0);
    }
    // The note is found as a person would find it: the number typed into the search field, then
    // Return. A failing ASSERT in this helper only leaves the helper, and the test goes on.
    void abrir(int numero) {
        tela = std::make_unique<TForm_Notafiscal6>(conexao, caixa());
        tela->show();
        tela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        tela->PesqNumero()->setFocus();
        QTest::keyClicks(tela->PesqNumero(), QString::number(numero));
        QTest::keyClick(tela->PesqNumero(), Qt::Key_Return);
        ASSERT_EQ(tela->cabecalho().value("N_NUM").toInt(), numero);
    }
    void imprimir() {
        // The print tab is found as the second-to-last tab, so adding a tab after it would move
        // this index.
        tela->PaginasNota()->setCurrentIndex(tela->PaginasNota()->count() - 2);  // "Imprime Nota"
        QPushButton* b = tela->botao(QStringLiteral("SpImprimeNota"));
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString impressa(int numero) {
        // N_IMPRESSA reads "1" once the note is printed and "2" otherwise, as the tests below
        // show. Trailing blanks are trimmed.
        return conexao.queryRow(QStringLiteral("select N_IMPRESSA from N_NOTAFISCAL where N_NUM = :N"), {{"N", numero}})
            .value("N_IMPRESSA")
            .toString()
            .trimmed();
    }
};

}  // namespace

TEST_F(ImprimeNotaTela, SemTributosApontaCampo5ENadaImprime) {
    // With N_TEXTO5 empty, the print is stopped before any confirmation: two messages, then the
    // additional-fields page with the focus on that field.
    conexao.execute(QStringLiteral("update N_NOTAFISCAL set N_TEXTO5 = null where N_NUM = 121"));
    abrir(121);
    EXPECT_TRUE(tela->ModeloProdutos()->isChecked());
    imprimir();
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Entre com os Tributos!!"),
                                      QStringLiteral("Em Campos Adicionais acionar Alterar e click em Tributos para adicionar!!!")}));
    EXPECT_EQ(tela->PaginasNota()->currentWidget(), tela->PaginaCamposAdicionais());
    EXPECT_TRUE(tela->campo(QStringLiteral("N_TEXTO5"))->hasFocus());
    EXPECT_TRUE(chamadas.isEmpty());

    // "Não adicionar Tributo" lets it print without the text.
    msgs.shown.clear();
    tela->caixa(QStringLiteral("NAO_ADICIONAR_TRIBUTO"))->setChecked(true);
    // The single true answers the confirmation, which is now the only question asked.
    msgs.answers = {true};
    imprimir();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma impressão desta Nota?")});
    EXPECT_EQ(chamadas.size(), 1);
}

TEST_F(ImprimeNotaTela, NaoNadaImprimeESimMarcaAntesDaPrevia) {
    abrir(121);
    // The test expects the CPP20 box checked on a fresh workstation.
    EXPECT_EQ(tela->caixa(QStringLiteral("CPP20"))->isChecked(), true);  // CPP "0" on a fresh workstation
    // "No": nothing reaches a device, the note keeps its flag, no document is left open.
    imprimir();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma impressão desta Nota?")});
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(impressa(121), QStringLiteral("2"));
    EXPECT_EQ(print::DocumentoTexto::abertosNoPrograma(), 0);

    // The next print opens normally; "Yes" flags the note, then the preview shows it.
    msgs.answers = {true};
    bool marcadaNaPrevia = false;
    // The sink is replaced before this print so it can read the stored flag while the preview is
    // being shown; true there proves the note was flagged before the preview.
    print::setSaidaTextoSink([&](const print::DocumentoTexto& d, const print::ChamadaDispositivo& c, QString*) {
        chamadas << c;
        documentos << d.comoTexto();
        marcadaNaPrevia = impressa(121) == QLatin1String("1");
        return true;
    });
    imprimir();
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas.first().dispositivo, print::Dispositivo::Previa);
    EXPECT_TRUE(marcadaNaPrevia);
    EXPECT_TRUE(tela->caixa(QStringLiteral("N_IMPRESSA"))->isChecked());
    EXPECT_TRUE(documentos.first().contains(QStringLiteral("OFICINA MECANICA BOA VIAGEM LTDA")));
    EXPECT_TRUE(documentos.first().contains(QStringLiteral("Trib aprox R$ 98,71")));

    // Printed once: the information box, and printing goes on.
    msgs.shown.clear();
    // The already-printed box is only informational and takes no answer, so the single false goes
    // to the confirmation.
    msgs.answers = {false};
    imprimir();
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Esta nota ja foi impressa! Deseja imprimir novamente?"),
                                      QStringLiteral("Confirma impressão desta Nota?")}));
}

TEST_F(ImprimeNotaTela, AsTresCaixasDeInformacaoEmOrdem) {
    // N_TEXTO5 is filled so the missing-taxes stop does not come first. The three boxes then
    // appear in this fixed order, before the confirmation.
    conexao.execute(QStringLiteral("update N_NOTAFISCAL set N_IMPRESSA = '1', N_CANCELADA = '1', N_CKFATURA = '1', "
                                   "N_TEXTO5 = 'T' where N_NUM = 122"));
    abrir(122);
    imprimir();
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Esta nota ja foi impressa! Deseja imprimir novamente?"),
                                      QStringLiteral("Esta nota ja foi Cancelada! Deseja imprimir novamente?"),
                                      QStringLiteral("Esta nota ja foi Faturada! Deseja imprimir novamente?"),
                                      QStringLiteral("Confirma impressão desta Nota?")}));
}

TEST_F(ImprimeNotaTela, FalhaAoMarcarDesfazEMostraOMesmoADocumento) {
    conexao.executeRaw(QStringLiteral("CREATE EXCEPTION E_TESTE_IMPRESSA 'marca recusada'"));
    // The trigger rejects only setting N_IMPRESSA to '1', so the marking fails while the lookup
    // still works.
    conexao.executeRaw(QStringLiteral(
        "CREATE TRIGGER T_TESTE_IMPRESSA FOR N_NOTAFISCAL BEFORE UPDATE AS BEGIN "
        "IF (NEW.N_IMPRESSA = '1') THEN EXCEPTION E_TESTE_IMPRESSA; END"));
    abrir(121);
    msgs.answers = {true};
    imprimir();
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_TRUE(msgs.shown.at(1).startsWith(QStringLiteral("Erro na Confirmação !!."))) << msgs.shown.at(1).toStdString();
    // The error is shown, and the document still reaches the preview once. The flag is reverted in
    // both the database and the box.
    EXPECT_EQ(chamadas.size(), 1);  // the document is still shown
    EXPECT_EQ(impressa(121), QStringLiteral("2"));
    EXPECT_FALSE(tela->caixa(QStringLiteral("N_IMPRESSA"))->isChecked());
}

TEST_F(ImprimeNotaTela, ProdutosEServicosPerguntaDepoisDaPreviaESemLayoutNaoImprime) {
    abrir(121);
    tela->ModeloServicos()->setChecked(true);
    msgs.answers = {true};
    bool perguntouAntes = false;
    // onShow runs whenever a message appears. It records whether no device call had happened yet,
    // so false proves the confirmation came after the preview.
    msgs.onShow = [&](const QString&) { perguntouAntes = chamadas.isEmpty(); };
    imprimir();
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_FALSE(perguntouAntes);
    EXPECT_EQ(impressa(121), QStringLiteral("1"));
    EXPECT_TRUE(documentos.first().contains(QStringLiteral("000121")));
    msgs.onShow = nullptr;

    // A layout table with no row: a message, nothing printed.
    conexao.execute(QStringLiteral("delete from CONFIG"));
    tela->ModeloProdutos()->setChecked(true);
    msgs.shown.clear();
    imprimir();
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Esta nota ja foi impressa! Deseja imprimir novamente?"),
                                      QStringLiteral("Formulário da nota não configurado! Configure o modelo em "
                                                     "\"Config\" antes de imprimir.")}));
    EXPECT_EQ(chamadas.size(), 1);
}
