/*
 * Drives the client register screen by keys and clicks, as a user would, against a copy of the
 * demo store, and checks what reaches the CLIENTES table. Each test installs a Session and the
 * data module before building the screen, and tears both down afterwards. Messages are caught by
 * ScriptedMessages, which can also answer questions. The tests cover creating, loading, editing,
 * deleting, the CPF/CNPJ checks on Enter and on save, numbers stored twice, concurrent changes
 * from another connection, the block and inactive commands, the photo, the search tab, and opening
 * the screen through the client search.
 */
#include "clients/ClientRegister.h"
#include "clients/ClientSearchForm.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace orvia;
using orvia::clients::TForm_Cliente;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

// Stored exactly as this text, so cliente(kJose) finds it by an exact comparison.
const QString kJose = QStringLiteral("31874592691");   // demo client, with a credit balance in use
const QString kNovoCpf = QStringLiteral("52998224725");  // valid, on no client

// Builds the session the screen reads when it opens. a62 sets flags[61] to "S". The phrase counts
// as confirmed only when FRASE_CERTA equals FRASE_SECRETA.
Session sessao(bool a62, bool fraseConfirmada) {
    Session s;
    s.usuario = QStringLiteral("VENDEDOR");
    s.loja = QStringLiteral("002");
    if (a62) s.flags[61] = QLatin1Char('S');
    s.FRASE_SECRETA = QStringLiteral("balcao forte");
    if (fraseConfirmada) s.FRASE_CERTA = s.FRASE_SECRETA;
    return s;
}

// A workstation pointed at a copy of the demo store, with the register open on it.
class ClientRegisterTest : public ::testing::Test {
protected:
    // The data module must be registered before the screen is built, because the screen opens on
    // it.
    void SetUp() override {
        TDM::setInstance(&dm);
        abrirTela(sessao(false, false));
    }
    void TearDown() override {
        // The screen is destroyed while the data module is still registered. The default Session
        // is then restored, so no test inherits another's rights.
        tela.reset();
        TDM::setInstance(nullptr);
        Session::definirAtual(Session{});
    }
    void abrirTela(const Session& s) {
        // The session is made current before the screen is constructed. The status panel's
        // visibility depends on the session in force at opening.
        Session::definirAtual(s);
        tela = std::make_unique<TForm_Cliente>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
    }

