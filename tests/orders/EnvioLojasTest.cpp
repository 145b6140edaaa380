// Sending to other stores: the order export to the central database, the head-office quote, the replenishment
// screen and the store register, against store copies on the local server. The stopped-server cases put a TCP
// relay in front of the shared server and close it mid-send.
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/ConexaoFilial.h"
#include "db/DataModule.h"
#include "orders/EnvioLojas.h"
#include "orders/TForm_Cupom_Orc.h"
#include "orders/TForm_EnvioPED.h"
#include "orders/TForm_Orcamento_MATRIZ.h"
#include "orders/TForm_Pedido_Estoque.h"
#include "sheets/Leitura.h"
#include "ui/AbrirArquivo.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <stdexcept>

using namespace orvia;
using namespace orvia::orders;

namespace {

// Two barcodes used by the order, counter and replenishment tests; the product lookups in those
// tests find both.
const QString kVela = QStringLiteral("7898954000091");
const QString kFiltro = QStringLiteral("7898954000053");

// ---- the cut to cents ------------------------------------------------------------------------------

TEST(CortaCentavos, DropsTheFractionOfACent) {
    // The cases show what the cut does: 1.157 becomes 1.15 and -1.157 becomes -1.15. 1.149999
    // still gives 1.15 while 1.1499 gives 1.14, so this is not a plain truncation of the written
    // digits. A whole number gains two decimals.
    struct Caso {
        const char* valor;
        const char* esperado;
    };
    for (const Caso c : {Caso{"1.157", "1.15"}, Caso{"1.15", "1.15"}, Caso{"1.149999", "1.15"}, Caso{"1.1499", "1.14"},
                         Caso{"0.009", "0.00"}, Caso{"-1.157", "-1.15"}, Caso{"12", "12.00"}}) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(cortaCentavos(*Decimal::parse(QString::fromLatin1(c.valor))),
                  *Decimal::parse(QString::fromLatin1(c.esperado)));
    }
}

// ---- a relay in front of the server ----------------------------------------------------------------

// Forwards connections to the local server until closed; runs in a thread of its own, because the screen sends
// from the test's thread without running its events.
class Retransmissor : public QObject {
public:
    // Listens on a free local port, chosen by passing 0, and returns it. Each accepted socket is
    // paired with a new socket to port 3050 on the local host. Bytes are copied in both
    // directions, and a disconnect on either side disconnects the other.
    quint16 iniciar() {
        servidor_ = new QTcpServer(this);
        servidor_->listen(QHostAddress::LocalHost, 0);
        connect(servidor_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* a = servidor_->nextPendingConnection()) {
                auto* b = new QTcpSocket(this);
                b->connectToHost(QHostAddress::LocalHost, 3050);
                pares_ << a << b;
                connect(a, &QTcpSocket::readyRead, b, [a, b] { b->write(a->readAll()); });
                connect(b, &QTcpSocket::readyRead, a, [a, b] { a->write(b->readAll()); });
                connect(a, &QTcpSocket::disconnected, b, &QTcpSocket::disconnectFromHost);
                connect(b, &QTcpSocket::disconnected, a, &QTcpSocket::disconnectFromHost);
            }
        });
        return servidor_->serverPort();
    }
    // Stops accepting new connections, then aborts every paired socket that still exists. QPointer
    // turns null for sockets already deleted, which is why each one is checked first.
    void fechar() {
        if (servidor_) servidor_->close();
        for (QTcpSocket* s : pares_)
            if (s) s->abort();
    }

private:
    QTcpServer* servidor_ = nullptr;
    QList<QPointer<QTcpSocket>> pares_;
};

