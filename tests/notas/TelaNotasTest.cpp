// The invoice screen "Notas de Saida" driven by its keys on a copy of the demo store.
#include "core/Paths.h"
#include "db/DbError.h"
#include "invoices/saida/TForm_Notafiscal6.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTableWidget>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::notas;

namespace {

// Builds a manager session whose flags string is kFlagCount characters, all 'S'. FRASE_CERTA
// matches FRASE_SECRETA only when fraseConfirmada is true and is empty otherwise. The delete test
// uses both variants to show that the rights alone are not enough: gerente(false) leaves note 122
// in place and gerente(true) deletes it.
ui::Session gerente(bool fraseConfirmada) {
    ui::Session s;
    s.usuario = QStringLiteral("GERENTE");
    s.loja = QStringLiteral("001");
    s.flags = QString(ui::Session::kFlagCount, QLatin1Char('S'));
    s.FRASE_SECRETA = QStringLiteral("loja forte");
    s.FRASE_CERTA = fraseConfirmada ? s.FRASE_SECRETA : QString();
    return s;
}

ui::Session caixa() {
    ui::Session s;
    s.usuario = QStringLiteral("CAIXA");
    s.loja = QStringLiteral("001");
    // Only three flag positions are set here, and FRASE_CERTA is left as the Session default. The
    // tests show this session can start, fill and save notes, add lines and tick boxes, but its
    // delete does nothing and its unlock is refused.
    s.flags[43] = QLatin1Char('S');
    s.flags[60] = QLatin1Char('S');
    s.flags[77] = QLatin1Char('S');
    s.FRASE_SECRETA = QStringLiteral("\x01");
    return s;
}

// Members are built in declaration order, so store must stay above work and conexao, which read
// its paths. tela is declared last so it is destroyed first, while conexao is still open.
class TelaNotas : public ::testing::Test {
protected:
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::Connection conexao{store.embeddedOptions()};
    std::unique_ptr<TForm_Notafiscal6> tela;