    QLineEdit* edit(const char* coluna) const {
        return tela->findChild<QLineEdit*>(QStringLiteral("DBE_") + QString::fromLatin1(coluna));
    }
    QPushButton* botao(const char* nome) const { return tela->findChild<QPushButton*>(QString::fromLatin1(nome)); }
    QLineEdit* pesqCliente() const { return tela->findChild<QLineEdit*>(QStringLiteral("E_PesqCliente")); }
    // Keys go where the user's keys would: to the field that has the focus.
    QWidget* focado() const {
        // When the focus sits in a combo box's inner editor, the combo itself is reported, so
        // names and keys match the field the user sees.
        QWidget* w = tela->focusWidget();
        if (w && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
        return w;
    }
    QString nomeFocado() const { return focado() ? focado()->objectName() : QString(); }
    // With nothing focused, the key goes to the window, so shortcuts such as F1 still reach the
    // screen.
    void tecla(Qt::Key k) { QTest::keyClick(focado() ? focado() : tela.get(), k); }
    void digitar(const QString& texto) { QTest::keyClicks(focado(), texto); }
    // Selecting all first makes the typed text replace the old value instead of being appended to
    // it.
    void substituir(const char* coluna, const QString& texto) {
        QLineEdit* e = edit(coluna);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Loads through the search field and Enter, the same path as the user, so the screen's own
    // look-up and messages run.
    void carregar(const QString& cpf) {
        pesqCliente()->setFocus();
        pesqCliente()->setText(cpf);
        QTest::keyClick(pesqCliente(), Qt::Key_Return);
    }
    // Compares the stored text exactly, so "452.817.390-50" and "45281739050" are different rows
    // here.
    db::Row cliente(const QString& cpf) {
        return dm.conexao().queryRow(QStringLiteral("select * from CLIENTES where CPF_CNPJ_CLI = :C"),
                                     {{QStringLiteral("C"), cpf}});
    }
    int quantos() {
        return dm.conexao()
            .queryRow(QStringLiteral("select count(*) as N from CLIENTES"))
            .value(QStringLiteral("N"))
            .toInt();
    }
    // Draws a fresh value from GEN_CLIENTES and subtracts one, so every call spends a code. For
    // example, if the last code was 50, the call draws 51 and returns 50, and the next call
    // returns 51.
    qint64 ultimoCodigo() { return dm.conexao().gerarCodigo(QStringLiteral("GEN_CLIENTES")) - 1; }
    // The modes are read from the buttons: Save enabled and Alter disabled means editing; the
    // reverse means browsing.
    bool editando() const { return botao("SpSalvar")->isEnabled() && !botao("SpAlterar")->isEnabled(); }
    bool navegando() const { return !botao("SpSalvar")->isEnabled() && botao("SpAlterar")->isEnabled(); }

    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    TDM dm;
    std::unique_ptr<TForm_Cliente> tela;
};

TEST_F(ClientRegisterTest, NewClientTypedWithEnterIsSavedWithItsCodeAndUser) {
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Clientes"));
    // At opening only the keys create or save.
    for (const char* b : {"SpInserir", "SpAlterar", "SpSalvar", "SpCancelar", "SpExcluir", "SpPrimeiro"})
        EXPECT_FALSE(botao(b)->isEnabled()) << b;

    tecla(Qt::Key_F1);
    // F1 starts a new record with the focus on the CPF/CNPJ field.
    EXPECT_EQ(nomeFocado(), QStringLiteral("DBE_CPF_CNPJ_CLI"));
    EXPECT_TRUE(editando());
    digitar(kNovoCpf);
    // A valid number that is on no client gives no message and moves the focus on to DBE_NOME,
    // where the entry order begins.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();

    // The entry order of the tab, typing into some fields on the way.
    const std::pair<const char*, const char*> ordem[] = {
        {"DBE_NOME", "joao batista ramos"}, {"DBE_FANTASIA", ""}, {"DBE_RESPNSAVEL", ""}, {"DBE_RG", "22.333.444-5"},
        {"DBE_INSC_MUNI", ""}, {"DBE_DATANASCIMENTO", "15031985"}, {"DBE_ENDERECO", "RUA DAS FLORES"},
        {"DBE_NUMERO", "120"}, {"DBE_COMPLEMENTO", ""}, {"DBE_BAIRRO", "CENTRO"}, {"DBE_CIDADE", "CAMPINAS"},
        {"DBE_CEP", "13015082"}, {"DBE_ESTADO", "SP"}, {"DBE_FCP_LOCAL_NASCIMENTO", ""}, {"DBE_TELEFONE", ""},
        {"DBE_FAX", ""}, {"DBE_CELULAR", ""}, {"DBE_NACIONALIDADE", ""}, {"DBE_EMAIL", ""}, {"DBE_HOMEPAGE", ""}};
    for (const auto& [campo, texto] : ordem) {
        // Each Enter must land on the next field in this list; the ASSERT stops at the first field
        // out of order.
        ASSERT_EQ(nomeFocado(), QString::fromLatin1(campo));
        digitar(QString::fromLatin1(texto));
        tecla(Qt::Key_Return);
    }
    EXPECT_EQ(edit("NOME")->text(), QStringLiteral("JOAO BATISTA RAMOS"));

    const int antes = quantos();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(quantos(), antes + 1);
    const db::Row r = cliente(kNovoCpf);
    ASSERT_FALSE(r.isEmpty());
    // The save drew the newest code, and ultimoCodigo draws the one after it and subtracts one, so
    // the two match.
    EXPECT_EQ(r.value(QStringLiteral("CODIGOCLI")).toInt64(), ultimoCodigo());
    EXPECT_EQ(edit("CODIGOCLI")->text(), r.value(QStringLiteral("CODIGOCLI")).toString());
    EXPECT_EQ(r.value(QStringLiteral("USUARIO")).toString(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(r.value(QStringLiteral("LOJA")).toString(), QStringLiteral("002"));
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), QStringLiteral("JOAO BATISTA RAMOS"));
    // The eight digits typed as "15031985" are read day, month, year.
    EXPECT_EQ(r.value(QStringLiteral("DATANASCIMENTO")).toDate(), QDate(1985, 3, 15));
    EXPECT_EQ(r.value(QStringLiteral("NUMERO")).toInt(), 120);
    // The CEP typed as "13015082" is stored with its hyphen.
    EXPECT_EQ(r.value(QStringLiteral("CEP")).toString(), QStringLiteral("13015-082"));
    EXPECT_EQ(r.value(QStringLiteral("ESTADO")).toString(), QStringLiteral("SP"));
    // A field left empty is stored as null, not as an empty string.
    EXPECT_TRUE(r.value(QStringLiteral("FANTASIA")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("CB_BLOQUEADO")).toString(), QStringLiteral("N"));  // the table's default
    EXPECT_TRUE(navegando());
}

TEST_F(ClientRegisterTest, LoadedClientEditedAndSavedKeepsWhatTheScreenDoesNotOwn) {
    const std::pair<const char*, const char*> falhas[] = {{"", "Entre com o CPF/CNPJ para consulta !."},
                                                          {"99999999999", "Cliente não encontrado!"}};
    for (const auto& [texto, mensagem] : falhas) {
        msgs.shown.clear();
        carregar(QString::fromUtf8(texto));
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(mensagem)});
        // After either failure, the focus returns to the search field so the user can type again.
        EXPECT_EQ(focado(), pesqCliente());
    }