// Owns the relay thread. The Retransmissor is created, then moved to that thread.
// BlockingQueuedConnection makes each call run in the relay thread and waits for it, so porta_ is
// set before the constructor returns.
class Relay {
public:
    Relay() {
        thread_.start();
        obj_ = new Retransmissor;
        obj_->moveToThread(&thread_);
        QMetaObject::invokeMethod(obj_, [this] { porta_ = obj_->iniciar(); }, Qt::BlockingQueuedConnection);
    }
    // The object is deleted in its own thread, together with its server and socket children,
    // before the thread is stopped and joined.
    ~Relay() {
        fechar();
        QMetaObject::invokeMethod(obj_, [o = obj_] { delete o; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    // Blocking, so when called from a send hook the connections are already cut before the send
    // continues.
    void fechar() { QMetaObject::invokeMethod(obj_, [o = obj_] { o->fechar(); }, Qt::BlockingQueuedConnection); }
    quint16 porta() const { return porta_; }

private:
    QThread thread_;
    Retransmissor* obj_ = nullptr;
    quint16 porta_ = 0;
};

// ---- the order export ---------------------------------------------------------------------------------

class EnvioPedidoTest : public ::testing::Test {
protected:
    // ReposicaoTest checks IsSkipped after this SetUp, which is how a test stops when
    // ORVIA_REQUIRE_SERVER skips it. The password goes through the environment, the test
    // datamodule is installed, and the current session becomes seller VENDEDOR in store 002.
    void SetUp() override {
        ORVIA_REQUIRE_SERVER();
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        alvo.serverOptions();
        db::TDM::setInstance(&dm);
        ui::Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        ui::Session::definirAtual(s);
        montarDav();
    }
    // The screen is destroyed first, while the datamodule and session it was built with are still
    // registered. The global step hook is cleared so no later test fires it.
    void TearDown() override {
        tela.reset();
        TForm_EnvioPED::definirAntesDoPasso({});
        db::TDM::setInstance(nullptr);
        ui::Session::definirAtual(ui::Session{});
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    // Two DAV lines. The first has price 1.157, quantity 2 and sum 2.314, and a 60-character NOME.
    // The second has price 7.6855. These values check the cut to cents and the 50-character name
    // at the target.
    void montarDav() {
        auto campo = [](const char* n, db::FieldType t, int scale = 0) {
            db::FieldDef f;
            f.name = QString::fromLatin1(n);
            f.type = t;
            f.scale = scale;
            return f;
        };
        using T = db::FieldType;
        dav.setFields({campo("CODIGO", T::Integer), campo("CODBARRAS", T::Text), campo("DESCRICAO", T::Text),
                       campo("PRECO", T::Decimal, 4), campo("QUANTIDADE", T::Decimal, 4), campo("SOMA", T::Decimal, 4),
                       campo("VAL", T::Decimal, 4), campo("USUARIO", T::Text), campo("CPF_CNPJ", T::Text),
                       campo("NOME", T::Text), campo("DATA_ORCAMENTO", T::Date)});
        const QDate hoje = QDate::currentDate();
        dav.appendRow({1, kVela, QStringLiteral("VELA DE IGNICAO"), *Decimal::parse(QStringLiteral("1.157")), 2,
                       *Decimal::parse(QStringLiteral("2.314")), 10, QStringLiteral("VENDEDOR"),
                       QStringLiteral("52958632202"), QString(60, u'N'), hoje});
        dav.appendRow({2, kFiltro, QStringLiteral("FILTRO"), *Decimal::parse(QStringLiteral("7.6855")), 1,
                       *Decimal::parse(QStringLiteral("7.6855")), 10, QStringLiteral("VENDEDOR"),
                       QStringLiteral("52958632202"), QStringLiteral("CLIENTE"), hoje});
        parcelas.setFields({campo("EX_QUANT_PARCELA", T::Text), campo("EX_DATA_VENCIMENTO", T::Date),
                            campo("EX_VALOR_PARCELA", T::Decimal, 4), campo("EX_TIPO", T::Text)});
    }
    // Two instalments of 5 each, due in 30 and 60 days, with the given type.
    void comParcelas(const QString& tipo) {
        parcelas.setRows({});
        parcelas.appendRow({QStringLiteral("1 /2"), QDate::currentDate().addDays(30), 5, tipo});
        parcelas.appendRow({QStringLiteral("2 /2"), QDate::currentDate().addDays(60), 5, tipo});
    }
    // Writes the central database address to the setting the export screen reads.
    void apontar(const QString& banco) { settings::write(settings::kIpxIp, banco); }
    // host:path with no port, so the connection goes straight to the server without a relay.
    QString direto() const { return QStringLiteral("127.0.0.1:") + alvo.databasePath(); }
    void abrir() {
        // "P0000012" is the source number; instalments written at the target carry
        // "Origem:P0000012" in DP_OBS, which contar counts.
        tela = std::make_unique<TForm_EnvioPED>(dav, parcelas, QStringLiteral("P0000012"));
        tela->show();
        QApplication::setActiveWindow(tela.get());
    }
    void enter() { QTest::keyClick(tela.get(), Qt::Key_Return); }
    // What the target holds, read on a fresh connection.
    struct Contagem {
        int itens = 0, parcelas = 0;
    };
    // A fresh connection means only committed rows are seen. Item rows are filtered by 'P'
    // numbers, the seller, the CPF and HORA_VENDA from inicio on; instalment rows by their origin
    // note.
    Contagem contar() {
        db::Connection c(alvo.serverOptions());
        c.open();
        return {c.queryRow(QStringLiteral("select count(*) N from ORCAMENTO where NUM_ORCA starting 'P' and "
                                          "USUARIO = 'VENDEDOR' and CPF_CNPJ = '52958632202' and HORA_VENDA >= :H"),
                           {{QStringLiteral("H"), inicio}})
                    .value(QStringLiteral("N"))
                    .toInt(),
                c.queryRow(QStringLiteral("select count(*) N from PARCELA_DP where DP_OBS = 'Origem:P0000012'"))
                    .value(QStringLiteral("N"))
                    .toInt()};
    }

    test::TempStore loja;
    test::TempStore alvo;
    test::Workstation work{loja.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    db::RecordSet dav, parcelas;
    std::unique_ptr<TForm_EnvioPED> tela;
    // Five seconds before the fixture was built; contar counts only rows from this point on.
    QDateTime inicio = QDateTime::currentDateTime().addSecs(-5);
};

// The two messages are the confirmation and then the success with the number the target gave, a
// 'P' followed by seven characters. The screen closes after the success.
TEST_F(EnvioPedidoTest, ExportsItemsAndDuplicatasUnderTheTargetsNumber) {
    comParcelas(QStringLiteral("Duplicata"));
    apontar(direto());
    abrir();
    msgs.answers = {true};
    enter();
    ASSERT_EQ(msgs.shown.size(), 2) << msgs.shown.join(u'|').toStdString();
    EXPECT_EQ(msgs.shown[0], QStringLiteral("Confirma o Envio do Pedido!"));
    const QString numero = tela->ultimoNumero();
    EXPECT_TRUE(numero.startsWith(u'P') && numero.size() == 8) << numero.toStdString();
    EXPECT_EQ(msgs.shown[1], QStringLiteral("Pedido Nº:") + numero + QStringLiteral(" Exportado com Sucesso! "));
    EXPECT_FALSE(tela->isVisible());

    db::Connection c(alvo.serverOptions());
    c.open();
    const db::RecordSet itens = c.query(
        QStringLiteral("select CODBARRAS, PRECO, SOMA, NOME from ORCAMENTO where NUM_ORCA = :N order by CODIGO"),
        {{QStringLiteral("N"), numero}});
    ASSERT_EQ(itens.recordCount(), 2);
    EXPECT_EQ(itens.value(0, 1).toDecimal(2), *Decimal::parse(QStringLiteral("1.15")));  // 1.157 cut, not rounded
    // SOMA is cut the same way: 2.314 becomes 2.31 and 7.6855 becomes 7.68.
    EXPECT_EQ(itens.value(0, 2).toDecimal(2), *Decimal::parse(QStringLiteral("2.31")));
    EXPECT_EQ(itens.value(0, 3).toString().size(), 50);
    EXPECT_EQ(itens.value(1, 1).toDecimal(2), *Decimal::parse(QStringLiteral("7.68")));
    const db::RecordSet dps = c.query(
        QStringLiteral("select DP_BAIXA_PARCELA, DP_COD_DUPLICATA, LOJA from PARCELA_DP where DP_CUPOM = :N"),
        {{QStringLiteral("N"), numero}});
    // Each duplicata has DP_BAIXA_PARCELA 'S'. DP_COD_DUPLICATA is the order number without its
    // 'P', so P0000345 would give 345. LOJA is the session's store, 002.
    ASSERT_EQ(dps.recordCount(), 2);
    EXPECT_EQ(dps.value(0, 0).toString(), QStringLiteral("S"));
    EXPECT_EQ(dps.value(0, 1).toInt64(), numero.mid(1).toLongLong());
    EXPECT_EQ(dps.value(0, 2).toString(), QStringLiteral("002"));
}

// Cheque instalments and an empty instalment list both add the two items and no PARCELA_DP rows.
// abrir replaces the screen on each pass.
TEST_F(EnvioPedidoTest, ChequesOrNoInstalmentsWriteItemsOnly) {
    for (const QString& tipo : {QStringLiteral("Cheque"), QString()}) {
        SCOPED_TRACE(tipo.toStdString());
        if (tipo.isEmpty()) parcelas.setRows({});
        else comParcelas(tipo);
        apontar(direto());
        const Contagem antes = contar();
        abrir();
        msgs.answers = {true};
        enter();
        const Contagem depois = contar();
        EXPECT_EQ(depois.itens, antes.itens + 2);
        EXPECT_EQ(depois.parcelas, antes.parcelas);
    }
}

TEST_F(EnvioPedidoTest, TheUnsetCentralDatabaseIsZeroAndFails) {
    // A fresh workstation: IPX.Ini is created with "0", which names no database.
    abrir();
    EXPECT_EQ(settings::read(settings::kIpxIp), QStringLiteral("0"));
    enter();
    ASSERT_FALSE(msgs.shown.isEmpty());
    EXPECT_TRUE(msgs.shown[0].startsWith(QStringLiteral("Não foi possível conectar a base '0'. Ocorreu o seguinte erro: \n-> ")))
        << msgs.shown[0].toStdString();
    EXPECT_TRUE(tela->SpEnviar()->isEnabled());
    // No password went into the connection's settings file.
    IniFile ini(paths::workFile(QStringLiteral("SERVERX.Ini")));
    ini.load();
    EXPECT_EQ(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Password")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Database")), QStringLiteral("0"));
}

// At "item 1" the hook records whether Enviar was off, then sends a second Return and a close.
// Neither reaches the send: only one confirmation is shown and the window stays open until the
// success. Two true answers are queued, so a second confirmation would have been answered if one
// had been asked.
TEST_F(EnvioPedidoTest, ADoubleEnterSendsOnceAndEnviarStaysOffDuringTheSend) {
    comParcelas(QStringLiteral("Duplicata"));
    apontar(direto());
    abrir();
    const Contagem antes = contar();
    bool desligadoDuranteEnvio = false;
    bool fechou = false;
    TForm_EnvioPED::definirAntesDoPasso([&](const QString& passo) {
        if (passo != QLatin1String("item 1")) return;
        desligadoDuranteEnvio = !tela->SpEnviar()->isEnabled();
        // Enter again and a close while the target's transaction is open: both are ignored.
        QTest::keyClick(tela.get(), Qt::Key_Return);
        tela->close();
        fechou = !tela->isVisible();
    });
    msgs.answers = {true, true};
    enter();
    enter();  // after success the screen is closed; the button stays off
    EXPECT_TRUE(desligadoDuranteEnvio);
    EXPECT_FALSE(fechou);
    EXPECT_EQ(msgs.shown.count(QStringLiteral("Confirma o Envio do Pedido!")), 1);
    EXPECT_EQ(contar().itens, antes.itens + 2);
    EXPECT_FALSE(tela->SpEnviar()->isEnabled());
}

// A failure at any step, or the server lost after the number, after an item or during the instalments, leaves
// nothing at the target; "Enviar" works again and the retry stores one copy.
TEST_F(EnvioPedidoTest, AFailedSendLeavesNothingAndARetryStoresOneCopy) {
    // Each case gets a new relay. Dropped-server cases use host/port:path through it; the others
    // connect directly. The hook either throws at the named step or closes the relay there.
    comParcelas(QStringLiteral("Duplicata"));
    struct Caso {
        const char* passo;
        bool queda;  // the relay is closed instead of the step throwing
    };
    const Caso casos[] = {{"item 1", false},     {"item 2", false},  {"parcela 1", false}, {"confirmação", false},
                          {"item 1", true},      {"item 2", true},   {"parcela 2", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.passo) + (c.queda ? " (queda)" : ""));
        Relay relay;
        // The relay is destroyed when this loop pass ends. The hook that captures it and c by
        // reference is cleared further down, before that happens.
        apontar(c.queda ? QStringLiteral("127.0.0.1/%1:%2").arg(relay.porta()).arg(alvo.databasePath()) : direto());
        const Contagem antes = contar();
        abrir();
        TForm_EnvioPED::definirAntesDoPasso([&](const QString& passo) {
            if (passo != QString::fromUtf8(c.passo)) return;
            if (c.queda) relay.fechar();
            else throw std::runtime_error("falha provocada");
        });
        msgs.shown.clear();
        msgs.answers = {true};
        enter();
        EXPECT_EQ(msgs.last(),
                  QStringLiteral("Erro no Pedido! Talvez algum item da lista não esta cadastrado no estoque Central.."));
        const Contagem depois = contar();
        EXPECT_EQ(depois.itens, antes.itens);
        EXPECT_EQ(depois.parcelas, antes.parcelas);
        EXPECT_TRUE(tela->SpEnviar()->isEnabled());
        EXPECT_TRUE(tela->isVisible());

        // The retry clears the hook, goes back to the direct address and builds a new screen. It
        // stores exactly two items and two instalments beyond the count taken before the failure.
        TForm_EnvioPED::definirAntesDoPasso({});
        apontar(direto());
        tela.reset();
        abrir();
        msgs.answers = {true};
        enter();
        const Contagem retry = contar();
        EXPECT_EQ(retry.itens, antes.itens + 2);
        EXPECT_EQ(retry.parcelas, antes.parcelas + 2);
    }
}

// Row 1 is the filter line. An all-zero barcode is unknown at the target, so the first item's
// insert is rolled back with the rest and the item count stays unchanged.
TEST_F(EnvioPedidoTest, AnItemUnknownAtTheTargetFailsTheWholeOrder) {
    dav.setValue(1, QStringLiteral("CODBARRAS"), QStringLiteral("0000000000000"));
    apontar(direto());
    const Contagem antes = contar();
    abrir();
    msgs.answers = {true};
    enter();
    EXPECT_EQ(msgs.last(),
              QStringLiteral("Erro no Pedido! Talvez algum item da lista não esta cadastrado no estoque Central.."));
    EXPECT_EQ(contar().itens, antes.itens);
}

// ---- the counter and another store ------------------------------------------------------------------

class BalcaoFilialTest : public ::testing::Test {
protected:
    // The session adds flag position 43 to store 002's seller. The branch connection limit is set
    // through ConexaoFilial for these tests.
    void SetUp() override {
        ORVIA_REQUIRE_SERVER();
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        outra.serverOptions();
        db::TDM::setInstance(&dm);
        ui::Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        s.flags[43] = QLatin1Char('S');
        ui::Session::definirAtual(s);
        db::ConexaoFilial::definirLimiteAlcance(500);
    }
    // pedido and matriz go before balcao, because matriz was built on a reference to the counter
    // and parented to it.
    void TearDown() override {
        pedido.reset();
        matriz.reset();
        balcao.reset();
        TForm_Orcamento_MATRIZ::definirAntesDoPasso({});
        db::TDM::setInstance(nullptr);
        ui::Session::definirAtual(ui::Session{});
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    // Points a store row of the local list at the other store's database.
    void apontar(const QString& loja, const QString& ip) {
        dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set IP = :IP, DIRETORIO = :D where LOJA = :L"),
                             {{QStringLiteral("IP"), ip}, {QStringLiteral("D"), outra.databasePath()},
                              {QStringLiteral("L"), loja}});
    }
    void abrirBalcao() {
        balcao = std::make_unique<counter::TFormBalcao_Orca>();
        balcao->show();
    }
    // An empty qtd leaves Edit2 as it was. The code is set in Edit1, then Return adds the line.
    void entrar(const QString& codigo, const QString& qtd = {}) {
        if (!qtd.isEmpty()) balcao->Edit2()->setText(qtd);
        balcao->Edit1()->setFocus();
        balcao->Edit1()->setText(codigo);
        QTest::keyClick(balcao->Edit1(), Qt::Key_Return);
    }
    // Each counter line becomes "barcode quantity", with the quantity read to three decimals and
    // trimmed, for example "…091 5" or "…053 2.5".
    QStringList linhasBalcao() {
        QStringList r;
        for (int i = 0; i < balcao->lista().recordCount(); ++i)
            r << balcao->lista().value(i, counter::campo::CodBarras).toString() + u' ' +
                     balcao->lista().value(i, counter::campo::QUANTIDADE).toDecimal(3).trimmed().toString();
        return r;
    }
    // Counts 'B' quotes by the seller at the other store since inicio, on a fresh connection.
    int quotesAtTheOtherStore() {
        db::Connection c(outra.serverOptions());
        c.open();
        return c.queryRow(QStringLiteral("select count(*) N from ORCAMENTO where NUM_ORCA starting 'B' and "
                                         "USUARIO = 'VENDEDOR' and HORA_VENDA >= :H"),
                          {{QStringLiteral("H"), inicio}})
            .value(QStringLiteral("N"))
            .toInt();
    }

    test::TempStore loja;
    test::TempStore outra;
    test::Workstation work{loja.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    std::unique_ptr<counter::TFormBalcao_Orca> balcao;
    std::unique_ptr<TForm_Orcamento_MATRIZ> matriz;
    std::unique_ptr<TForm_Pedido_Estoque> pedido;
    QDateTime inicio = QDateTime::currentDateTime().addSecs(-5);
};

TEST_F(BalcaoFilialTest, HeadOfficeQuoteIsStoredThereAndClearsTheCounter) {
    apontar(QStringLiteral("001"), QStringLiteral("127.0.0.1"));
    abrirBalcao();
    entrar(kVela, QStringLiteral("2"));
    entrar(kFiltro);
    ASSERT_EQ(balcao->lista().recordCount(), 2);
    balcao->E_CPF_CNPJCli()->setText(QStringLiteral("52958632202"));
    balcao->E_Nome()->setText(QStringLiteral("LUCIANA CRISTINA LIMA VIEIRA"));
    // Store 001 stands for the head office here. The quote is sent to the other store's database
    // with the counter's lines and customer, using the answer to the confirmation and the typed
    // payment text.
    matriz = std::make_unique<TForm_Orcamento_MATRIZ>(dm.conexao(), *balcao, balcao.get());
    matriz->show();
    msgs.shown.clear();
    msgs.answers = {true};
    msgs.inputs = {QStringLiteral("30/60/90 DIAS NO BOLETO")};
    matriz->Enviar();
    const QString numero = matriz->E_Numero()->text();
    ASSERT_TRUE(numero.startsWith(u'B')) << msgs.shown.join(u'|').toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("Orçamento Nº:") + numero + QStringLiteral(" Gerado na matriz com sucesso! "));
    EXPECT_TRUE(balcao->lista().isEmpty());
    db::Connection c(outra.serverOptions());
    c.open();
    const db::RecordSet rs = c.query(QStringLiteral("select LOJA, STATUS, NOME, I_FORMA_PAG from ORCAMENTO where NUM_ORCA = :N"),
                                     {{QStringLiteral("N"), numero}});
    // Two rows, one per counter line. LOJA is the sending store, 002, and STATUS is 'N'.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("002"));
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("N"));
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("30/60/90 DIAS N"));  // the payment code, cut to 15
    // Nothing was stored locally.
    EXPECT_EQ(dm.conexao().queryRow(QStringLiteral("select count(*) N from ORCAMENTO where NUM_ORCA = :N"),
                                    {{QStringLiteral("N"), numero}}).value(QStringLiteral("N")).toInt(), 0);
}

