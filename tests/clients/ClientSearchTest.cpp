/*
 * Tests the client search dialog TForm_PCli and the widget-free PesquisaClientes/montarConsulta it
 * rests on. The areas covered are per-key matching, blank-field prompts, bound parameters, paged
 * loading, function-key field switching, handing a pick back through pesquisarCliente, and the F5
 * block and F6 register actions gated by session flags. The fixture installs a TDM and a Session
 * as the current instances in SetUp. TearDown clears them together with the screen-host runner and
 * the fixed clock. ScriptedMessages collects each shown message in `shown` and replies to
 * questions from `answers`, so tests compare whole message lists.
 */
#include "clients/ClientSearchForm.h"

#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace orvia;
using namespace orvia::clients;
using orvia::ui::ScreenHost;
using orvia::ui::Session;

// Declared in Qt's namespace so argument-dependent lookup finds it, and gtest prints failing
// QString values as quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Values exactly as stored in CPF_CNPJ_CLI: kAna keeps its punctuation there, so grid comparisons
// against it use the punctuated form even when the search was typed without it.
const QString kJose = QStringLiteral("31874592691");
const QString kMaria = QStringLiteral("20496351761");
const QString kAna = QStringLiteral("452.817.390-50");
const QString kOficina = QStringLiteral("34056712000144");
const QString kRioPardo = QStringLiteral("28734156000115");

// A workstation pointed at a copy of the demo store, with a salesman logged in.
class ClientSearchTest : public ::testing::Test {
protected:
    // Runs before each test body, so every abrir call already finds this data module and the
    // salesman's session in place; tests that need other rights copy sessao and install the copy.
    void SetUp() override {
        db::TDM::setInstance(&dm);
        sessao.usuario = QStringLiteral("VENDEDOR");
        sessao.FRASE_SECRETA = QStringLiteral("balcao forte");
        Session::definirAtual(sessao);
    }
    // Resets every global a test may change (runner, current session, data module instance, fixed
    // time), so no test sees the state left by an earlier one.
    void TearDown() override {
        ScreenHost::instance().setRunner({});
        Session::definirAtual(Session{});
        db::TDM::setInstance(nullptr);
        clock::setFixedNow({});
    }