    // A second call replaces tela, so the screen opened before is destroyed here. Waiting for
    // activation lets the key events sent next reach the new window. This is an EXPECT, so a
    // failure is recorded and the test goes on.
    void abrir(const ui::Session& s) {
        tela = std::make_unique<TForm_Notafiscal6>(conexao, s);
        tela->show();
        tela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    }
    // Looks up the screen's line edit bound to the given column through campo; every field check
    // in the tests goes through it.
    QLineEdit* f(const char* coluna) { return tela->campo(QString::fromLatin1(coluna)); }
    // Typing key by key, rather than setText, runs the field's per-key handling. Clearing first
    // means the typed text replaces what the screen had put there.
    void digitar(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
    }
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Function keys are sent through the N_NOME_RAZAO field. The tests rely on the screen handling
    // F1 to F6 from there whatever page or line is being edited.
    void tecla(Qt::Key k) { QTest::keyClick(f("N_NOME_RAZAO"), k); }
    // Types the number into the search box and presses Enter, then asserts that the loaded header
    // carries that N_NUM. A failed ASSERT here only leaves this helper; the calling test keeps
    // running.
    void localizar(int numero) {
        digitar(tela->PesqNumero(), QString::number(numero));
        enter(tela->PesqNumero());
        ASSERT_EQ(tela->cabecalho().value("N_NUM").toInt(), numero);
    }
    // gen_id with an increment of 0 reads the generator's current value without moving it, and
    // RDB$DATABASE supplies the single row. The tests can therefore watch a number being drawn and
    // given back.
    int geradorNotas() {
        return conexao.queryRow(QStringLiteral("select gen_id(GEN_NUM_NOTA_SAIDA, 0) as G from RDB$DATABASE")).value("G").toInt();
    }
    // Counts header rows with that N_NUM through a bound parameter, so the answer reflects what
    // the screen has saved, not what it shows.
    bool existe(int numero) {
        return conexao.queryRow(QStringLiteral("select count(*) as N from N_NOTAFISCAL where N_NUM = :N"), {{"N", numero}})
                   .value("N")
                   .toInt() > 0;
    }
    // A recipient typed and looked up, and the rest of a saveable header.
    void preencher(const char* cpf, const char* cfop) {
        // Enter after the CPF/CNPJ runs the recipient lookup. Natureza and CFOP are only typed, so
        // their own Enter handling does not run.
        digitar(f("N_CNPJ"), QString::fromLatin1(cpf));
        enter(f("N_CNPJ"));
        digitar(f("N_NATUREZA"), QStringLiteral("VENDA"));
        digitar(f("N_CFOP"), QString::fromLatin1(cfop));
    }
};

// F1 draws 125 from a generator that stood at 124. The cancel puts the generator back to 124 even
// though the field was changed to 300, so the number drawn is what gets returned, not the field's
// text. A second F1 then draws 125 again.
TEST_F(TelaNotas, CancellingANewNoteGivesItsNumberBackWhateverTheFieldSays) {
    abrir(caixa());
    tecla(Qt::Key_F1);
    EXPECT_EQ(f("N_NUM")->text(), QStringLiteral("125"));
    EXPECT_EQ(geradorNotas(), 125);
    digitar(f("N_NUM"), QStringLiteral("300"));  // the field edited before cancelling
    tela->botao("SpCancelar")->click();
    EXPECT_EQ(geradorNotas(), 124);
    tecla(Qt::Key_F1);
    EXPECT_EQ(f("N_NUM")->text(), QStringLiteral("125"));
}

// The first recipient accepts a 5xxx CFOP and refuses 6xxx; the MG client below does the reverse.
// Each refusal names the code it refused and saves nothing.
TEST_F(TelaNotas, RecipientLookUpAndCfopOfTheState) {
    abrir(caixa());
    tecla(Qt::Key_F1);
    // Identity number only: it goes into "Insc Estadual"; with both, the state registration wins.
    digitar(f("N_CNPJ"), QStringLiteral("31874592691"));
    enter(f("N_CNPJ"));
    EXPECT_EQ(f("N_INSCEST")->text(), QStringLiteral("28.417.933-5"));
    EXPECT_EQ(f("N_NOME_RAZAO")->text(), QStringLiteral("JOSE CARLOS PEREIRA"));
    // After the recipient lookup, focus moves to the note number.
    EXPECT_TRUE(f("N_NUM")->hasFocus());
    preencher("34056712000144", "6929");
    EXPECT_EQ(f("N_INSCEST")->text(), QStringLiteral("244873019112"));

    // F2 saves the header. The refused CFOP leaves note 125 unsaved, and the screen stays in
    // editing until a valid code is saved.
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("CFOP INVÁLIDO : 6929"));
    EXPECT_FALSE(existe(125));
    digitar(f("N_CFOP"), QStringLiteral("5929"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(existe(125));
    EXPECT_FALSE(tela->editando());

    // The second new note takes 126, the generator's next value after 125 was kept by the save
    // above.
    tecla(Qt::Key_F1);
    preencher("17418254000127", "5929");  // a client in MG
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("CFOP INVÁLIDO : 5929"));
    digitar(f("N_CFOP"), QStringLiteral("6929"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(existe(126)) << msgs.shown.join(u'|').toStdString();
}

// Note 121 already has two lines, so the new line is numbered 3 and the header totals grow by its
// 2 x 23,73 = 47,46.
TEST_F(TelaNotas, LinesAreEnteredNumberedAndAZeroQuantityIsNotSaved) {
    abrir(caixa());
    localizar(121);
    // F3 starts a new item line. The barcode lookup fills description, situation and ICMS base,
    // then moves focus to the rate field.
    QTest::keyClick(f("N_NOME_RAZAO"), Qt::Key_F3);
    digitar(f("I_CODBARRA"), QStringLiteral("7898954000053"));  // empty CST, situation "FF"
    enter(f("I_CODBARRA"));
    EXPECT_EQ(f("I_DESCRICAO")->text(), QStringLiteral("FILTRO OLEO MOTOR"));
    EXPECT_EQ(f("I_SITTRIB")->text(), QStringLiteral("500"));
    EXPECT_EQ(f("I_BASEICMS")->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(f("I_ALIQICMS")->hasFocus());
    // A quantity of 0,0000 is refused on F4 with a message, and the line count stays at 2.
    digitar(f("I_QTDE"), QStringLiteral("0,0000"));
    QTest::keyClick(f("I_QTDE"), Qt::Key_F4);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com a quantidade !."));
    EXPECT_EQ(tela->itens().size(), 2);
    digitar(f("I_QTDE"), QStringLiteral("2"));
    QTest::keyClick(f("I_QTDE"), Qt::Key_F4);
    ASSERT_EQ(tela->itens().size(), 3);
    EXPECT_EQ(tela->itens().last().value("I_ORDEM").toInt(), 3);
    // The ICMS base of this product stays 0,00 after saving.
    EXPECT_EQ(tela->itens().last().value("I_BASEICMS").toDecimal(2), Decimal(0, 2));
    // 305,28 + 2 x 23,73
    EXPECT_EQ(tela->cabecalho().value("P_TOTAL_PRODUTO").toDecimal(2), Decimal(35274, 2));
    EXPECT_EQ(f("N_TOTAL_NOTA")->text(), QStringLiteral("360,90"));
}

// With the caixa session, SpExcluir returns without a message and the note stays. The unlock
// button says the user is not authorised.
TEST_F(TelaNotas, DeletingNotesNeedsTheRightAndThePhrase) {
    abrir(caixa());
    localizar(122);
    tela->botao("SpExcluir")->click();
    EXPECT_TRUE(msgs.shown.isEmpty());  // nothing at all happens
    EXPECT_TRUE(existe(122));
    tela->botao("SpDesbloqueiaImpressa")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Usuario não Autorizado !!."));

    // The manager without a confirmed phrase still cannot delete.
    abrir(gerente(false));
    localizar(122);
    tela->botao("SpExcluir")->click();
    EXPECT_TRUE(existe(122));

    // With the right and the phrase, note 121 with two lines is refused with a request to delete
    // its lines first. Notes 122 (one line) and 120 (none) go once the question is answered Yes.
    abrir(gerente(true));
    localizar(121);  // two lines
    tela->botao("SpExcluir")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Excluir os itens desta nota  !!."));
    EXPECT_TRUE(existe(121));
    for (int numero : {122, 120}) {  // one line, none
        localizar(numero);
        // The queued true answers the confirmation the delete asks for.
        msgs.answers = {true};
        tela->botao("SpExcluir")->click();
        EXPECT_FALSE(existe(numero)) << numero;
    }
    // Lifting a flag with the right and the phrase.
    localizar(123);
    ASSERT_TRUE(tela->caixa("N_CANCELADA")->isChecked());
    msgs.answers = {true};
    tela->botao("SpDesbloqueiaCancelada")->click();
    EXPECT_FALSE(tela->caixa("N_CANCELADA")->isChecked());
}

// The caixa session has no delete right but can tick "impressa" after confirming. The instalment
// value is total / number of instalments: 1.234,56 / 3 = 411,52.
TEST_F(TelaNotas, TickingABoxNeedsNoRightAndTheInstalmentValueIsCut) {
    abrir(caixa());
    localizar(120);
    msgs.answers = {true};
    tela->caixa("N_IMPRESSA")->click();
    EXPECT_TRUE(tela->caixa("N_IMPRESSA")->isChecked());
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma impressão desta Nota?"));

    // setText avoids the field's key handling. The instalment count's Enter reads the total from
    // the field.
    f("N_TOTAL_NOTA")->setText(QStringLiteral("1.234,56"));
    digitar(tela->NumParcelas(), QStringLiteral("3"));
    enter(tela->NumParcelas());
    EXPECT_EQ(tela->ValorParcela()->text(), QStringLiteral("411,52"));
}

// Confirming the justification sets both N_STATUS and N_FUNCAO_REG to "C" and stores the typed
// text in N_JUSTIFICA.
TEST_F(TelaNotas, JustifiedCancellationAndRenumbering) {
    abrir(gerente(true));
    localizar(120);
    tela->botao("SpJustificar")->click();
    ASSERT_FALSE(tela->PainelJustificativa()->isHidden());
    tela->Justificativa()->setPlainText(QStringLiteral("ERRO DE DIGITACAO"));
    msgs.answers = {true};
    tela->botao("SpConfirmaJustificativa")->click();
    EXPECT_EQ(tela->cabecalho().value("N_STATUS").toString(), QStringLiteral("C"));
    EXPECT_EQ(tela->cabecalho().value("N_FUNCAO_REG").toString(), QStringLiteral("C"));
    EXPECT_EQ(tela->cabecalho().value("N_JUSTIFICA").toString(), QStringLiteral("ERRO DE DIGITACAO"));

    // msgs.inputs supplies the text the renumber prompt reads. "abc" is not a number and gets the
    // error message; "500" sets the generator to 500.
    msgs.inputs = {QStringLiteral("abc")};
    tela->botao("SpRenumerar")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Comando Errado, Tente novamente"));
    msgs.inputs = {QStringLiteral("500")};
    tela->botao("SpRenumerar")->click();
    EXPECT_EQ(geradorNotas(), 500);
}

// The note drawn by F1 is not saved yet, so both imports return false. The whole N_ITENS_NOTA
// table keeps its row count, which shows nothing was written before the refusal.
TEST_F(TelaNotas, AnImportIntoAnUnsavedNoteIsRefusedBeforeAnythingIsWritten) {
    abrir(caixa());
    tecla(Qt::Key_F1);
    const int antes = conexao.queryRow(QStringLiteral("select count(*) as N from N_ITENS_NOTA")).value("N").toInt();
    EXPECT_FALSE(tela->importarOrcamento(QStringLiteral("B0000001"), {{QStringLiteral("7898954000015"), Decimal(1, 0)}}, {}));
    EXPECT_FALSE(tela->importarGarantia({{QStringLiteral("7898954000015"), Decimal(1, 0)}}));
    EXPECT_EQ(conexao.queryRow(QStringLiteral("select count(*) as N from N_ITENS_NOTA")).value("N").toInt(), antes);

    // The cancel gives the drawn number back before the saved note 120 is loaded.
    tela->botao("SpCancelar")->click();
    localizar(120);
    // The list mixes a service code with a product given a unit price of 50,00. Only the product
    // becomes an item line, and it keeps that price; the service adds to S_TOTAL_SERVICOS.
    ASSERT_TRUE(tela->importarGarantia({{QStringLiteral("S1"), Decimal(1, 0)},
                                         {QStringLiteral("7898954000015"), Decimal(2, 0), Decimal(5000, 2), std::nullopt}}));
    EXPECT_EQ(tela->itens().size(), 1);
    EXPECT_EQ(tela->itens().first().value("I_VALUNIT").toDecimal(2), Decimal(5000, 2));
    EXPECT_EQ(tela->cabecalho().value("S_TOTAL_SERVICOS").toDecimal(2), Decimal(8000, 2));
    // dadosPagamento returns a value for a loaded note, carrying its number. registrarPagamento
    // then writes the instalment count into the header.
    const auto d = tela->dadosPagamento();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->numero, 120);
    tela->registrarPagamento(3, QStringLiteral("N"), QStringLiteral("DUPLICATA"));
    EXPECT_EQ(tela->cabecalho().value("N_NUMPARCELAS").toInt(), 3);
}

}  // namespace

namespace {

// Recebe_CFOP throws Recusa while the note is only being viewed. After SpAlterar puts it into
// editing, the same call fills N_CFOP.
TEST_F(TelaNotas, CfopAndCarrierPicksFillTheHeaderOnlyWhileItIsEdited) {
    abrir(caixa());
    localizar(120);
    EXPECT_THROW(tela->Recebe_CFOP(QStringLiteral("6102"), QStringLiteral("VENDA FORA DO ESTADO")), Recusa);
    tela->botao("SpAlterar")->click();
    tela->Recebe_CFOP(QStringLiteral("6102"), QStringLiteral("VENDA FORA DO ESTADO"));
    EXPECT_EQ(f("N_CFOP")->text(), QStringLiteral("6102"));
    TransportadorEscolhido t;
    t.TR_RAZAO = QStringLiteral("TRANSPORTES D'OESTE LTDA");
    t.TR_ESTADO = QStringLiteral("PI");
    // A chosen carrier's TR_ESTADO selects the carrier state in the UF combo.
    tela->Recebe_Transportadora(t);
    EXPECT_EQ(tela->UfTransportadora()->currentText(), QStringLiteral("PI"));
    // Enter in "CFOP" binds the typed code: a quote in it finds nothing instead of failing.
    digitar(f("N_CFOP"), QStringLiteral("5102'--X"));
    enter(f("N_CFOP"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro encontrado com nome de: 5102'--X"));
    // F2 saves, and the screen leaves editing even after the failed CFOP lookup.
    tecla(Qt::Key_F2);
    EXPECT_FALSE(tela->editando());
}

}  // namespace

namespace {

// The line is saved even though its NCM is missing; the message names the barcode and asks for the
// item to be updated.
TEST_F(TelaNotas, AProductWhoseNcmIsMissingIsSavedAndNoted) {
    abrir(caixa());
    localizar(120);
    QTest::keyClick(f("N_NOME_RAZAO"), Qt::Key_F3);
    digitar(f("I_CODBARRA"), QStringLiteral("7898954000107"));  // its NCM is not in the demo extract
    enter(f("I_CODBARRA"));
    digitar(f("I_QTDE"), QStringLiteral("1"));
    QTest::keyClick(f("I_QTDE"), Qt::Key_F4);
    EXPECT_EQ(tela->itens().size(), 1);
    EXPECT_TRUE(msgs.shown.contains(QStringLiteral("Codigo:7898954000107 Não Possue NCM! Atualizar o Item.")))
        << msgs.shown.join(u'|').toStdString();
    // "Tributos" writes the approximate taxes into "Campo 5" and makes it editable.
    tela->botao("SpTributos")->click();
    EXPECT_TRUE(f("N_TEXTO5")->text().startsWith(QStringLiteral("Trib Aprox R$ "))) << f("N_TEXTO5")->text().toStdString();
    EXPECT_FALSE(f("N_TEXTO5")->isReadOnly());
    QFile log(paths::workFile(QStringLiteral("LOG_TRIBUTOS.TXT")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).trimmed(), QStringLiteral("7898954000107"));
}

}  // namespace

namespace {

// Counts the service rows stored for a note, by its internal N_COD_NOTA.
int servicosGravados(db::Connection& c, int codNota) {
    return c.queryRow(QStringLiteral("select count(*) as N from N_SERVICO_NOTA where S_N_COD_NOTA = :C"), {{"C", codNota}})
        .value("N")
        .toInt();
}

// Reads the stored service total of a note with two decimals, to compare with what the screen
// shows.
Decimal totalServicos(db::Connection& c, int codNota) {
    return c.queryRow(QStringLiteral("select S_TOTAL_SERVICOS from N_NOTAFISCAL where N_COD_NOTA = :C"), {{"C", codNota}})
        .value("S_TOTAL_SERVICOS")
        .toDecimal(2);
}

// The internal N_COD_NOTA of note 120 is read first, because the service rows and totals are
// checked by that key.
TEST_F(TelaNotas, ServiceLinesAreSavedWithTheTotalsInOneTransaction) {
    abrir(caixa());
    localizar(120);
    const int cod = tela->cabecalho().value("N_COD_NOTA").toInt();
    // F5 does nothing while the services page is not a tab.
    tecla(Qt::Key_F5);
    EXPECT_FALSE(tela->editandoServico());
    // oferecerServicos(true) adds the services page as a tab. Only then does F5 start a line,
    // switch to that page and focus S_CODIGO.
    tela->oferecerServicos(true);
    tecla(Qt::Key_F5);
    ASSERT_TRUE(tela->editandoServico());
    EXPECT_EQ(tela->PaginasNota()->currentWidget(), tela->PaginaServicos());
    EXPECT_TRUE(f("S_CODIGO")->hasFocus());
    // The service chain, ending in the line value.
    QTest::keyClicks(f("S_CODIGO"), QStringLiteral("S0001"));
    enter(f("S_CODIGO"));
    ASSERT_TRUE(f("S_DESCRICAO")->hasFocus());
    QTest::keyClicks(f("S_DESCRICAO"), QStringLiteral("MAO DE OBRA"));
    enter(f("S_DESCRICAO"));
    ASSERT_TRUE(f("S_QTDE")->hasFocus());
    QTest::keyClicks(f("S_QTDE"), QStringLiteral("2"));
    enter(f("S_QTDE"));
    ASSERT_TRUE(f("S_VALUNIT")->hasFocus());
    QTest::keyClicks(f("S_VALUNIT"), QStringLiteral("1.150,50"));
    // Enter on the unit price fills the line total: 2 x 1.150,50 = 2301,00. The input has a
    // thousands separator and the total has none.
    enter(f("S_VALUNIT"));
    EXPECT_EQ(f("S_VALTOTAL")->text(), QStringLiteral("2301,00"));
    QTest::keyClicks(f("S_AL_ISS"), QStringLiteral("5"));

    // A failure while the header totals are written leaves neither the line nor totals, and the typing stays.
    tela->gravacao().antesDoCabecalho = [] { throw db::DbError(QStringLiteral("falha simulada")); };
    QTest::keyClick(f("S_AL_ISS"), Qt::Key_F6);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro na Gravação."))) << msgs.last().toStdString();
    EXPECT_EQ(servicosGravados(conexao, cod), 0);
    EXPECT_EQ(totalServicos(conexao, cod), Decimal(0, 2));
    EXPECT_TRUE(tela->editandoServico());
    EXPECT_EQ(f("S_VALUNIT")->text(), QStringLiteral("1.150,50"));

    // With the hook cleared, the same F6 stores one line and a header total of 2301,00, updates
    // the total field and the grid, and leaves editing.
    tela->gravacao().antesDoCabecalho = nullptr;
    QTest::keyClick(f("S_AL_ISS"), Qt::Key_F6);
    EXPECT_FALSE(tela->editandoServico());
    ASSERT_EQ(tela->servicos().size(), 1);
    EXPECT_EQ(servicosGravados(conexao, cod), 1);
    EXPECT_EQ(totalServicos(conexao, cod), Decimal(230100, 2));
    EXPECT_EQ(f("S_TOTAL_SERVICOS")->text(), QStringLiteral("2301,00"));
    EXPECT_EQ(tela->GradeServicos()->rowCount(), 1);

    // An empty unit price saves nothing; an empty quantity counts as 1.
    tecla(Qt::Key_F5);
    QTest::keyClicks(f("S_CODIGO"), QStringLiteral("S0002"));
    QTest::keyClick(f("S_CODIGO"), Qt::Key_F6);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o Valor Unitario!!"));
    EXPECT_TRUE(f("S_VALUNIT")->hasFocus());
    QTest::keyClicks(f("S_VALUNIT"), QStringLiteral("99"));
    QTest::keyClick(f("S_VALUNIT"), Qt::Key_F6);
    EXPECT_EQ(servicosGravados(conexao, cod), 2);
    EXPECT_EQ(totalServicos(conexao, cod), Decimal(240000, 2));

    // Deleting the current line (the one just saved): No keeps it; Yes takes it and its share of the totals.
    msgs.answers = {false};
    tela->botao("SpExcluirServico")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Exclusão Cancelada ."));
    msgs.answers = {true};
    tela->botao("SpExcluirServico")->click();
    EXPECT_EQ(servicosGravados(conexao, cod), 1);
    EXPECT_EQ(totalServicos(conexao, cod), Decimal(230100, 2));
    EXPECT_EQ(tela->servicos().first().value("S_CODIGO").toString().trimmed(), QStringLiteral("S0001"));

    // Cancelling a new line shows the current one again; F1 and F3 wait while a service line is entered.
    const int gerador = geradorNotas();
    tecla(Qt::Key_F5);
    QTest::keyClicks(f("S_CODIGO"), QStringLiteral("S0003"));
    tecla(Qt::Key_F1);
    tecla(Qt::Key_F3);
    EXPECT_EQ(geradorNotas(), gerador);
    EXPECT_FALSE(tela->inserindo());
    tela->botao("SpCancelarServico")->click();
    EXPECT_EQ(f("S_CODIGO")->text(), QStringLiteral("S0001"));

    // Without a saved note there is nothing to add a service to.
    tecla(Qt::Key_F1);
    tela->botao("SpInserirServico")->click();
    EXPECT_FALSE(tela->editandoServico());
    tela->botao("SpCancelar")->click();
}

// Page 7 holds the NCM search. Column 0 of the grid shows the NCM and column 1 the federal rate.
TEST_F(TelaNotas, TheNcmPageSearchesByCodeAndDescriptionWithBoundText) {
    abrir(caixa());
    tela->PaginasNota()->setCurrentIndex(7);
    QTableWidget* g = tela->GradeNcm();
    struct Caso {
        const char* campo;
        QString texto;
        int linhas;
        QString primeiraNcm, aliqFederal, mensagem;
    } casos[] = {
        // the two versions without an exception code, the one in force first
        {"CONSULTA_NCM", QStringLiteral("87083090"), 2, QStringLiteral("87083090"), QStringLiteral("14,20"), {}},
        {"CONSULTA_NCM", QStringLiteral("85443000"), 0, {}, {}, QStringLiteral("NCM: 85443000 Não Existe!Atualize a Tabela IBPT")},
        {"CONSULTA_NCM", QStringLiteral("8708' OR 1=1"), 0, {}, {}, QStringLiteral("NCM: 8708' OR 1=1 Não Existe!Atualize a Tabela IBPT")},
        {"CONSULTA_NCM_DESCRICAO", QStringLiteral("freios"), 4, QStringLiteral("38190000"), QStringLiteral("15,28"), {}},
        {"CONSULTA_NCM_DESCRICAO", QStringLiteral("d'avila"), 0, {}, {}, QStringLiteral("Nenhum registro encontrado com nome de: d'avila")},
    };
    // Shown messages are cleared for each case, so every case checks exactly its own messages. The
    // quoted texts are matched as plain text and find nothing.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        msgs.shown.clear();
        digitar(f(c.campo), c.texto);
        enter(f(c.campo));
        ASSERT_EQ(g->rowCount(), c.linhas);
        if (c.linhas) {
            EXPECT_EQ(g->item(0, 0)->text(), c.primeiraNcm);
            EXPECT_EQ(g->item(0, 1)->text(), c.aliqFederal);
            EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(u'|').toStdString();
        } else {
            EXPECT_EQ(msgs.shown, QStringList{c.mensagem});
        }
    }
}

// Object name of the widget with focus, or an empty string when nothing in the application has
// focus.
QString foco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// On the carrier page (index 4), each Enter moves focus along the listed order. Enter on
// TR_PESOLIQUIDO stays there. The note drawn by F1 stays in editing throughout, and the final
// cancel gives its number back.
TEST_F(TelaNotas, EnterWalksTheCarrierAndAdditionalTextFields) {
    abrir(caixa());
    tecla(Qt::Key_F1);
    tela->PaginasNota()->setCurrentIndex(4);
    f("TR_RAZAO")->setFocus();
    const QStringList transportadora = {"TR_FRETE",   "TR_PLACA",  "TR_UFVEIC", "TR_CNPJ",      "TR_ENDERECO",
                                        "TR_CIDADE",  "TR_ESTADO", "TR_INSCEST", "TR_QTDE",     "TR_ESPECIE",
                                        "TR_MARCA",   "TR_NUMERO", "TR_PESOBRUTO", "TR_PESOLIQUIDO"};
    for (const QString& proximo : transportadora) {
        // The key goes to whatever widget has focus, so each step starts from where the previous
        // Enter left focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(foco(), proximo);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the chain ends there
    EXPECT_EQ(foco(), QStringLiteral("TR_PESOLIQUIDO"));
    EXPECT_TRUE(tela->editando());

    tela->PaginasNota()->setCurrentIndex(0);
    f("N_TEXTO2")->setFocus();
    // On page 0, the additional text fields chain N_TEXTO2 to N_TEXTO6 the same way.
    for (const char* proximo : {"N_TEXTO3", "N_TEXTO4", "N_TEXTO5", "N_TEXTO6"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(foco(), QString::fromLatin1(proximo));
    }
    tela->botao("SpCancelar")->click();
}

// Row 0 is record 1, an odd number, so with nothing selected it is painted light green and row 1
// is not. The current cell turns dark green while the rest of its row stays light.
TEST_F(TelaNotas, LineGridsPaintRowsOfOddRecordNumberGreen) {
    abrir(caixa());
    localizar(121);  // two lines
    const QColor claro(0xcc, 0xff, 0xcc), verde(0x00, 0x80, 0x00);
    // Processing events first lets a pending repaint after a selection change finish before the
    // viewport is grabbed. The pixel is sampled 2 px inside the cell's right edge, at mid height.
    auto cor = [](QTableWidget* g, int r, int c) {
        QCoreApplication::processEvents();
        const QRect q = g->visualRect(g->model()->index(r, c));
        return g->viewport()->grab().toImage().pixelColor(q.right() - 2, q.center().y());
    };
    tela->PaginasNota()->setCurrentIndex(2);
    QTableWidget* itens = tela->GradeItens();
    ASSERT_EQ(itens->rowCount(), 2);
    itens->clearSelection();
    EXPECT_EQ(cor(itens, 0, 0), claro);
    EXPECT_NE(cor(itens, 1, 0), claro);
    itens->setCurrentCell(0, 0);
    EXPECT_EQ(cor(itens, 0, 0), verde);
    EXPECT_EQ(cor(itens, 0, 1), claro);

    // The list grid on the other page set follows the same colour rule. Its column 14 shows the
    // item's I_CFOP, trimmed.
    tela->Paginas()->setCurrentIndex(1);
    QTableWidget* lista = tela->GradeItensLista();
    ASSERT_EQ(lista->rowCount(), 2);
    lista->clearSelection();
    EXPECT_EQ(lista->item(0, 14)->text(), tela->itens().first().value("I_CFOP").toString().trimmed());
    EXPECT_EQ(cor(lista, 0, 0), claro);
    EXPECT_NE(cor(lista, 1, 0), claro);
}

}  // namespace