// Each case captures the counter's lines, its PG state, whether SpPedido is visible and the remote
// quote count. After a thrown step or a dropped relay, all of these must be unchanged and Enviar
// must be on again. A retry through the direct address then adds exactly two rows.
TEST_F(BalcaoFilialTest, AFailedHeadOfficeQuoteLeavesTheCounterAsItWas) {
    struct Caso {
        const char* passo;
        bool queda;
    };
    for (const Caso c : {Caso{"item 2", false}, Caso{"confirmação", false}, Caso{"item 2", true}}) {
        SCOPED_TRACE(c.passo);
        Relay relay;
        // Only the port goes in the IP column through the relay, because apontar writes the
        // database path to DIRETORIO separately.
        apontar(QStringLiteral("001"), c.queda ? QStringLiteral("127.0.0.1/%1").arg(relay.porta()) : QStringLiteral("127.0.0.1"));
        abrirBalcao();
        entrar(kVela, QStringLiteral("2"));
        entrar(kFiltro);
        balcao->E_CPF_CNPJCli()->setText(QStringLiteral("52958632202"));
        balcao->E_Nome()->setText(QStringLiteral("LUCIANA"));
        balcao->estado().PG = QStringLiteral("ANTES");
        const QStringList linhas = linhasBalcao();
        const bool pedidoVisivel = balcao->SpPedido()->isVisible();
        const int antes = quotesAtTheOtherStore();
        TForm_Orcamento_MATRIZ::definirAntesDoPasso([&](const QString& passo) {
            if (passo != QString::fromUtf8(c.passo)) return;
            if (c.queda) relay.fechar();
            else throw std::runtime_error("falha provocada");
        });
        matriz = std::make_unique<TForm_Orcamento_MATRIZ>(dm.conexao(), *balcao, balcao.get());
        matriz->show();
        msgs.shown.clear();
        msgs.answers = {true};
        msgs.inputs = {QStringLiteral("PIX")};
        matriz->Enviar();
        EXPECT_EQ(msgs.last(), QStringLiteral("Erro no Orçamento."));
        EXPECT_EQ(linhasBalcao(), linhas);
        EXPECT_EQ(balcao->estado().PG, QStringLiteral("ANTES"));
        EXPECT_EQ(balcao->SpPedido()->isVisible(), pedidoVisivel);
        EXPECT_TRUE(matriz->SpEnviar()->isEnabled());
        EXPECT_EQ(quotesAtTheOtherStore(), antes);

        // The retry stores one copy.
        TForm_Orcamento_MATRIZ::definirAntesDoPasso({});
        apontar(QStringLiteral("001"), QStringLiteral("127.0.0.1"));
        msgs.answers = {true};
        msgs.inputs = {QStringLiteral("PIX")};
        matriz->Enviar();
        EXPECT_EQ(quotesAtTheOtherStore(), antes + 2);
        // Both screens are destroyed, matriz first, so the next case starts from a new counter.
        matriz.reset();
        balcao.reset();
    }
}