    const db::Row antes = cliente(kJose);
    msgs.shown.clear();
    carregar(kJose);
    ASSERT_TRUE(msgs.shown.isEmpty());
    EXPECT_EQ(edit("NOME")->text(), QStringLiteral("JOSE CARLOS PEREIRA"));
    EXPECT_TRUE(navegando());
    QTest::mouseClick(botao("SpAlterar"), Qt::LeftButton);
    // Alter puts the register into editing with the focus on DBE_NOME.
    EXPECT_EQ(nomeFocado(), QStringLiteral("DBE_NOME"));
    EXPECT_TRUE(editando());
    substituir("FANTASIA", QStringLiteral("zezinho"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(navegando());

    const db::Row depois = cliente(kJose);
    EXPECT_EQ(depois.value(QStringLiteral("FANTASIA")).toString(), QStringLiteral("ZEZINHO"));
    // Credit columns, the creating user and a value longer than its entry limit stay as they were.
    for (const char* col : {"CODIGOCLI", "NOME", "CR_SALDO", "CR_LIMITE", "USUARIO", "CELULAR", "DATANASCIMENTO"})
        EXPECT_EQ(depois.value(QString::fromLatin1(col)), antes.value(QString::fromLatin1(col))) << col;

    // Typing into a loaded client starts editing it; F2 saves it.
    carregar(QStringLiteral("45281739050"));  // stored with its punctuation
    EXPECT_EQ(edit("NOME")->text(), QStringLiteral("ANA PAULA FERREIRA LIMA"));
    // Typing into a field of a loaded client switches the register into editing by itself.
    substituir("BAIRRO", QStringLiteral("CAMBUI"));
    EXPECT_TRUE(editando());
    tecla(Qt::Key_F2);
    EXPECT_EQ(cliente(QStringLiteral("452.817.390-50")).value(QStringLiteral("BAIRRO")).toString(),
              QStringLiteral("CAMBUI"));
}

TEST_F(ClientRegisterTest, DeleteAsksFirst) {
    carregar(kJose);
    QStringList ativosNaPergunta;
    // Runs while the question is shown and records any toolbar button still enabled at that
    // moment.
    msgs.onShow = [&](const QString& texto) {
        if (texto != QStringLiteral("Confirma para Exclusão")) return;
        for (const char* b : {"SpInserir", "SpAlterar", "SpSalvar", "SpCancelar", "SpExcluir", "SpPrimeiro"})
            if (botao(b)->isEnabled()) ativosNaPergunta << QString::fromLatin1(b);
    };
    // Answering no leaves the client in place and shows the cancellation notice after the
    // question.
    msgs.answers = {false};
    QTest::mouseClick(botao("SpExcluir"), Qt::LeftButton);
    EXPECT_EQ(msgs.shown,
              (QStringList{QStringLiteral("Confirma para Exclusão"), QStringLiteral("Exclusão Cancelada .")}));
    EXPECT_TRUE(ativosNaPergunta.isEmpty()) << "no command while the question is open: "
                                             << ativosNaPergunta.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(cliente(kJose).isEmpty());
    EXPECT_TRUE(navegando());

    msgs.shown.clear();
    msgs.answers = {true};
    QTest::mouseClick(botao("SpExcluir"), Qt::LeftButton);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma para Exclusão")});
    EXPECT_TRUE(cliente(kJose).isEmpty());
    // After the deletion the fields are cleared and the register goes back to browsing.
    EXPECT_TRUE(edit("NOME")->text().isEmpty());
    EXPECT_TRUE(navegando());
}

TEST_F(ClientRegisterTest, EnterInCpfCnpjChecksDigitsThenLooksForTheNumber) {
    struct Caso {
        const char* texto;
        const char* mensagem;  // "" = none
        const char* foco;
    };
    // A number with bad check digits is titled "Erro!" and keeps the focus on the field. A number
    // already on file is reported, but the focus still moves to DBE_NOME.
    const Caso casos[] = {
        {"12345678900", "Este não é um número de CPF ou CNPJ válido.", "DBE_CPF_CNPJ_CLI"},
        {"31874592691", "Cliente ja cadastrado!", "DBE_NOME"},
        {"452.817.390-50", "Cliente ja cadastrado!", "DBE_NOME"},  // found as typed, punctuation and all
        {"529.982.247-25", "", "DBE_NOME"},
        {"11222333000181", "", "DBE_NOME"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        msgs.shown.clear();
        msgs.titles.clear();
        tecla(Qt::Key_F1);
        digitar(QString::fromLatin1(c.texto));
        tecla(Qt::Key_Return);
        const QString esperado = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(msgs.shown, esperado.isEmpty() ? QStringList{} : QStringList{esperado});
        if (esperado.startsWith(QStringLiteral("Este"))) EXPECT_EQ(msgs.titles.value(0), QStringLiteral("Erro!"));
        EXPECT_EQ(nomeFocado(), QString::fromLatin1(c.foco));
    }
}

// The save repeats the number checks that Enter would have made, so a number typed without Enter
// is still refused.
TEST_F(ClientRegisterTest, SaveRefusesAnInvalidOrDuplicateNumberNeverCheckedWithEnter) {
    const int antes = quantos();
    const qint64 codigoAntes = ultimoCodigo();
    tecla(Qt::Key_F1);
    // 12345678900 fails the check digits, as in the Enter test above.
    digitar(QStringLiteral("12345678900"));  // no Enter: the field's own check never runs
    substituir("NOME", QStringLiteral("CLIENTE SEM CHECAGEM"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Este não é um número de CPF ou CNPJ válido.")});
    EXPECT_EQ(msgs.titles.value(0), QStringLiteral("Erro!"));
    EXPECT_EQ(nomeFocado(), QStringLiteral("DBE_CPF_CNPJ_CLI"));
    EXPECT_TRUE(editando());

    msgs.shown.clear();
    substituir("CPF_CNPJ_CLI", kJose);
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Cliente ja cadastrado!")});
    EXPECT_TRUE(editando());
    EXPECT_EQ(quantos(), antes) << "nothing stored";
    EXPECT_EQ(ultimoCodigo(), codigoAntes + 1) << "no code drawn";  // +1: the look-up above drew one

    msgs.shown.clear();
    substituir("CPF_CNPJ_CLI", kNovoCpf);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_EQ(cliente(kNovoCpf).value(QStringLiteral("NOME")).toString(), QStringLiteral("CLIENTE SEM CHECAGEM"));

    // Changing a stored client's number to another client's is refused as well...
    msgs.shown.clear();
    carregar(kNovoCpf);
    // Giving a stored client another client's number is refused, and the record under kNovoCpf
    // stays on file.
    substituir("CPF_CNPJ_CLI", kJose);
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Cliente ja cadastrado!")});
    EXPECT_FALSE(cliente(kNovoCpf).isEmpty());
    // ...while a number already on file is not judged again: the walk-in customer saves.
    msgs.shown.clear();
    // "121" is not a valid number, but it is already stored, and the save does not judge it again
    // because it was not changed.
    carregar(QStringLiteral("121"));
    substituir("FANTASIA", QStringLiteral("BALCAO"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cliente(QStringLiteral("121")).value(QStringLiteral("FANTASIA")).toString(), QStringLiteral("BALCAO"));
}

TEST_F(ClientRegisterTest, ANumberIsRegisteredOnceWhateverThePunctuation) {
    // "452.817.390-50" is on file; the same number typed any other way is the same client.
    const int antes = quantos();
    // Both spellings match the stored "452.817.390-50" and are refused twice: at Enter and again
    // at F2.
    for (const char* texto : {"45281739050", "452 817 390 50"}) {
        SCOPED_TRACE(texto);
        msgs.shown.clear();
        tecla(Qt::Key_F1);
        digitar(QString::fromLatin1(texto));
        tecla(Qt::Key_Return);
        EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Cliente ja cadastrado!")});
        msgs.shown.clear();
        substituir("NOME", QStringLiteral("OUTRA ANA"));
        tecla(Qt::Key_F2);
        EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Cliente ja cadastrado!")});
        EXPECT_TRUE(editando());
    }
    EXPECT_EQ(quantos(), antes);
    // Her own number rewritten without its punctuation is still hers: saved, not refused.
    msgs.shown.clear();
    carregar(QStringLiteral("452.817.390-50"));
    // The same number without punctuation belongs to the loaded client, so it is not counted as a
    // duplicate of herself.
    substituir("CPF_CNPJ_CLI", QStringLiteral("45281739050"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cliente(QStringLiteral("45281739050")).value(QStringLiteral("NOME")).toString(),
              QStringLiteral("ANA PAULA FERREIRA LIMA"));
}

TEST_F(ClientRegisterTest, ANumberStoredTwiceKeepsBothRecordsAndWarnsOnLoad) {
    // A second record with the same number but no punctuation, as older data might hold.
    dm.conexao().execute(QStringLiteral("insert into CLIENTES (CODIGOCLI, CPF_CNPJ_CLI, NOME, CB_BLOQUEADO) "
                                        "values (900001, '45281739050', 'ANA P. F. LIMA', 'N')"));
    const qint64 original = cliente(QStringLiteral("452.817.390-50")).value(QStringLiteral("CODIGOCLI")).toInt64();
    // The warning names both codes, the original first.
    const QString aviso =
        QStringLiteral("Atenção: este CPF/CNPJ está em mais de um cadastro (códigos %1, 900001).").arg(original);
    for (const char* texto : {"452.817.390-50", "45281739050"}) {
        msgs.shown.clear();
        carregar(QString::fromLatin1(texto));
        // Either spelling loads a record and shows the warning once.
        EXPECT_EQ(msgs.shown, QStringList{aviso}) << texto;
    }
    // Either record can still be edited; nothing is merged.
    substituir("BAIRRO", QStringLiteral("CAMBUI"));
    msgs.shown.clear();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    // The edit lands on the record stored with punctuation, and the copy is still there
    // afterwards.
    EXPECT_EQ(cliente(QStringLiteral("452.817.390-50")).value(QStringLiteral("BAIRRO")).toString(),
              QStringLiteral("CAMBUI"));
    EXPECT_FALSE(cliente(QStringLiteral("45281739050")).isEmpty());
}

// Another workstation (or F5 in the client search) changes the client while the register has him open.
TEST_F(ClientRegisterTest, SaveWritesOnlyWhatTheUserChangedSoABlockMadeMeanwhileStays) {
    carregar(kJose);
    {
        // A second connection stands for another workstation. It commits a block and a note while
        // the register still holds the client.
        db::Connection outra(store.embeddedOptions());
        outra.execute(QStringLiteral("update CLIENTES set CB_BLOQUEADO = 'S', CB_DATA_BLOC = '2026-03-02', "
                                     "OBS = 'BLOQUEADO PELA GERENCIA' where CPF_CNPJ_CLI = :C"),
                      {{"C", kJose}});
    }
    substituir("TELEFONE", QStringLiteral("(19)3232-4545"));
    // The save writes only TELEFONE, the one field the user changed, so the block, its date and
    // the note survive.
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(navegando());
    const db::Row r = cliente(kJose);
    EXPECT_EQ(r.value(QStringLiteral("TELEFONE")).toString(), QStringLiteral("(19)3232-4545"));
    EXPECT_EQ(r.value(QStringLiteral("CB_BLOQUEADO")).toString(), QStringLiteral("S"));
    EXPECT_EQ(r.value(QStringLiteral("CB_DATA_BLOC")).toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(r.value(QStringLiteral("OBS")).toString(), QStringLiteral("BLOQUEADO PELA GERENCIA"));
}

TEST_F(ClientRegisterTest, AFieldChangedHereAndElsewhereIsRefusedByName) {
    carregar(kJose);
    substituir("TELEFONE", QStringLiteral("(19)3232-4545"));
    substituir("BAIRRO", QStringLiteral("CAMBUI"));
    {
        db::Connection outra(store.embeddedOptions());
        // The other workstation changes TELEFONE, the same field the user changed here.
        outra.execute(QStringLiteral("update CLIENTES set TELEFONE = '(19)3000-1111' where CPF_CNPJ_CLI = :C"),
                      {{"C", kJose}});
    }
    tecla(Qt::Key_F2);
    // The conflicting field is named in the message. The whole save is refused, so BAIRRO is not
    // written either.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("O campo Telefone foi alterado em outra estação desde que o "
                                                     "cliente foi aberto. Abra o cliente de novo.")});
    EXPECT_TRUE(editando());
    EXPECT_EQ(edit("TELEFONE")->text(), QStringLiteral("(19)3232-4545")) << "the user's input stays on screen";
    const db::Row r = cliente(kJose);
    EXPECT_EQ(r.value(QStringLiteral("TELEFONE")).toString(), QStringLiteral("(19)3000-1111"));
    EXPECT_NE(r.value(QStringLiteral("BAIRRO")).toString(), QStringLiteral("CAMBUI")) << "nothing of the save is kept";

    // Cancelled and opened again, the client shows the other workstation's value and saves over it.
    msgs.shown.clear();
    // Cancel drops the user's edits. Loading again then brings in the other workstation's value,
    // and a new change to it saves.
    QTest::mouseClick(botao("SpCancelar"), Qt::LeftButton);
    EXPECT_NE(edit("BAIRRO")->text(), QStringLiteral("CAMBUI"));
    carregar(kJose);
    EXPECT_EQ(edit("TELEFONE")->text(), QStringLiteral("(19)3000-1111"));
    substituir("TELEFONE", QStringLiteral("(19)3232-4545"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cliente(kJose).value(QStringLiteral("TELEFONE")).toString(), QStringLiteral("(19)3232-4545"));
}

TEST_F(ClientRegisterTest, FailedWriteRollsBackKeepsTheInputAndSpendsTheCode) {
    // A trigger that raises on NOME = 'RECUSADO' makes the insert fail inside the database.
    dm.conexao().executeRaw(QStringLiteral("CREATE EXCEPTION E_TESTE_CLIENTE 'recusado'"));
    dm.conexao().executeRaw(QStringLiteral(
        "CREATE TRIGGER T_TESTE_CLIENTE FOR CLIENTES BEFORE INSERT AS BEGIN "
        "IF (NEW.NOME = 'RECUSADO') THEN EXCEPTION E_TESTE_CLIENTE; END"));
    const int antes = quantos();
    // If ultimoCodigo draws G, it returns G-1. The failed save draws G+1 and spends it, and the
    // accepted save draws G+2, which is codigoAntes + 3.
    const qint64 codigoAntes = ultimoCodigo();  // draws one itself
    tecla(Qt::Key_F1);
    digitar(kNovoCpf);
    substituir("NOME", QStringLiteral("RECUSADO"));
    tecla(Qt::Key_F2);
    // After the failed write the row count is unchanged, and the register stays in editing with
    // the typed number still shown.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro na Gravação.")});
    EXPECT_EQ(quantos(), antes);
    EXPECT_TRUE(editando());
    EXPECT_EQ(edit("CPF_CNPJ_CLI")->text(), kNovoCpf);

    msgs.shown.clear();
    substituir("NOME", QStringLiteral("ACEITO"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty());
    // The failed attempt's code is skipped.
    EXPECT_EQ(cliente(kNovoCpf).value(QStringLiteral("CODIGOCLI")).toInt64(), codigoAntes + 3);
}

TEST_F(ClientRegisterTest, BlockAndInactiveNeedTheRightAndThePhrase) {
    struct Caso {
        bool a62;
        bool frase;
    };
    // Each case lacks one of the two conditions. The status panel follows a62 alone, but neither
    // button changes the client without both.
    for (const Caso c : {Caso{false, true}, Caso{true, false}}) {
        SCOPED_TRACE(c.a62 ? "sem frase" : "sem A62");
        abrirTela(sessao(c.a62, c.frase));
        EXPECT_EQ(tela->findChild<QFrame*>(QStringLiteral("PnStatus"))->isVisible(), c.a62);
        carregar(kJose);
        for (const char* b : {"SpBloqueio", "SpInativo"}) botao(b)->click();
        EXPECT_EQ(edit("CB_BLOQUEADO")->text(), QStringLiteral("N"));
        EXPECT_EQ(edit("CB_INATIVO")->text(), QStringLiteral("N"));
        EXPECT_TRUE(navegando());
        EXPECT_TRUE(msgs.shown.isEmpty());
    }

    abrirTela(sessao(true, true));
    carregar(kJose);
    const QString hoje = clock::today().toString(QStringLiteral("dd/MM/yy"));
    // Inactive also marks the client blocked and stamps today's date. The date is shown as
    // dd/MM/yy.
    botao("SpInativo")->click();
    EXPECT_EQ(edit("CB_INATIVO")->text(), QStringLiteral("S"));
    EXPECT_EQ(edit("CB_BLOQUEADO")->text(), QStringLiteral("S"));
    EXPECT_EQ(edit("CB_DATA_INAT")->text(), hoje);
    EXPECT_TRUE(editando());
    // Active clears only the inactive flag; the block stays until Unblock is used.
    botao("SpAtivo")->click();  // active again, still blocked
    EXPECT_EQ(edit("CB_INATIVO")->text(), QStringLiteral("N"));
    EXPECT_EQ(edit("CB_BLOQUEADO")->text(), QStringLiteral("S"));
    botao("SpBloqueio")->click();
    EXPECT_EQ(edit("CB_DATA_BLOC")->text(), hoje);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.isEmpty());
    const db::Row r = cliente(kJose);
    EXPECT_EQ(r.value(QStringLiteral("CB_BLOQUEADO")).toString(), QStringLiteral("S"));
    EXPECT_EQ(r.value(QStringLiteral("CB_DATA_BLOC")).toDate(), clock::today());
    EXPECT_EQ(r.value(QStringLiteral("CB_INATIVO")).toString(), QStringLiteral("N"));

    // Unblock sets CB_BLOQUEADO back to "N", and F2 stores it.
    botao("SpDesbloqueio")->click();
    tecla(Qt::Key_F2);
    EXPECT_EQ(cliente(kJose).value(QStringLiteral("CB_BLOQUEADO")).toString(), QStringLiteral("N"));
}

TEST_F(ClientRegisterTest, EscClosesOnlyFromTheNamedFields) {
    tecla(Qt::Key_F1);
    edit("BAIRRO")->setFocus();
    // Esc in BAIRRO leaves the screen open; from DBE_NOME it closes it with no question asked.
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    edit("NOME")->setFocus();
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(ClientRegisterTest, SearchTabListsByNameCpfOrRg) {
    auto* campo = tela->findChild<QLineEdit*>(QStringLiteral("E_Pesquisa"));
    auto* grade = tela->findChild<QTableView*>(QStringLiteral("DBGrid_Pesquisa"));
    const std::pair<const char*, const char*> vazios[] = {{"", "Entre com CPF/RG ou Nome"},
                                                          {"zzzz", "Nenhum registro foi encontrado"}};
    for (const auto& [texto, mensagem] : vazios) {
        msgs.shown.clear();
        campo->setText(QString::fromLatin1(texto));
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_EQ(msgs.shown, QStringList{QString::fromLatin1(mensagem)});
    }
    const std::pair<const char*, const char*> achados[] = {
        {"maria aparecida dos", "MARIA APARECIDA DOS SANTOS"}, {"45281739050", "ANA PAULA FERREIRA LIMA"},
        {"28.417.933-5", "JOSE CARLOS PEREIRA"}};
    for (const auto& [texto, nome] : achados) {
        SCOPED_TRACE(texto);
        msgs.shown.clear();
        campo->setText(QString::fromLatin1(texto));
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_TRUE(msgs.shown.isEmpty());
        ASSERT_GE(grade->model()->rowCount(), 1);
        EXPECT_EQ(grade->model()->index(0, 2).data().toString(), QString::fromLatin1(nome));
    }
    QStringList titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"CPF", "RG", "Nome", "Telefone", "Celular", "E-mail", "Nascimento", "Sexo"}));
}

TEST_F(ClientRegisterTest, PhotoMustBeABitmap) {
    QString arquivo;
    // The photo-choice hook returns whatever arquivo holds when SpFoto is clicked.
    TForm_Cliente::definirEscolhaDeFoto([&](QWidget*) { return arquivo; });
    carregar(kJose);
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    const QString png = work.filePath(QStringLiteral("foto.png"));
    const QString bmp = work.filePath(QStringLiteral("foto.bmp"));
    ASSERT_TRUE(imagem.save(png, "PNG"));
    ASSERT_TRUE(imagem.save(bmp, "BMP"));

    arquivo = png;
    QTest::mouseClick(botao("SpFoto"), Qt::LeftButton);
    // The BMP reminder is always shown first. A PNG then fails to open, the second message
    // follows, and the record is left untouched.
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral(" Verifique se o formato da foto é BMP!"),
                                       QStringLiteral("Erro ao abrir a foto, verifique se o formato é BMP.")}));
    EXPECT_TRUE(navegando()) << "photo unchanged";

    msgs.shown.clear();
    arquivo = bmp;
    QTest::mouseClick(botao("SpFoto"), Qt::LeftButton);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral(" Verifique se o formato da foto é BMP!")});
    // An accepted photo puts its path in the window title and starts editing; the saved FOTO holds
    // the file's exact bytes.
    EXPECT_EQ(tela->windowTitle(), bmp);
    tecla(Qt::Key_F2);
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(cliente(kJose).value(QStringLiteral("FOTO")).toBytes(), f.readAll());
    // The default photo chooser is restored so later tests do not use this lambda.
    TForm_Cliente::definirEscolhaDeFoto({});
}