    // The form is shown because the focus and isVisible checks only hold for a visible window; the
    // caller owns the form and destroys it when the pointer goes out of scope.
    std::unique_ptr<TForm_PCli> abrir(Destino destino = Destino::Nenhum) {
        auto tela = std::make_unique<TForm_PCli>(destino);
        tela->show();
        return tela;
    }
    // Falls back to the form itself when no child has focus, so function keys still reach the
    // form's key handling.
    static void tecla(TForm_PCli& tela, Qt::Key k) {
        QWidget* foco = tela.focusWidget() ? tela.focusWidget() : &tela;
        QTest::keyClick(foco, k);
    }
    // Chooses the field as the user does (F1 .. F4; the code field is always there), types and presses Enter.
    static void buscar(TForm_PCli& tela, ChavePesquisa chave, const QString& texto) {
        // Codigo has no entry here, so it takes the else branch: the code field is focused and
        // cleared directly. The other keys rely on the function key clearing its field, which the
        // F2 test checks.
        static const std::map<ChavePesquisa, Qt::Key> teclas{{ChavePesquisa::Nome, Qt::Key_F1},
                                                             {ChavePesquisa::Fantasia, Qt::Key_F2},
                                                             {ChavePesquisa::Telefone, Qt::Key_F3},
                                                             {ChavePesquisa::CpfCnpj, Qt::Key_F4}};
        QLineEdit* e = tela.campo(chave);
        if (auto t = teclas.find(chave); t != teclas.end()) {
            tecla(tela, t->second);
        } else {
            e->setFocus();
            e->clear();
        }
        // keyClicks appends to whatever the field holds, which is why each branch above must leave
        // it empty first.
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Reads the search's record set rather than the view, so rows already fetched but not laid out
    // still count; order follows the record set.
    static QStringList cpfsDaGrade(TForm_PCli& tela) {
        QStringList cpfs;
        const db::RecordSet& rs = tela.pesquisa().linhas();
        for (int i = 0; i < rs.recordCount(); ++i) cpfs << rs.value(i, QStringLiteral("CPF_CNPJ_CLI")).toString();
        return cpfs;
    }
    // Client codes are read from the database rather than written into the cases, so the tests do
    // not depend on which code the store assigned.
    QString codigoDe(const QString& cpf) {
        return dm.conexao()
            .queryRow(QStringLiteral("SELECT CODIGOCLI FROM CLIENTES WHERE CPF_CNPJ_CLI = :CPF"),
                      {{QStringLiteral("CPF"), cpf}})
            .value(QStringLiteral("CODIGOCLI"))
            .toString();
    }
    // Values are bound like the production search's; columns not listed keep their table defaults.
    void inserirCliente(const QString& cpf, const QString& nome, const QString& fantasia, const QString& telefone) {
        dm.conexao().execute(QStringLiteral("INSERT INTO CLIENTES (CPF_CNPJ_CLI, NOME, FANTASIA, TELEFONE) "
                                            "VALUES (:CPF, :NOME, :FANTASIA, :TELEFONE)"),
                             {{QStringLiteral("CPF"), cpf},
                              {QStringLiteral("NOME"), nome},
                              {QStringLiteral("FANTASIA"), fantasia},
                              {QStringLiteral("TELEFONE"), telefone}});
    }

    // Members are built in declaration order: store must exist before work reads its
    // databasePath(), and they are destroyed in reverse after dm.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    Session sessao;
};

// All cases share one open dialog, so a miss that follows a hit also proves the earlier rows are
// cleared from the grid.
TEST_F(ClientSearchTest, EachKeyFindsItsDemoClient) {
    struct Caso {
        ChavePesquisa chave;
        const char* texto;
        QString esperado;  // empty: no row
    };
    const Caso casos[] = {
        {ChavePesquisa::Nome, "jose", kJose},                // typed in lower case, searched in upper case
        {ChavePesquisa::Nome, "  MARIA APARECIDA ", kMaria},  // blanks around do not count
        {ChavePesquisa::Nome, "PARDO", {}},                  // a name that only contains it does not begin with it
        {ChavePesquisa::Fantasia, "pardo", kRioPardo},       // a trade name that contains it
        {ChavePesquisa::Fantasia, "BOA VIAGEM", kOficina},
        {ChavePesquisa::Telefone, "(19)3231-5522", kJose},
        {ChavePesquisa::Telefone, "3272-8810", kMaria},    // without the area code
        {ChavePesquisa::Telefone, "99120-7734", kAna},     // the mobile number
        {ChavePesquisa::Telefone, "(19)3231-5523", {}},
        {ChavePesquisa::CpfCnpj, "31874592691", kJose},
        {ChavePesquisa::CpfCnpj, "45281739050", kAna},     // stored with its punctuation, typed without
        {ChavePesquisa::CpfCnpj, "34.056.712/0001-44", kOficina},  // and the other way round
        {ChavePesquisa::CpfCnpj, "99999999999", {}},
        {ChavePesquisa::Codigo, "", kJose},                // the code is read from the database below
        {ChavePesquisa::Codigo, "9999999", {}},
        {ChavePesquisa::Codigo, "12A", {}},
    };
    auto tela = abrir();
    for (const Caso& c : casos) {
        // An empty text on a Codigo case means "use the code of the expected client": for the
        // first Codigo case that is the code codigoDe reads for kJose.
        const QString texto = c.chave == ChavePesquisa::Codigo && !*c.texto ? codigoDe(c.esperado)
                                                                             : QString::fromUtf8(c.texto);
        SCOPED_TRACE(texto.toStdString());
        msgs.shown.clear();
        buscar(*tela, c.chave, texto);
        if (c.esperado.isEmpty()) {
            // The not-found message always says "nome de" followed by the text, whatever the key,
            // including codes and phones.
            EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhum registro encontrado com nome de: ") + texto});
            EXPECT_EQ(tela->focusWidget(), tela->campo(c.chave));
            EXPECT_EQ(tela->pesquisa().linhas().recordCount(), 0);
        } else {
            EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
            const QStringList achados = cpfsDaGrade(*tela);
            EXPECT_TRUE(achados.contains(c.esperado)) << achados.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(tela->focusWidget(), tela->Grade());
        }
    }
}

// A one-row grid is loaded first, so each blank search can be shown to leave the previous rows
// untouched.
TEST_F(ClientSearchTest, EmptyFieldsSayWhatToTypeAndRunNothing) {
    const std::pair<ChavePesquisa, const char*> casos[] = {
        {ChavePesquisa::Nome, "Entre com Nome ou Razão social"},
        {ChavePesquisa::Fantasia, "Entre com Apelido ou Fantasia !"},
        {ChavePesquisa::Telefone, "Entre com Telefone ! !"},
        {ChavePesquisa::CpfCnpj, "Entre com CPF_CNPJ !"},
        {ChavePesquisa::Codigo, "Entre com codigo do Cliente!"},
    };
    auto tela = abrir();
    buscar(*tela, ChavePesquisa::CpfCnpj, kJose);
    ASSERT_EQ(cpfsDaGrade(*tela), QStringList{kJose});
    for (const auto& [chave, mensagem] : casos) {
        SCOPED_TRACE(mensagem);
        msgs.shown.clear();
        // Three blanks count as empty, because the text is trimmed before it is checked.
        buscar(*tela, chave, QStringLiteral("   "));
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(tela->focusWidget(), tela->campo(chave));
        EXPECT_EQ(cpfsDaGrade(*tela), QStringList{kJose}) << "the previous rows stay";
    }
}

// The typed text only ever travels as a bound value: quotes and SQL fragments are searched for like any text.
TEST_F(ClientSearchTest, TypedTextIsNeverPartOfTheStatement) {
    // Holds quotes and an OR fragment, so it would change the statement's meaning if it were ever
    // spliced into the SQL.
    const QString hostil = QStringLiteral("D'AVILA' OR '1'='1");
    for (ChavePesquisa chave : {ChavePesquisa::Nome, ChavePesquisa::Fantasia, ChavePesquisa::Telefone,
                                ChavePesquisa::CpfCnpj, ChavePesquisa::Codigo}) {
        // For every key the statement text must carry neither the typed word nor any quote, while
        // the PARAM binding holds the text.
        const ConsultaClientes c = montarConsulta(chave, hostil, 100, 50);
        EXPECT_FALSE(c.sql.contains(QLatin1String("AVILA"))) << c.sql.toStdString();
        EXPECT_FALSE(c.sql.contains(QLatin1Char('\''))) << c.sql.toStdString();
        ASSERT_NE(c.params.find(QStringLiteral("PARAM")), nullptr);
        EXPECT_TRUE(c.params.find(QStringLiteral("PARAM"))->toString().contains(QLatin1String("AVILA")));
    }

    // A real client whose name and trade name contain an apostrophe must still be found through
    // the bound value.
    inserirCliente(QStringLiteral("11144477735"), QStringLiteral("JOAO D'AVILA NETO"), QStringLiteral("AUTO D'AVILA"),
                   QStringLiteral("(19)3333-4444"));
    auto tela = abrir();
    buscar(*tela, ChavePesquisa::Nome, QStringLiteral("JOAO D'AV"));
    EXPECT_EQ(cpfsDaGrade(*tela), QStringList{QStringLiteral("11144477735")});
    buscar(*tela, ChavePesquisa::Fantasia, QStringLiteral("D'AVILA"));
    EXPECT_EQ(cpfsDaGrade(*tela), QStringList{QStringLiteral("11144477735")});
    msgs.shown.clear();
    // Each of the three searches misses, so exactly three identical not-found messages are
    // expected afterwards.
    for (ChavePesquisa chave : {ChavePesquisa::Nome, ChavePesquisa::Fantasia, ChavePesquisa::Codigo}) {
        buscar(*tela, chave, hostil);
        EXPECT_EQ(tela->pesquisa().linhas().recordCount(), 0);
    }
    EXPECT_EQ(msgs.shown, QStringList(3, QStringLiteral("Nenhum registro encontrado com nome de: ") + hostil));
}

// A search that matches many clients reads one page, the next as the grid reaches its end, and all of them
// before a click on a column title orders them.
TEST_F(ClientSearchTest, RowsArriveAPageAtATime) {
    dm.conexao().executeRaw(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 120) DO BEGIN "
        "INSERT INTO CLIENTES (CPF_CNPJ_CLI, NOME, FANTASIA) VALUES ('9' || LPAD(:I, 10, '0'), "
        "'ZACARIAS ' || LPAD(MOD(:I * 37, 120), 3, '0'), 'OFICINA Z' || :I); I = I + 1; END END"));

    // The widget-free search, with pages of 7.
    PesquisaClientes p(dm.conexao(), 7);
    // With pages of 7, the first search returns 7 rows, buscarMais the next 7, and buscarTudo the
    // remaining 106 of the 120.
    EXPECT_EQ(p.pesquisar(ChavePesquisa::Nome, QStringLiteral("ZACARIAS")), 7);
    EXPECT_TRUE(p.temMais());
    EXPECT_EQ(p.buscarMais(), 7);
    p.buscarTudo();
    EXPECT_FALSE(p.temMais());
    ASSERT_EQ(p.linhas().recordCount(), 120);
    QStringList nomes;
    for (int i = 0; i < 120; ++i) nomes << p.linhas().value(i, QStringLiteral("NOME")).toString();
    QStringList ordenados = nomes;
    ordenados.sort();
    // Sorted output after several page reads shows each page continues in NOME order where the
    // previous one stopped.
    EXPECT_EQ(nomes, ordenados) << "pages follow one another in name order, none repeated";
    EXPECT_EQ(nomes.removeDuplicates(), 0);

    auto tela = abrir();
    buscar(*tela, ChavePesquisa::Fantasia, QStringLiteral("OFICINA Z"));
    QTableView* grade = tela->Grade();
    QCoreApplication::processEvents();  // the grid lays its rows out
    // The dialog uses PesquisaClientes::kPagina as its page size; scrolling to the bottom fetches
    // exactly one more page.
    EXPECT_EQ(grade->model()->rowCount(), PesquisaClientes::kPagina);
    grade->verticalScrollBar()->setValue(grade->verticalScrollBar()->maximum());
    EXPECT_EQ(grade->model()->rowCount(), 2 * PesquisaClientes::kPagina);

    QHeaderView* titulos = grade->horizontalHeader();
    const int colunaNome = static_cast<int>(colunasResultado().indexOf(QStringLiteral("NOME")));
    // The click lands 5 pixels into the NOME section at half the header height. Before ordering,
    // the dialog must read all 120 rows, then sort them ascending.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(colunaNome) + 5, titulos->height() / 2));
    ASSERT_EQ(grade->model()->rowCount(), 120);
    for (int i = 0; i + 1 < 120; ++i)
        ASSERT_LE(grade->model()->index(i, colunaNome).data().toString(),
                  grade->model()->index(i + 1, colunaNome).data().toString());
}