// The checks run in this order. The head office is found by the name 'DE VIRO'; port 1 on the
// local host gives "Servidor Off Line"; a CPF of "121" with the name "CONSUMIDOR" asks for the
// name; an empty list is refused. A No at the confirmation cancels and keeps the one line.
TEST_F(BalcaoFilialTest, HeadOfficeQuoteChecks) {
    abrirBalcao();
    matriz = std::make_unique<TForm_Orcamento_MATRIZ>(dm.conexao(), *balcao, balcao.get());
    // No store named as the head office.
    dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set FANTASIA = 'MATRIZ' where LOJA = '001'"));
    matriz->Enviar();
    EXPECT_EQ(msgs.last(), QStringLiteral("DE VIRO  não cadastrada! "));
    dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set FANTASIA = 'DE VIRO' where LOJA = '001'"));
    apontar(QStringLiteral("001"), QStringLiteral("127.0.0.1/1"));
    matriz->Enviar();
    EXPECT_EQ(msgs.last(), QStringLiteral("Servidor Off Line! Verificar a conexão."));
    apontar(QStringLiteral("001"), QStringLiteral("127.0.0.1"));
    balcao->E_CPF_CNPJCli()->setText(QStringLiteral("121"));
    balcao->E_Nome()->setText(QStringLiteral("CONSUMIDOR"));
    matriz->Enviar();
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o Nome do Cliente! "));
    balcao->E_Nome()->setText(QStringLiteral("LUCIANA"));
    matriz->Enviar();
    EXPECT_EQ(msgs.last(), QStringLiteral("Não existe Lista de compras para envio Matriz!"));
    entrar(kVela);  // the first item makes the DAV a walk-in's: the customer is typed again
    balcao->E_CPF_CNPJCli()->setText(QStringLiteral("52958632202"));
    balcao->E_Nome()->setText(QStringLiteral("LUCIANA"));
    msgs.answers = {false};
    matriz->Enviar();
    EXPECT_EQ(msgs.last(), QStringLiteral("Orçamento Cancelado ."));
    EXPECT_EQ(balcao->lista().recordCount(), 1);
}

