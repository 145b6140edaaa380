// The order lists, the order checking and the order comparison on a copy of the demo store (orders P0000901 ..
// P0000915), driven by the keys and buttons staff use.
#include "core/Clock.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "orders/Comparacao.h"
#include "orders/Conferencia.h"
#include "orders/EnvioPedido.h"
#include "orders/GradePedidos.h"
#include "orders/ListaPedidos.h"
#include "orders/TForm_COMPARE.h"
#include "orders/TForm_Confere_Pedido.h"
#include "orders/TForm_Pedido_Orc.h"
#include "print/PageReport.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "ui/TForm_Usuariopdv2.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <thread>

using namespace orvia;
using namespace orvia::orders;

namespace {

const QString kVela = QStringLiteral("7898954000091");
const QString kFiltro = QStringLiteral("7898954000053");
const QString kDisco = QStringLiteral("7898954000039");
const QString kPastilha = QStringLiteral("7898954000015");

// Reads one field from every record in record order, trimmed, so padded values compare equal to
// plain literals; an empty record set gives an empty list.
QStringList coluna(const db::RecordSet& rs, const QString& campo) {
    QStringList r;
    for (int i = 0; i < rs.recordCount(); ++i) r << rs.value(i, campo).toString().trimmed();
    return r;
}

class ListasConferenciaTest : public ::testing::Test {
protected:
    // Installs this fixture's data module as the global instance before the session is set, then
    // routes every modal dialog through robo when one is set and rejects it otherwise. Returning
    // d->result() lets the code under test see accepted or rejected as if the dialog had run. The
    // lambda captures this, so a test can reassign robo between calls.
    void SetUp() override {
        db::TDM::setInstance(&dm);
        sessao({});
        ui::ScreenHost::instance().setRunner([this](QDialog* d) {
            if (robo) robo(d);
            else d->reject();
            return d->result();
        });
    }
    // Undoes every global hook that SetUp or a test installed: step hook, report sink, dialog
    // runner, data module and session. The forms are destroyed first, while those globals are
    // still in place.
    void TearDown() override {
        compare.reset();
        confere.reset();
        balcao.reset();
        TForm_Confere_Pedido::definirAntesDoPasso({});
        print::setReportSink({});
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
        ui::Session::definirAtual(ui::Session{});
    }
    // Builds a GERENTE session for store 002 with flags[43] set, plus each right given. Rights are
    // numbered from 1, so sessao({116}) sets flags[115]. Each call replaces the whole session, so
    // sessao({}) drops rights granted earlier.
    void sessao(std::initializer_list<int> direitos) {
        ui::Session s;
        s.usuario = QStringLiteral("GERENTE");
        s.loja = QStringLiteral("002");
        s.flags[43] = QLatin1Char('S');
        for (int d : direitos) s.flags[d - 1] = QLatin1Char('S');
        ui::Session::definirAtual(s);
    }
    db::Connection& c() { return dm.conexao(); }
    // Runs a one-row query with the number bound as :N and returns its first column trimmed. With
    // no row, value(0) gives an invalid variant, so the result is an empty string.
    QString valor(const QString& sql, const QString& numero) {
        return c().queryRow(sql, {{QStringLiteral("N"), numero}}).values.value(0).toString().trimmed();
    }
    // The table name is concatenated into the statement; callers pass only literal table names.
    int contar(const QString& tabela) {
        return static_cast<int>(c().queryRow(QStringLiteral("select count(*) from ") + tabela).values.value(0).toInt64());
    }
    // Making it the active window lets window-level key clicks such as F1 and F2 reach the form.
    void abrirConfere() {
        confere = std::make_unique<TForm_Confere_Pedido>();
        confere->show();
        QApplication::setActiveWindow(confere.get());
    }
    // Follows the user's path: loading is triggered by Return in E_Pedido, not by setText alone.
    void carregar(const QString& numero) {
        confere->E_Pedido()->setFocus();
        confere->E_Pedido()->setText(numero);
        QTest::keyClick(confere->E_Pedido(), Qt::Key_Return);
    }
    // Returns -1 when the value is absent. Callers either assert a row was found or use -1 to
    // clear the grid's selection.
    int linhaDe(const db::RecordSet& rs, const QString& campo, const QString& valor) {
        return coluna(rs, campo).indexOf(valor);
    }
    // The release dialog answered by the checker GERENTE.
    static void identificar(QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("E_Usuario"))->setText(QStringLiteral("GERENTE"));
        d->findChild<QLineEdit*>(QStringLiteral("E_Senha"))->setText(QStringLiteral("9876"));
        static_cast<ui::TForm_Usuariopdv2*>(d)->Verificar();
    }