TEST_F(ClientRegisterTest, OpenedOnceAndFedByTheClientSearch) {
    // The fixture's screen is dropped so that abrir() can open its own single instance.
    tela.reset();
    QString nomeCarregado;
    int aberturas = 0;
    // Every modal dialog runs through this runner. The register is its first call, and the client
    // search opened from SpPesqCliente inside it is the second.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        ++aberturas;
        if (auto* busca = qobject_cast<clients::TForm_PCli*>(d)) {
            // The user finds the client by CPF/CNPJ and picks it with Enter in the grid.
            QLineEdit* cpf = busca->campo(clients::ChavePesquisa::CpfCnpj);
            busca->mostrarCampo(clients::ChavePesquisa::CpfCnpj);
            QTest::keyClicks(cpf, kJose);
            QTest::keyClick(cpf, Qt::Key_Return);
            QTest::keyClick(busca->Grade(), Qt::Key_Return);
            return d->result();
        }
        auto* registro = qobject_cast<TForm_Cliente*>(d);
        EXPECT_EQ(TForm_Cliente::aberto(), registro);
        // While a register is open, abrir() returns -1 instead of opening a second one.
        EXPECT_EQ(TForm_Cliente::abrir(), -1) << "one instance at a time";
        QTest::mouseClick(registro->findChild<QPushButton*>(QStringLiteral("SpPesqCliente")), Qt::LeftButton);
        auto* pesq = registro->findChild<QLineEdit*>(QStringLiteral("E_PesqCliente"));
        // The client picked in the search is handed back into the register's search field, and
        // Enter there loads it.
        EXPECT_EQ(pesq->text(), kJose);
        QTest::keyClick(pesq, Qt::Key_Return);
        nomeCarregado = registro->findChild<QLineEdit*>(QStringLiteral("DBE_NOME"))->text();
        return 0;
    });
    TForm_Cliente::abrir();
    ui::ScreenHost::instance().setRunner({});
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(nomeCarregado, QStringLiteral("JOSE CARLOS PEREIRA"));
    // Once the dialog returns, no register is recorded as open.
    EXPECT_EQ(TForm_Cliente::aberto(), nullptr);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
}

}  // namespace