// ---- replenishment ------------------------------------------------------------------------------------

class ReposicaoTest : public BalcaoFilialTest {
protected:
    // Rows 11 to 13 have status N and row 14 has status E. conectar below finds three rows in
    // reposicao and one in encomendas. Store 002 in the local list is pointed at the other store's
    // database.
    void SetUp() override {
        BalcaoFilialTest::SetUp();
        if (IsSkipped()) return;
        db::Connection c(outra.serverOptions());
        c.open();
        c.execute(QStringLiteral("delete from PEDIDO_ESTOQUE"));
        const auto linha = [&](int n, const QString& codigo, const char* qtd, const char* status, const char* obs) {
            c.execute(QStringLiteral("insert into PEDIDO_ESTOQUE (CODIGO_PE, CODIGO_BARRAS, CODIGO_FABRICA, DESCRICAO, "
                                     "QUANT_PEDIDO, STATUS, NOME_RAZAO, OBS1) values (:N, :C, 'F', 'D', :Q, :S, 'TAQUARAL', :O)"),
                      {{QStringLiteral("N"), n}, {QStringLiteral("C"), codigo},
                       {QStringLiteral("Q"), *Decimal::parse(QString::fromLatin1(qtd))},
                       {QStringLiteral("S"), QString::fromLatin1(status)}, {QStringLiteral("O"), QString::fromUtf8(obs)}});
        };
        linha(11, kVela, "2", "N", "");
        linha(12, kFiltro, "2.5", "N", "");
        linha(13, kVela, "3", "N", "");
        linha(14, kFiltro, "1", "E", "CLIENTE JOAO");
        apontar(QStringLiteral("002"), QStringLiteral("127.0.0.1"));
    }
    // Selects the 002 row of the store grid before connecting. If no row matched, linha stays -1
    // and the index is invalid.
    void conectar() {
        pedido = std::make_unique<TForm_Pedido_Estoque>(dm.conexao());
        pedido->show();
        int linha = -1;
        for (int i = 0; i < pedido->lojas().recordCount(); ++i)
            if (pedido->lojas().value(i, QStringLiteral("LOJA")).toString() == QLatin1String("002")) linha = i;
        pedido->GradeLojas()->setCurrentIndex(pedido->GradeLojas()->model()->index(linha, 0));
        pedido->Conectar();
    }
};