    // Members are built in declaration order: the store exists before the workstation takes its
    // database path, and dm is built after both.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    // Records every message shown in shown, and answers questions from the answers queue, in
    // order.
    test::ScriptedMessages msgs;
    db::TDM dm;
    // While empty, every dialog opened by the code under test is rejected.
    std::function<void(QDialog*)> robo;
    std::unique_ptr<counter::TFormBalcao_Orca> balcao;
    std::unique_ptr<TForm_Confere_Pedido> confere;
    std::unique_ptr<TForm_COMPARE> compare;
};

// ---- lists ----------------------------------------------------------------------------------------

// Cancelled orders are today's whatever the period; reserved orders reach back one week at most; the totals are the
// server's over the whole list, and a title click reads the list again in that column's order.
TEST_F(ListasConferenciaTest, TodayOnlyCancellationsWeekFloorAndServerTotals) {
    // Even with a start 30 days back, the cancelled list holds only P0000904. Its total is
    // Decimal(20353, 2), which is 203.53.
    TForm_Pedido_Orc orc;
    orc.DataInicial()->setDate(clock::today().addDays(-30));
    orc.Pesquisar();
    EXPECT_EQ(coluna(orc.cancelados().linhas(), QStringLiteral("NUM_ORCA_P")), QStringList{QStringLiteral("P0000904")});
    EXPECT_EQ(orc.cancelados().totalBruto(), Decimal(20353, 2));
    EXPECT_TRUE(coluna(orc.abertos().linhas(), QStringLiteral("NUM_ORCA_P")).contains(QStringLiteral("P0000910")));

    // The reserved-orders screen reads other lists: P0000910, open on the first screen, is absent
    // here.
    TForm_Pedido_Orc2 res;
    res.DataInicial()->setDate(clock::today().addDays(-30));
    res.Pesquisar();
    const QStringList abertos = coluna(res.abertos().linhas(), QStringLiteral("NUM_ORCA_P"));
    EXPECT_TRUE(abertos.contains(QStringLiteral("P0000901")));
    EXPECT_FALSE(abertos.contains(QStringLiteral("P0000910")));
    EXPECT_EQ(coluna(res.extrato().linhas(), QStringLiteral("NUM_ORCA_P")), QStringList{QStringLiteral("P0000907")});
    // Without "ASC" the concluded list is not read.
    EXPECT_TRUE(res.concluidos().linhas().isEmpty());

    // Read in pages of two: the first page is short of the list, the totals are not.
    ListaPedidos paginas(c(), 2);
    // Uses the open list's own filter, so both lists cover the same orders and their totals can be
    // compared.
    paginas.pesquisar(res.abertos().filtro());
    EXPECT_EQ(paginas.linhas().recordCount(), 2);
    EXPECT_EQ(paginas.totalBruto(), res.abertos().totalBruto());
    // Reordering rereads from the server; buscarTudo then fetches the remaining pages, so the
    // count matches the full list.
    paginas.ordenar(QStringLiteral("VAL_TOTAL"));
    paginas.buscarTudo();
    EXPECT_EQ(coluna(paginas.linhas(), QStringLiteral("NUM_ORCA_P")).size(), abertos.size());
    // Compares each record with the one before it, so the whole list is checked to be ascending by
    // VAL_TOTAL.
    for (int i = 1; i < paginas.linhas().recordCount(); ++i)
        EXPECT_LE(paginas.linhas().value(i - 1, QStringLiteral("VAL_TOTAL")).toDecimal(4),
                  paginas.linhas().value(i, QStringLiteral("VAL_TOTAL")).toDecimal(4));
    // A column outside the fixed list orders by the number.
    EXPECT_EQ(colunaOrdem(FonteLista::Status, QStringLiteral("VAL; delete from PEDIDO_ORCAMENTO")),
              QStringLiteral("NUM_ORCA_P"));
}