// F2 shows only the trade-name field among the four and clears text typed there earlier, while the
// code field stays visible. Up moves focus to the grid. Esc from the code field is ignored, but
// Esc from the search field closes the dialog as rejected with no client chosen.
TEST_F(ClientSearchTest, FunctionKeysShowOneFieldAndEscClosesOnlyFromTheListedWidgets) {
    auto tela = abrir();
    const ChavePesquisa quatro[] = {ChavePesquisa::Nome, ChavePesquisa::Fantasia, ChavePesquisa::Telefone,
                                    ChavePesquisa::CpfCnpj};
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Pesquisa de Clientes"));
    EXPECT_EQ(tela->focusWidget(), tela->campo(ChavePesquisa::Nome));
    for (ChavePesquisa c : quatro) EXPECT_TRUE(tela->campo(c)->isVisible());

    QTest::keyClicks(tela->campo(ChavePesquisa::Fantasia), QStringLiteral("ANTIGO"));
    tecla(*tela, Qt::Key_F2);
    for (ChavePesquisa c : quatro) EXPECT_EQ(tela->campo(c)->isVisible(), c == ChavePesquisa::Fantasia);
    EXPECT_TRUE(tela->campo(ChavePesquisa::Codigo)->isVisible());
    EXPECT_TRUE(tela->campo(ChavePesquisa::Fantasia)->text().isEmpty());
    EXPECT_EQ(tela->focusWidget(), tela->campo(ChavePesquisa::Fantasia));

    QTest::keyClick(tela->campo(ChavePesquisa::Fantasia), Qt::Key_Up);
    EXPECT_EQ(tela->focusWidget(), tela->Grade());

    QTest::keyClick(tela->campo(ChavePesquisa::Codigo), Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible()) << "Esc in the client-code field does not close";
    QTest::keyClick(tela->campo(ChavePesquisa::Fantasia), Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(tela->result(), QDialog::Rejected);
    EXPECT_FALSE(tela->escolhido());
}

// ---- hand-over --------------------------------------------------------------------------------------

// Drives the search the screen host shows: finds JOSE CARLOS, picks him with Enter and, when the window is
// still open, with a double click, then closes it with Esc if it is still open.
struct Robo {
    int enter = 0;  // how the pick went: 1 = closed by Enter, 2 = by double click, 0 = stayed open
    // Called by ScreenHost with the dialog it would otherwise run; the returned int is taken as
    // the dialog result. The static_cast relies on the host only showing TForm_PCli here.
    int operator()(QDialog* d) {
        auto* tela = static_cast<TForm_PCli*>(d);
        tela->show();
        QLineEdit* nome = tela->campo(ChavePesquisa::Nome);
        QTest::keyClicks(nome, QStringLiteral("JOSE CARLOS PEREIRA"));
        QTest::keyClick(nome, Qt::Key_Return);
        // Enter on the grid picks the current row for destinations that accept it; when the dialog
        // stays open, the double click is tried next.
        QTest::keyClick(tela->Grade(), Qt::Key_Return);
        if (!tela->isVisible()) {
            enter = 1;
            return tela->result();
        }
        QTableView* grade = tela->Grade();
        QCoreApplication::processEvents();  // the grid lays its rows out
        // Row 0, column 1 is clicked once to make it current and then double-clicked;
        // processEvents first, so visualRect returns laid-out geometry.
        const QPoint celula = grade->visualRect(grade->model()->index(0, 1)).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula);
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula);
        if (!tela->isVisible()) {
            enter = 2;
            return tela->result();
        }
        // Neither gesture closed the dialog, so Esc closes it and a rejected result is returned.
        QTest::keyClick(grade, Qt::Key_Escape);
        return tela->result();
    }
};