// With no counter open, the export does nothing and the window stays. With one open, rows 11 and
// 13 both carry the spark plug and merge into 2 + 3 = 5.
TEST_F(ReposicaoTest, ExportsTheBranchLinesIntoTheCounter) {
    conectar();
    ASSERT_EQ(pedido->reposicao().recordCount(), 3) << msgs.shown.join(u'|').toStdString();
    ASSERT_EQ(pedido->encomendas().recordCount(), 1);
    // With the counter closed nothing happens and the window stays.
    pedido->ExportarParaPedido();
    EXPECT_TRUE(pedido->isVisible());
    abrirBalcao();
    pedido->ExportarParaPedido();
    // The repeated barcode adds to its line; 2.5 keeps its fraction.
    EXPECT_EQ(linhasBalcao(), (QStringList{kVela + QStringLiteral(" 5"), kFiltro + QStringLiteral(" 2.5")}));
    EXPECT_FALSE(pedido->isVisible());
}

// Row 13's barcode does not exist in this store. The export stops with a message and adds none of
// the other rows either: the counter keeps only the filter line typed before, and the window
// stays.
TEST_F(ReposicaoTest, ACodeUnknownHereAddsNothing) {
    {
        db::Connection c(outra.serverOptions());
        c.open();
        c.execute(QStringLiteral("update PEDIDO_ESTOQUE set CODIGO_BARRAS = '0000000000000' where CODIGO_PE = 13"));
    }
    conectar();
    abrirBalcao();
    entrar(kFiltro);
    pedido->ExportarParaPedido();
    EXPECT_EQ(msgs.last(), QStringLiteral("Produto não encontrado ! 0000000000000"));
    EXPECT_EQ(linhasBalcao(), QStringList{kFiltro + QStringLiteral(" 1")});
    EXPECT_TRUE(pedido->isVisible());
}