TEST_F(ListasConferenciaTest, CancelledItemsAndTheCreditReport) {
    TForm_Pedido_Orc orc;
    orc.DataInicial()->setDate(clock::today().addDays(-5));
    // The prefix P00009 matches the whole demo range; only P0000904 and P0000905 come back as
    // cancelled within five days.
    orc.E_Numero()->setText(QStringLiteral("P00009"));
    orc.PesquisarNumero();
    const db::RecordSet& cancelados = orc.cancelados().linhas();
    ASSERT_EQ(coluna(cancelados, QStringLiteral("NUM_ORCA_P")),
              (QStringList{QStringLiteral("P0000904"), QStringLiteral("P0000905")}));

    // ItensCancelados takes a row index in the cancelled list. P0000904 has item-level
    // cancellations, so the panel opens with its two items.
    orc.ItensCancelados(linhaDe(cancelados, QStringLiteral("NUM_ORCA_P"), QStringLiteral("P0000904")));
    EXPECT_FALSE(orc.PainelItens()->isHidden());
    EXPECT_EQ(coluna(orc.itens(), QStringLiteral("CODBARRAS")), (QStringList{kPastilha, kFiltro}));
    // P0000905 has no item-level cancellations, so the panel hides and the message explains that a
    // whole-order cancellation is not listed here.
    orc.ItensCancelados(linhaDe(cancelados, QStringLiteral("NUM_ORCA_P"), QStringLiteral("P0000905")));
    EXPECT_TRUE(orc.PainelItens()->isHidden());
    EXPECT_EQ(msgs.last(), QStringLiteral("Itens do pedido não encontrado! Verifique se o pedido foi cancelado somente "
                                          "algum item. Exclusão total não consta nesta busca!!!"));

    // The report: the period's credits with the two dates; a period without any says so.
    QStringList relatorios;
    QMap<QString, QString> parametros;
    // Captures report name, credit codes and parameters. The lambda refers to locals of this test;
    // TearDown clears the sink.
    print::setReportSink([&](const QString& nome, const db::RecordSet& dados, const QMap<QString, QString>& p) {
        relatorios << nome + QLatin1Char(':') + coluna(dados, QStringLiteral("CODIGO_LIB")).join(QLatin1Char(','));
        parametros = p;
        // The layout draws from the procedure's own columns.
        EXPECT_FALSE(print::renderPdf(nome, dados, p).isEmpty());
    });
    orc.Relatorio();
    // One report, Rp_PD_Credito, with the single credit CR0106 in the period.
    EXPECT_EQ(relatorios, QStringList{QStringLiteral("Rp_PD_Credito:CR0106")});
    // Both dates go to the report as dd/MM/yyyy text, taken from the two date fields.
    EXPECT_EQ(parametros.value(QStringLiteral("Datai")), clock::today().addDays(-5).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(parametros.value(QStringLiteral("Dataf")), clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    // A period from 100 to 90 days back has no credits: no report is added, and the message is
    // shown.
    orc.DataInicial()->setDate(clock::today().addDays(-100));
    orc.DataFinal()->setDate(clock::today().addDays(-90));
    orc.Relatorio();
    EXPECT_EQ(relatorios.size(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenum registro encontrado!!."));
}

// "Enviar" checks, in order: closing pending, card receipt, already sold or concluded, the right A116, a selected
// order, the question; then the release.
TEST_F(ListasConferenciaTest, EnviarChecksInOrder) {
    // Written before the cases, so all of them run under the same setting.
    settings::write(settings::kCartaoBalcao, QStringLiteral("0"));
    // a116 chooses whether the session gets right 116; respostas are the answers to questions
    // asked; mensagens are the exact texts expected, in order. An empty status skips the database
    // check.
    struct Caso {
        const char* pedido;
        bool a116;
        std::deque<bool> respostas;
        QStringList mensagens;
        QString status;  // STATUS_P afterwards
    };
    // The cases share one database, so order matters. Only the last case releases P0000901; the
    // earlier ones must leave it at N. The empty number matches no row, so nothing is selected.
    const std::vector<Caso> casos{
        {"P0000914", true, {}, {QStringLiteral("Pedido Aguardando Fechamento!.")}, QStringLiteral("N")},
        {"P0000902", true, {}, {QStringLiteral("Aguardando Cupom!.")}, QStringLiteral("N")},
        {"P0000903", true, {}, {kMsgJaConfirmado}, QStringLiteral("N")},
        {"P0000901", false, {}, {}, QStringLiteral("N")},
        {"", true, {}, {QStringLiteral("Não Possue Pedido !.")}, QString()},
        {"P0000901", true, {false}, {QStringLiteral("Confirma  este Pedido? "), QStringLiteral("Confirmação Cancelado .")},
         QStringLiteral("N")},
        {"P0000901", true, {true}, {QStringLiteral("Confirma  este Pedido? ")}, QStringLiteral("F")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.pedido);
        if (k.a116) sessao({116});
        else sessao({});
        // A new form each time reads the lists under the session just set.
        TForm_Pedido_Orc2 res;
        res.Pesquisar();
        const int linha = linhaDe(res.abertos().linhas(), QStringLiteral("NUM_ORCA_P"), QString::fromLatin1(k.pedido));
        // An invalid index clears the selection, which is what the empty-number case needs.
        if (linha >= 0) res.Grade()->setCurrentIndex(res.Grade()->model()->index(linha, 0));
        else res.Grade()->setCurrentIndex({});
        msgs.shown.clear();
        msgs.answers = k.respostas;
        res.Enviar();
        EXPECT_EQ(msgs.shown, k.mensagens);
        // The empty-number case has no row to read, so it skips the status check.
        if (!k.status.isEmpty()) {
            EXPECT_EQ(valor(QStringLiteral("select STATUS_P from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N"),
                            QString::fromLatin1(k.pedido)),
                      k.status);
        }
        // After a release the open list has been read again, so P0000901 is gone from it.
        if (k.status == QLatin1String("F")) {
            EXPECT_FALSE(coluna(res.abertos().linhas(), QStringLiteral("NUM_ORCA_P")).contains(QStringLiteral("P0000901")));
        }
    }
    // Released once, a second release of the same order changes nothing.
    EXPECT_EQ(liberarPedido(c(), QStringLiteral("P0000901")), ResultadoLiberacao::JaConfirmado);
}

// Two workstations release the same order at once: one release, and the other is told the order may have been
// confirmed already.
TEST_F(ListasConferenciaTest, ReleaseRaceOnTheServer) {
    ORVIA_REQUIRE_SERVER();
    const db::ConnectOptions o = store.serverOptions();
    // Two separate connections act as the two workstations.
    db::Connection a(o), b(o);
    a.open();
    b.open();
    std::atomic<int> resultado{-1};
    QString erro;
    {
        // The procedure call on a, inside an open transaction, holds the order's row until commit.
        db::Transaction t(a);
        EXPECT_EQ(a.call(QStringLiteral("ALTERA_STATUS_PED_ORCA"), {{QStringLiteral("NUM_ORCA"), QStringLiteral("P0000901")}})
                      .value(QStringLiteral("LIBERADO"))
                      .toString(),
                  QStringLiteral("S"));
        // Station b tries the same release. A DbError stores its message and sets 99, so a failure
        // reports what the server said.
        std::thread outra([&] {
            try {
                resultado = static_cast<int>(liberarPedido(b, QStringLiteral("P0000901")));
            } catch (const db::DbError& e) {
                erro = e.message();
                resultado = 99;
            }
        });
        // The other station is waiting on the row while this one still holds it.
        QTest::qWait(700);
        EXPECT_EQ(resultado.load(), -1);
        // Committing frees the row; b then finds the order already released and returns
        // JaConfirmado.
        t.commit();
        outra.join();
    }
    EXPECT_EQ(resultado.load(), static_cast<int>(ResultadoLiberacao::JaConfirmado)) << erro.toStdString();
    const db::Row r = a.queryRow(QStringLiteral("select STATUS_P, DATA_BAIXA from PEDIDO_ORCAMENTO where NUM_ORCA_P = 'P0000901'"));
    EXPECT_EQ(r.value(QStringLiteral("STATUS_P")).toString(), QStringLiteral("F"));
    // STATUS_P F and DATA_BAIXA today come from a's single release.
    EXPECT_EQ(r.value(QStringLiteral("DATA_BAIXA")).toDate(), QDate::currentDate());
}

// ---- checking -------------------------------------------------------------------------------------

TEST_F(ListasConferenciaTest, QuantityTexts) {
    // From the cases, the typed text is trimmed and must equal the quantity's shortest
    // comma-decimal form: 2.0000 accepts "2" and " 2 " but not "2,0"; 1.5000 accepts "1,5" but not
    // "1,50" or "1.5"; 0.1250 accepts "0,125".
    struct Caso {
        Decimal quantidade;
        const char* digitado;
        bool confere;
    };
    for (const Caso& k : {Caso{Decimal(20000, 4), "2", true}, Caso{Decimal(20000, 4), "2,0", false},
                          Caso{Decimal(20000, 4), " 2 ", true}, Caso{Decimal(15000, 4), "1,5", true},
                          Caso{Decimal(15000, 4), "1,50", false}, Caso{Decimal(15000, 4), "1.5", false},
                          Caso{Decimal(1250, 4), "0,125", true}}) {
        SCOPED_TRACE(k.digitado);
        EXPECT_EQ(quantidadeConfere(QString::fromLatin1(k.digitado), k.quantidade), k.confere);
    }
    // Exporting a zero quantity gives "1"; 2.0000 exports as "2".
    EXPECT_EQ(quantidadeExportada(Decimal(0, 4)), QStringLiteral("1"));
    EXPECT_EQ(quantidadeExportada(Decimal(20000, 4)), QStringLiteral("2"));
}

TEST_F(ListasConferenciaTest, LoadRules) {
    abrirConfere();
    struct Caso {
        const char* numero;
        QString mensagem;
        int linhas;
        bool campoVazio;
    };
    // All cases run on one open form, in order. campoVazio marks the not-found cases, where the
    // field is cleared for a new entry.
    const std::vector<Caso> casos{
        {"p0000101", QStringLiteral("Não é um pedido Valido!"), 0, false},
        {"P0000912", QStringLiteral("Pedido não esta em modulo de Conferencia!"), 0, false},
        // Typed text only ever travels bound: a quote in it finds nothing rather than breaking the statement.
        {"P0000901' or '1'='1", QStringLiteral("Nenhum Pedido Localizado"), 0, true},
        {"P9999999", QStringLiteral("Nenhum Pedido Localizado"), 0, true},
        {"P0000911", QStringLiteral("Este Pedido ja foi Confirmado!"), 0, false},
        {"P0000915", QString(), 1, false},
        {"P0000901", QString(), 2, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        msgs.shown.clear();
        carregar(QString::fromLatin1(k.numero));
        // msgs.last() is expected to be empty for the two orders that load.
        EXPECT_EQ(msgs.last(), k.mensagem);
        EXPECT_EQ(confere->lista().recordCount(), k.linhas);
        if (k.campoVazio) {
            EXPECT_TRUE(confere->E_Pedido()->text().isEmpty());
        }
    }
    EXPECT_EQ(confere->Abas()->currentIndex(), 2);  // left on "Pedidos Conferidos" by P0000911
    // The spark plug on two rows is one line with 3.
    const int vela = linhaDe(confere->lista(), QStringLiteral("CODBARRAS"), kVela);
    ASSERT_GE(vela, 0);
    // Two stored rows of the same product merge into one line whose quantity is their sum, 3.
    EXPECT_EQ(confere->lista().value(vela, QStringLiteral("QUANTIDADE")).toDecimal(4), Decimal(3, 0));

    // The list is kept in CONFPED.xlm: the next opening finds it again.
    confere->reject();
    confere.reset();
    abrirConfere();
    EXPECT_EQ(confere->lista().recordCount(), 2);
}

// A row stored without a checking state is unchecked: it is loaded and "Confirma" counts it.
TEST_F(ListasConferenciaTest, ARowWithoutCheckingStateIsUnchecked) {
    // Clears STATUS_CONF on the filter's row so the procedure must supply a state for it; it
    // reports N.
    c().execute(QStringLiteral("update ORCAMENTO set STATUS_CONF = null where NUM_ORCA = 'P0000901' and CODBARRAS = :C"),
                {{QStringLiteral("C"), kFiltro}});
    EXPECT_EQ(valor(QStringLiteral("select STATUS_CONF from PROC_CUPOM_ORC5_CONF(:N) where CODBARRAS = '7898954000053'"),
                    QStringLiteral("P0000901")),
              QStringLiteral("N"));
    abrirConfere();
    carregar(QStringLiteral("P0000901"));
    ASSERT_EQ(confere->lista().recordCount(), 2);
    // Marks only the spark plug, so Confirma finds exactly one line still unchecked.
    confere->lista().setValue(linhaDe(confere->lista(), QStringLiteral("CODBARRAS"), kVela), QStringLiteral("STATUS_CONF"),
                              QStringLiteral("S"));
    confere->Confirma();
    EXPECT_EQ(msgs.last(), QStringLiteral("Pedido ainda falta :1 itens Para Conferir!"));
}

// With the reader: an unknown code keeps the dialog open; a code and quantity that match check the row and the
// next unchecked row comes; Esc ends the loop. A typed point becomes a comma.
TEST_F(ListasConferenciaTest, ReaderLoop) {
    abrirConfere();
    carregar(QStringLiteral("P0000901"));
    // The loop below runs only in reader mode; the box is expected to be checked on load.
    ASSERT_TRUE(confere->CheckLeitor()->isChecked());
    int dialogo = 0;
    QString qtdeDigitada;
    // Each opening of the confirmation dialog lands here. The first opening tries an unknown code,
    // then checks the spark plugs; the second presses Esc. Showing the dialog makes isVisible and
    // the key clicks meaningful.
    robo = [&](QDialog* d) {
        ASSERT_EQ(d->objectName(), TForm_Confirma_Conf::nomeTela());
        auto* dlg = static_cast<TForm_Confirma_Conf*>(d);
        d->show();
        ++dialogo;
        if (dialogo == 1) {
            QTest::keyClicks(dlg->E_Codigo(), QStringLiteral("0000"));
            QTest::keyClick(dlg->E_Codigo(), Qt::Key_Return);
            EXPECT_EQ(msgs.last(), QStringLiteral("Produto Não encontrado!"));
            EXPECT_TRUE(dlg->E_Codigo()->text().isEmpty());
            EXPECT_TRUE(dlg->isVisible());
            // Now the spark plugs: "3.0" is typed as "3,0" and does not match; "3" does.
            QTest::keyClicks(dlg->E_Codigo(), kVela);
            QTest::keyClick(dlg->E_Codigo(), Qt::Key_Return);
            QTest::keyClicks(dlg->E_Qtde(), QStringLiteral("3.0"));
            // Captured right after typing, so the point-to-comma change is seen before Return
            // clears the field.
            qtdeDigitada = dlg->E_Qtde()->text();
            QTest::keyClick(dlg->E_Qtde(), Qt::Key_Return);
            EXPECT_TRUE(dlg->E_Qtde()->text().isEmpty());
            QTest::keyClicks(dlg->E_Qtde(), QStringLiteral("3"));
            QTest::keyClick(dlg->E_Qtde(), Qt::Key_Return);
        } else {
            QTest::keyClick(dlg->E_Codigo(), Qt::Key_Escape);
        }
    };
    // Two dialogs open: one where the spark plugs are checked, then the next unchecked row's,
    // closed with Esc.
    confere->Conferir();
    EXPECT_EQ(dialogo, 2);
    EXPECT_EQ(qtdeDigitada, QStringLiteral("3,0"));
    // Only the filter line is still unchecked.
    EXPECT_EQ(linhasPendentes(confere->lista()), 1);
    const int vela = linhaDe(confere->lista(), QStringLiteral("CODBARRAS"), kVela);
    EXPECT_EQ(confere->lista().value(vela, QStringLiteral("STATUS_CONF")).toString(), QStringLiteral("S"));
}

// "Confirma": one row left stores nothing; a release dialog closed without a checker stores nothing; a checker
// identified stores the check in one go.
TEST_F(ListasConferenciaTest, ConfirmaStoresOnlyACompleteIdentifiedCheck) {
    abrirConfere();
    carregar(QStringLiteral("P0000901"));
    // Joins STATUS_CONF of every stored row, in CODIGO_ORC order, and then the header's
    // STATUS_CONFERIDO. NNNX means three stored rows at N behind the two listed lines, and a
    // header at X.
    auto estadoBanco = [&] {
        return coluna(c().query(QStringLiteral("select STATUS_CONF from ORCAMENTO where NUM_ORCA = 'P0000901' "
                                               "order by CODIGO_ORC")),
                      QStringLiteral("STATUS_CONF"))
                   .join(QString()) +
               valor(QStringLiteral("select STATUS_CONFERIDO from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N"),
                     QStringLiteral("P0000901"));
    };
    // With only row 0 marked, Confirma stops at the count and opens no dialog.
    confere->lista().setValue(0, QStringLiteral("STATUS_CONF"), QStringLiteral("S"));
    confere->Confirma();
    EXPECT_EQ(msgs.last(), QStringLiteral("Pedido ainda falta :1 itens Para Conferir!"));
    EXPECT_EQ(estadoBanco(), QStringLiteral("NNNX"));

    confere->lista().setValue(1, QStringLiteral("STATUS_CONF"), QStringLiteral("S"));
    QStringList abertos;
    // Records every dialog opened and rejects it: only the release dialog comes up, and nothing is
    // stored.
    robo = [&](QDialog* d) { abertos << d->objectName(); d->reject(); };
    confere->Confirma();
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TForm_Usuariopdv2")});
    EXPECT_EQ(estadoBanco(), QStringLiteral("NNNX"));
    EXPECT_EQ(confere->lista().recordCount(), 2);

    // With a checker identified, every stored row and the header become S, USUARIO_CONF holds
    // GERENTE, and the list is emptied.
    robo = [&](QDialog* d) { identificar(d); };
    confere->Confirma();
    EXPECT_EQ(estadoBanco(), QStringLiteral("SSSS"));
    EXPECT_EQ(valor(QStringLiteral("select max(USUARIO_CONF) from ORCAMENTO where NUM_ORCA = :N"), QStringLiteral("P0000901")),
              QStringLiteral("GERENTE"));
    EXPECT_TRUE(confere->lista().isEmpty());
    db::RecordSet arquivo;
    // The file still loads, but empty: the stored list is cleared together with the screen.
    ASSERT_EQ(db::loadFromFile(arquivo, confere->arquivo()), db::LoadResult::Loaded);
    EXPECT_TRUE(arquivo.isEmpty());
    // Now among the checked orders, no longer awaiting.
    EXPECT_FALSE(coluna(confere->aguardando().linhas(), QStringLiteral("NUM_ORCA")).contains(QStringLiteral("P0000901")));
    confere->ListarConferidos();
    EXPECT_TRUE(coluna(confere->conferidos().linhas(), QStringLiteral("NUM_ORCA")).contains(QStringLiteral("P0000901")));
}

// A failure of the header's change after the rows were marked keeps nothing and keeps the list.
TEST_F(ListasConferenciaTest, ConfirmaIsAllOrNothing) {
    abrirConfere();
    carregar(QStringLiteral("P0000913"));
    confere->lista().setValue(0, QStringLiteral("STATUS_CONF"), QStringLiteral("S"));
    // Throws at the header step, after the rows were marked. The rows go back to N, the message
    // starts with "Erro no Pedido! " and the list keeps its row. TearDown removes the hook.
    TForm_Confere_Pedido::definirAntesDoPasso([](const QString& passo) {
        if (passo == QLatin1String("ALTERA_PED_CONFERIDO")) throw db::DbError(QStringLiteral("falha simulada"));
    });
    robo = [&](QDialog* d) { identificar(d); };
    confere->Confirma();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro no Pedido! "))) << msgs.last().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select STATUS_CONF from ORCAMENTO where NUM_ORCA = :N"), QStringLiteral("P0000913")),
              QStringLiteral("N"));
    EXPECT_EQ(confere->lista().recordCount(), 1);
}

TEST_F(ListasConferenciaTest, AutomaticCheckNeedsA133) {
    abrirConfere();
    carregar(QStringLiteral("P0000913"));
    // Without right 133 the form shows the not-authorized message for GERENTE and leaves the row
    // pending.
    confere->ConfereAutomatico();
    EXPECT_EQ(msgs.last(), ui::acessoNaoAutorizado(QStringLiteral("GERENTE")));
    EXPECT_EQ(linhasPendentes(confere->lista()), 1);

    // With right 133 granted, a yes answer and an identified checker, the automatic check marks
    // the row S.
    sessao({133});
    msgs.answers = {true};
    robo = [&](QDialog* d) { identificar(d); };
    confere->ConfereAutomatico();
    EXPECT_TRUE(msgs.shown.contains(QStringLiteral("Confirma a conferência automatica deste Pedido?")));
    EXPECT_EQ(valor(QStringLiteral("select STATUS_CONF from ORCAMENTO where NUM_ORCA = :N"), QStringLiteral("P0000913")),
              QStringLiteral("S"));
}

TEST_F(ListasConferenciaTest, CheckingListsFloorAndPick) {
    abrirConfere();
    // F1 reads the awaiting list from this date and switches to tab 1. P0000910 and P0000911 are
    // not listed.
    confere->DataInicialAguardando()->setDate(clock::today().addDays(-10));
    QTest::keyClick(confere.get(), Qt::Key_F1);
    const QStringList aguardando = coluna(confere->aguardando().linhas(), QStringLiteral("NUM_ORCA"));
    EXPECT_TRUE(aguardando.contains(QStringLiteral("P0000901")));
    EXPECT_FALSE(aguardando.contains(QStringLiteral("P0000910")));
    EXPECT_FALSE(aguardando.contains(QStringLiteral("P0000911")));
    EXPECT_EQ(confere->Abas()->currentIndex(), 1);
    // Picking a row by its index in the awaiting list copies the number into E_Pedido and returns
    // to tab 0.
    confere->EscolherAguardando(aguardando.indexOf(QStringLiteral("P0000913")));
    EXPECT_EQ(confere->E_Pedido()->text(), QStringLiteral("P0000913"));
    EXPECT_EQ(confere->Abas()->currentIndex(), 0);
    // F2 reads the checked list, where the already confirmed P0000911 appears.
    QTest::keyClick(confere.get(), Qt::Key_F2);
    EXPECT_EQ(coluna(confere->conferidos().linhas(), QStringLiteral("NUM_ORCA")).contains(QStringLiteral("P0000911")), true);
}

// ---- comparison -----------------------------------------------------------------------------------

TEST_F(ListasConferenciaTest, CompareAgainstSeparatedGoods) {
    // 5 spark plugs of which 3 were separated, and brake pads not separated at all.
    ASSERT_EQ(compararPedido(c(), QStringLiteral("P0000909"), QStringLiteral("GERENTE")), ResultadoComparacao::Comparado);
    // Ordered by ID3: spark plugs short by 5 - 3 = 2 with status T, and brake pads short by both
    // ordered, 2, with status N.
    const db::RecordSet novos =
        c().query(QStringLiteral("select CODBARRAS2, QUANTIDADE2, STATUS from COMPARACAO_NOVO_PED order by ID3"));
    ASSERT_EQ(novos.recordCount(), 2);
    EXPECT_EQ(novos.value(0, 0).toString(), kVela);
    EXPECT_EQ(novos.value(0, 1).toDecimal(4), Decimal(2, 0));
    EXPECT_EQ(novos.value(0, 2).toString(), QStringLiteral("T"));
    EXPECT_EQ(novos.value(1, 0).toString(), kPastilha);
    EXPECT_EQ(novos.value(1, 1).toDecimal(4), Decimal(2, 0));
    EXPECT_EQ(novos.value(1, 2).toString(), QStringLiteral("N"));
    // The compared items, ordered by ID2, carry statuses P and 0.
    EXPECT_EQ(coluna(c().query(QStringLiteral("select STATUS from PEDIDO_ITENS_COMPARACAO order by ID2")),
                     QStringLiteral("STATUS")),
              (QStringList{QStringLiteral("P"), QStringLiteral("0")}));

    // The same order twice, compared or added, on the screen.
    compare = std::make_unique<TForm_COMPARE>(nullptr);
    // Comparing P0000909 a second time is refused with kMsgJaAdicionado.
    compare->E_Pedido()->setText(QStringLiteral("P0000909"));
    compare->PesquisarNumero();
    compare->Comparar();
    EXPECT_EQ(msgs.last(), kMsgJaAdicionado);
    compare->E_Pedido()->setText(QStringLiteral("P0000908"));
    compare->PesquisarNumero();
    msgs.shown.clear();
    // Adding P0000908 shows exactly one message, kMsgJaAdicionado.
    compare->Adicionar();
    EXPECT_EQ(msgs.shown, QStringList{kMsgJaAdicionado});
    // The separated spark plugs are marked red for the compared order.
    const int vela = linhaDe(compare->itensSeparados(), QStringLiteral("CODBARRAS"), kVela);
    EXPECT_EQ(compare->itensSeparados().value(vela, QStringLiteral("STATUS_COMPARE")).toString(), QStringLiteral("P"));

    // "Excluir" empties the comparison, and the order may be compared again.
    compare->ExcluirComparacao();
    EXPECT_EQ(contar(QStringLiteral("PEDIDO_ITENS_COMPARACAO")) + contar(QStringLiteral("COMPARACAO_NOVO_PED")), 0);
    EXPECT_EQ(compararPedido(c(), QStringLiteral("P0000909"), QStringLiteral("GERENTE")), ResultadoComparacao::Comparado);
}

// A failure at any row leaves nothing of the comparison behind.
TEST_F(ListasConferenciaTest, AFailedComparisonLeavesNothing) {
    // Step names that compararPedido passes to the hook. Each run fails at one of them, and both
    // tables must stay empty every time.
    const QStringList passos{QStringLiteral("NOVO 1"), QStringLiteral("ITEM 1"), QStringLiteral("NOVO 2"),
                             QStringLiteral("ITEM 2")};
    for (const QString& falha : passos) {
        SCOPED_TRACE(falha.toStdString());
        EXPECT_THROW(compararPedido(c(), QStringLiteral("P0000909"), QStringLiteral("GERENTE"),
                                    [&](const QString& passo) {
                                        if (passo == falha) throw db::DbError(QStringLiteral("falha simulada"));
                                    }),
                     db::DbError);
        EXPECT_EQ(contar(QStringLiteral("PEDIDO_ITENS_COMPARACAO")), 0);
        EXPECT_EQ(contar(QStringLiteral("COMPARACAO_NOVO_PED")), 0);
    }
    // After all the failures, a full comparison still succeeds, so no partial rows blocked it.
    EXPECT_EQ(compararPedido(c(), QStringLiteral("P0000909"), QStringLiteral("GERENTE")), ResultadoComparacao::Comparado);
}

// "Exportar Pedido" enters the missing items on the counter; an item of quantity 0 goes in with 1.
TEST_F(ListasConferenciaTest, ExportToTheCounter) {
    // Fills COMPARACAO_NOVO_PED first; the extra row, ID 99 with quantity 0 and status T, is then
    // exported next to it.
    compararPedido(c(), QStringLiteral("P0000909"), QStringLiteral("GERENTE"));
    c().execute(QStringLiteral("insert into COMPARACAO_NOVO_PED (ID3, DESCRICAO, CODBARRAS2, QUANTIDADE2, STATUS) "
                               "values (99, 'FILTRO OLEO MOTOR', :COD, 0, 'T')"),
                {{QStringLiteral("COD"), kFiltro}});
    balcao = std::make_unique<counter::TFormBalcao_Orca>();
    balcao->show();
    // Parented to the counter, so the export enters lines into that counter's list.
    compare = std::make_unique<TForm_COMPARE>(balcao.get());
    compare->Atualizar();
    compare->ExportarPedido();
    // Maps barcode to quantity; QMap::value gives a zero Decimal for a barcode that was not
    // exported.
    QMap<QString, Decimal> linhas;
    for (int i = 0; i < balcao->lista().recordCount(); ++i)
        linhas.insert(balcao->lista().value(i, counter::campo::CodBarras).toString(),
                      balcao->lista().value(i, counter::campo::QUANTIDADE).toDecimal(3));
    EXPECT_EQ(linhas.value(kVela), Decimal(2, 0));
    EXPECT_EQ(linhas.value(kPastilha), Decimal(2, 0));
    // The zero-quantity filter row enters the counter with 1.
    EXPECT_EQ(linhas.value(kFiltro), Decimal(1, 0));
    // After the export the comparison dialog is accepted.
    EXPECT_EQ(compare->result(), QDialog::Accepted);
}

}  // namespace