// Five destinations accept Enter, MapaRota only a double click, and Duplicata and Nenhum accept
// neither, ending in an empty result.
TEST_F(ClientSearchTest, APickGoesBackToTheScreenThatAskedForIt) {
    struct Caso {
        const char* nome;
        Destino destino;
        int fechouCom;  // see Robo
    };
    const Caso casos[] = {
        {"cadastro", Destino::Cadastro, 1}, {"balcao", Destino::Balcao, 1},     {"nota", Destino::NotaFiscal, 1},
        {"cheque", Destino::Cheque, 1},     {"servico", Destino::Servico, 1},   {"mapa", Destino::MapaRota, 2},
        {"duplicata", Destino::Duplicata, 0}, {"nenhum", Destino::Nenhum, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Robo robo;
        // std::ref makes the host call this robo rather than a copy, so enter can be read after
        // pesquisarCliente returns.
        ScreenHost::instance().setRunner(std::ref(robo));
        const std::optional<ClienteEscolhido> escolhido = pesquisarCliente(c.destino);
        EXPECT_EQ(robo.enter, c.fechouCom);
        // After each pick or cancel, the dialog must no longer be registered as open under its
        // screen name.
        EXPECT_FALSE(ScreenHost::instance().isOpen(TForm_PCli::nomeTela()));
        if (c.fechouCom == 0) {
            EXPECT_FALSE(escolhido);
            continue;
        }
        ASSERT_TRUE(escolhido);
        EXPECT_EQ(escolhido->cpfCnpj(), kJose);
        EXPECT_EQ(escolhido->nome(), QStringLiteral("JOSE CARLOS PEREIRA"));
        // What the invoice copies: every column, null where the client has nothing.
        EXPECT_EQ(escolhido->texto(QStringLiteral("RG")), QStringLiteral("28.417.933-5"));
        EXPECT_EQ(escolhido->valor(QStringLiteral("NUMERO")).toInt(), 1120);
        EXPECT_TRUE(escolhido->valor(QStringLiteral("COMPLEMENTO")).isNull());
        EXPECT_TRUE(escolhido->valor(QStringLiteral("IE")).isNull());
        EXPECT_EQ(escolhido->enderecoRota(), QStringLiteral("RUA DOUTOR QUIRINO CENTRO  1120  CAMPINAS  SP"));
        // Only the counter asks for its client code.
        EXPECT_EQ(escolhido->codigoBalcao, c.destino == Destino::Balcao ? codigoDe(kJose) : QString());
    }
}

// ---- block and register ---------------------------------------------------------------------------

TEST_F(ClientSearchTest, F5BlocksOnlyWithTheRightThePhraseAndAYes) {
    // A fixed clock makes CB_DATA_BLOC comparable to a known day.
    clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    struct Caso {
        const char* nome;
        bool direito;  // A62
        bool frase;    // security phrase confirmed
        bool linha;    // a search left a current row
        bool sim;
        bool pergunta;
        bool bloqueia;
    };
    const Caso casos[] = {
        {"sem direito", false, true, true, true, false, false},
        {"sem frase", true, false, true, true, false, false},
        {"sem linha", true, true, false, true, false, false},
        {"respondeu nao", true, true, true, false, true, false},
        {"bloqueia", true, true, true, true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Session s = sessao;
        // The right is a single 'S' or 'N' character in the session flags; the block also needs
        // the phrase confirmed and a current row.
        s.flags[61] = QLatin1Char(c.direito ? 'S' : 'N');
        // The phrase counts as confirmed only when FRASE_CERTA equals FRASE_SECRETA; "outra" never
        // does.
        s.FRASE_CERTA = c.frase ? s.FRASE_SECRETA : QStringLiteral("outra");
        Session::definirAtual(s);
        msgs.shown.clear();
        // One scripted reply answers the block question; it is left unused in cases where no
        // question is asked.
        msgs.answers = {c.sim};
        auto tela = abrir();
        if (c.linha) buscar(*tela, ChavePesquisa::CpfCnpj, kJose);
        // The field mirrors the current row's CB_BLOQUEADO: "N" for the found client, empty when
        // no search left a row.
        ASSERT_EQ(tela->DBE_CB_BLOQUEADO()->text(), c.linha ? QStringLiteral("N") : QString());

        // F5 hides the four search fields in every case, whether or not the block goes ahead.
        tecla(*tela, Qt::Key_F5);
        for (ChavePesquisa k : {ChavePesquisa::Nome, ChavePesquisa::Fantasia, ChavePesquisa::Telefone,
                                ChavePesquisa::CpfCnpj})
            EXPECT_FALSE(tela->campo(k)->isVisible());
        // The question names the client by CPF and name, and appears only when right, phrase and
        // row are all present.
        EXPECT_EQ(msgs.shown, c.pergunta ? QStringList{QStringLiteral(
                                               "Deseja bloquear o cliente:31874592691/JOSE CARLOS PEREIRA")}
                                         : QStringList{});
        const db::Row r = dm.conexao().queryRow(
            QStringLiteral("SELECT CB_BLOQUEADO, CB_DATA_BLOC FROM CLIENTES WHERE CPF_CNPJ_CLI = :CPF"),
            {{QStringLiteral("CPF"), kJose}});
        EXPECT_EQ(r.value(QStringLiteral("CB_BLOQUEADO")).toString(), QLatin1String(c.bloqueia ? "S" : "N"));
        if (c.bloqueia) {
            EXPECT_EQ(r.value(QStringLiteral("CB_DATA_BLOC")).toDate(), QDate(2026, 3, 9));
            // The block is written to the database only; the grid keeps the old value until the
            // client is searched again.
            EXPECT_EQ(tela->DBE_CB_BLOQUEADO()->text(), QStringLiteral("N")) << "the rows are not read again";
            buscar(*tela, ChavePesquisa::CpfCnpj, kJose);
            EXPECT_EQ(tela->DBE_CB_BLOQUEADO()->text(), QStringLiteral("S"));
        }
    }
}

TEST_F(ClientSearchTest, F6OpensTheRegisterForUsersWithA3) {
    std::unique_ptr<TForm_PCli> tela;
    QStringList abertas;
    bool f6DeNovo = false;
    // The runner records each dialog it is asked to show and rejects it. In the "ja aberto" case
    // it presses F6 again while the register is open, and only one opening may be recorded. tela
    // is captured by reference, so the runner reaches the form of the current case.
    ScreenHost::instance().setRunner([&](QDialog* d) {
        abertas << d->objectName();
        if (f6DeNovo) tecla(*tela, Qt::Key_F6);  // the register is open: not a second time
        return int(QDialog::Rejected);
    });
    struct Caso {
        const char* nome;
        bool direito;
        bool deNovo;
        QStringList mensagens;
        QStringList telas;
    };
    const Caso casos[] = {
        {"sem A3", false, false, {QStringLiteral("Acesso não Autorizado para Usuário:VENDEDOR")}, {}},
        {"com A3", true, false, {}, {QStringLiteral("TForm_Cliente")}},
        {"ja aberto", true, true, {}, {QStringLiteral("TForm_Cliente")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Session s = sessao;
        // The A3 right is held in this flag position as 'S' or 'N'.
        s.flags[2] = QLatin1Char(c.direito ? 'S' : 'N');
        Session::definirAtual(s);
        msgs.shown.clear();
        abertas.clear();
        f6DeNovo = c.deNovo;
        tela = abrir();
        tecla(*tela, Qt::Key_F6);
        EXPECT_EQ(msgs.shown, c.mensagens);
        EXPECT_EQ(abertas, c.telas);
        EXPECT_FALSE(tela->campo(ChavePesquisa::Nome)->isVisible());
        // Whether F6 was refused or the register was opened and closed, the search dialog stays
        // open with the search fields hidden.
        EXPECT_TRUE(tela->isVisible());
    }
}

}  // namespace