// The error cases leave the previous listing in place, three rows. "1,5" is not a whole number.
// 12..13 lists those two open lines, and 11..14 with Encomenda ticked lists only row 14.
TEST_F(ReposicaoTest, RangesAndTheCustomerOrders) {
    conectar();
    struct Caso {
        const char* inicial;
        const char* final_;
        bool encomenda;
        const char* mensagem;  // empty: rows come back
        int linhas;
    };
    const Caso casos[] = {{"", "13", false, "Entre com o Codigo Inicial!!", 3},
                          {"11", "", false, "Entre com o Codigo Final!!", 3},
                          {"1,5", "13", false, "Erro Na Seleção!!", 3},
                          {"90", "99", false, "Nenhum registro foi encontrado", 0},
                          {"12", "13", false, "", 2},
                          {"11", "14", true, "", 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.inicial) + ".." + c.final_);
        msgs.shown.clear();
        pedido->E_Inicial()->setText(QString::fromLatin1(c.inicial));
        pedido->E_Final()->setText(QString::fromLatin1(c.final_));
        pedido->CheckEncomenda()->setChecked(c.encomenda);
        pedido->ListarFaixa();
        if (*c.mensagem) {
            EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(c.mensagem)});
        } else {
            EXPECT_TRUE(msgs.shown.isEmpty());
        }
        EXPECT_EQ(pedido->reposicao().recordCount(), c.linhas);
    }
    // Both boxes ticked: one double click fills both numbers.
    pedido->CheckInicial()->setChecked(true);
    pedido->CheckFinal()->setChecked(true);
    pedido->GradeReposicao()->setCurrentIndex(pedido->GradeReposicao()->model()->index(0, 0));
    pedido->EscolherFaixa();
    EXPECT_EQ(pedido->E_Inicial()->text(), QStringLiteral("14"));
    EXPECT_EQ(pedido->E_Final()->text(), QStringLiteral("14"));
    EXPECT_FALSE(pedido->CheckInicial()->isChecked());
}

// The sheet lists every line of the connected store, whatever its status or the range on screen.
TEST_F(ReposicaoTest, TheSheetListsEveryLine) {
    QStringList abertos;
    // The file opener is replaced so the sheet's path is recorded instead of opened, then restored
    // right after Planilha returns.
    ui::definirAbridorArquivo([&](const QString& f) {
        abertos << f;
        return true;
    });
    conectar();
    pedido->E_Inicial()->setText(QStringLiteral("12"));
    pedido->E_Final()->setText(QStringLiteral("12"));
    pedido->ListarFaixa();
    const QString arquivo = pedido->Planilha();
    ui::definirAbridorArquivo({});
    ASSERT_FALSE(arquivo.isEmpty()) << msgs.shown.join(u'|').toStdString();
    EXPECT_EQ(abertos, QStringList{arquivo});
    // Row 2 begins with the NOME_RAZAO of the stored lines. Row 4 holds the column titles, and
    // data start at row 5. The codes are sorted because the test does not check the order. All
    // four lines appear even though the range on screen was 12..12.
    const auto folha = sheets::lerPrimeiraFolha(arquivo);
    ASSERT_TRUE(folha);
    EXPECT_TRUE(folha->texto(2, 1).startsWith(QStringLiteral("TAQUARAL      DATA : "))) << folha->texto(2, 1).toStdString();
    EXPECT_EQ(folha->texto(4, 1), QStringLiteral("Codigo"));
    EXPECT_EQ(folha->texto(4, 4), QStringLiteral("Quant Pedido"));
    QStringList codigos;
    for (int l = 5; l <= folha->ultimaLinha(); ++l) codigos << folha->texto(l, 1) + u' ' + folha->texto(l, 4);
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{kFiltro + QStringLiteral(" 1,000"), kFiltro + QStringLiteral(" 2,500"),
                                    kVela + QStringLiteral(" 2,000"), kVela + QStringLiteral(" 3,000")}));
}

TEST_F(ReposicaoTest, ALongDatabaseValueIsCutAndFails) {
    dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set IP = '127.0.0.1', DIRETORIO = :D where LOJA = '002'"),
                         {{QStringLiteral("D"), QStringLiteral("/um/caminho/bem/comprido/demais/para/o/campo/loja.fdb")}});
    conectar();
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_TRUE(msgs.shown[0].startsWith(QStringLiteral("Não foi possível conectar a base '")));
    EXPECT_EQ(msgs.shown[1], QStringLiteral("Erro na conexão!Verifique se o Servidor esta disponivel!!!"));
    IniFile ini(paths::workFile(QStringLiteral("CX.Ini")));
    ini.load();
    EXPECT_EQ(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Database")).size(), 50);
}

// ---- the store register and the wiring ---------------------------------------------------------------

TEST_F(BalcaoFilialTest, TheStoreButtonNeedsA135AndHandsTheCnpjToTheQuoteScreen) {
    dm.conexao().execute(QStringLiteral("delete from CADASTRO_LOJAS_FILIAIS"));
    dm.conexao().execute(QStringLiteral(
        "insert into CADASTRO_LOJAS_FILIAIS (CNPJ, NOME, LOJA, USUARIO) values ('23.815.467/0003-57', 'SOUSAS', '003', 'GERENTE')"));
    instalarEnvioLojas();
    QStringList abertas;
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        abertas << d->objectName();
        if (auto* c = qobject_cast<TForm_Cadastro_Filial*>(d)) {
            c->Grade()->setCurrentIndex(c->Grade()->model()->index(0, 0));
            c->Escolher();
        } else {
            d->reject();
        }
        return d->result();
    });
    for (const bool a135 : {false, true}) {
        SCOPED_TRACE(a135);
        ui::Session s = ui::Session::atual();
        s.flags[134] = a135 ? QLatin1Char('S') : QLatin1Char('N');
        ui::Session::definirAtual(s);
        abertas.clear();
        TForm_Cupom_Orc cupom(Solicitante::Balcao);
        cupom.show();
        auto* botao = cupom.findChild<QPushButton*>(QStringLiteral("SpLoja"));
        ASSERT_TRUE(botao);
        EXPECT_TRUE(botao->isVisible());
        botao->click();
        EXPECT_EQ(cupom.E_COF_CNPJ()->text(), a135 ? QStringLiteral("23.815.467/0003-57") : QString());
        EXPECT_EQ(abertas, a135 ? QStringList{TForm_Cadastro_Filial::nomeTela()} : QStringList{});
    }
    // The counter's two commands open their screens.
    abrirBalcao();
    abertas.clear();
    counter::TFormBalcao_Orca::aberturas().orcamentoMatriz(balcao.get());
    counter::TFormBalcao_Orca::aberturas().pedidoFiliais(balcao.get());
    EXPECT_EQ(abertas, (QStringList{TForm_Orcamento_MATRIZ::nomeTela(), TForm_Pedido_Estoque::nomeTela()}));
    // The runner and every hook set by instalarEnvioLojas or this test are cleared, so later tests
    // see the defaults.
    ui::ScreenHost::instance().setRunner({});
    TForm_Cupom_Orc::definirEnvio({});
    TForm_Cupom_Orc::definirCadastroFilial({});
    counter::TFormBalcao_Orca::aberturas().orcamentoMatriz = {};
    counter::TFormBalcao_Orca::aberturas().pedidoFiliais = {};
}

}  // namespace
