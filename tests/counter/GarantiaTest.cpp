// Warranty orders and technical reports at the counter (house salesperson only, the chain's own stores only), the
// technical-report panel and its printed page, and the serial numbers of goods sold under warranty.
#include "FonteTestes.h"
#include "core/Clock.h"
#include "counter/Garantia.h"
#include "counter/ListaDav.h"
#include "counter/PainelLaudo.h"
#include "counter/TFormBalcao_Orca.h"
#include "counter/TForm_SerieGarantia.h"
#include "db/DataModule.h"
#include "print/DocumentoTexto.h"
#include "print/PageReport.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "BalcaoFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orvia;
using namespace orvia::counter;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

const QString kPastilha = QStringLiteral("7898954000015");  // PASTILHA FREIO DIANTEIRA, 71.04
const QString kFiltro = QStringLiteral("7898954000053");    // 23.73
const QString kJose = QStringLiteral("31874592691");        // a customer outside the chain
// The store's own tax number, also given to the print parameters as code 06.
const QString kEstaLoja = QStringLiteral("23.815.467/0001-95");
// Another store of the same chain: warranty and technical reports are only allowed for these.
const QString kFilial = QStringLiteral("23.815.467/0002-76");
// The house salesperson: the only one allowed to sell under warranty or technical report.
const QString kCasa = QStringLiteral("KORI");

// Reads an expected output file from the source tree; a missing file gives a text naming it, so
// the comparison fails and shows which file.
QString esperado(const QString& nome) {
    QFile f(QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/counter/esperado/") + nome);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem arquivo %1>").arg(f.fileName());
    return QString::fromUtf8(f.readAll());
}

// Sets the session's store, the printed store parameters and the print and dialog hooks that the
// warranty and technical-report tests check.
class GarantiaTest : public test::BalcaoFixture {
protected:
    void SetUp() override {
        BalcaoFixture::SetUp();
        Session s = Session::atual();
        // Records written by the technical report carry this store code.
        s.loja = QStringLiteral("001");
        Session::definirAtual(s);
        // The store header on printed pages comes from these parameters, keyed by code.
        print::setStoreParameters({{QStringLiteral("01"), QStringLiteral("DE VIRO")},
                                   {QStringLiteral("02"), QStringLiteral("AV. JOSE DE SOUZA CAMPOS Nº1450")},
                                   {QStringLiteral("03"), QStringLiteral("CAMBUI")},
                                   {QStringLiteral("04"), QStringLiteral("CAMPINAS")},
                                   {QStringLiteral("06"), kEstaLoja},
                                   {QStringLiteral("09"), QStringLiteral("(19)3251-4400")}});
        // Prints titled "Laudo" are kept as text and compared with the expected page; any other
        // print is taken as a DAV.
        aoImprimir = [this](const print::DocumentoTexto& d, const print::ChamadaDispositivo& c) {
            if (c.titulo == QLatin1String("Laudo")) laudos << d.comoTexto();
            else davsImpressos << davImpresso(d, c);
        };
        // Dialogs: the serial dialog is driven by the test's robot; release dialogs are refused.
        ui::ScreenHost::instance().setRunner([this](QDialog* d) {
            // Every dialog's object name is recorded, so tests can tell whether the serial dialog
            // opened.
            dialogos << d->objectName();
            if (auto* s = qobject_cast<TForm_SerieGarantia*>(d); s && roboSerie) {
                // The dialog is shown and made active before the robot runs, since keys and focus
                // checks need a visible active window.
                s->show();  // as exec() would
                QApplication::setActiveWindow(s);
                roboSerie(s);
            }
            // A dialog the robot did not close is rejected, which refuses every release dialog.
            if (d->isVisible()) d->reject();
            return d->result();
        });
    }
    void TearDown() override {
        BalcaoFixture::TearDown();
        // Store parameters and the fixed clock are reset so they do not carry into later tests.
        print::setStoreParameters({});
        clock::setFixedNow({});
    }
    void cliente(const QString& cpf, const QString& nome, const QString& vendedor) {
        tela->E_CPF_CNPJCli()->setText(cpf);
        tela->E_Nome()->setText(nome);
        // The salesperson decides whether warranty and technical reports are allowed.
        tela->E_USUARIO()->setText(vendedor);
    }
    void botao(const char* nome) { tela->BotaoPagamento(QString::fromLatin1(nome))->click(); }
    // The query must name its count column C.
    int contar(const QString& sql) { return dm.conexao().queryRow(sql).value(QStringLiteral("C")).toInt(); }
    // Rows of the tables a save writes (the demo store has orders of its own).
    QList<int> gravados() {
        QList<int> r;
        for (const char* t : {"PEDIDO_ORCAMENTO", "ORCAMENTO", "ITENS_TRANSF", "PARCELA_RQ"})
            r << contar(QStringLiteral("select count(*) as C from ") + QString::fromLatin1(t));
        return r;
    }
    // Several orders may share the payment form, so the highest CODIGO_PED is taken as the one
    // just saved.
    db::Row pedido(const QString& forma) {
        // The demo store has orders of these forms too: the one the test saved is the latest.
        return dm.conexao().queryRow(QStringLiteral("select * from PEDIDO_ORCAMENTO where I_FORMA_PAG = :F "
                                                    "order by CODIGO_PED desc"),
                                     {{QStringLiteral("F"), forma}});
    }
    QStringList davsImpressos, laudos, dialogos;
    std::function<void(TForm_SerieGarantia*)> roboSerie;
};

}  // namespace

TEST_F(GarantiaTest, OnlyTheHouseSalespersonForAnotherStoreOfTheChain) {
    const QList<int> antes = gravados();
    abrir();
    entrar(kPastilha);
    const struct {
        const char* cpf;
        const char* vendedor;
        const char* botao;
        // The expected refusal shown last for that customer, salesperson and button.
        QString mensagem;
    } casos[] = {
        {"23.815.467/0002-76", "VENDEDOR", "SpGarantia", kMsgGarantiaNaoAutorizada},
        {"23.815.467/0002-76", "VENDEDOR", "SpLaudo", kMsgLaudoNaoAutorizado},
        {"121", "KORI", "SpGarantia", QStringLiteral("CPF/CNPJ do cliente Inválido!")},
        {"31874592691", "KORI", "SpGarantia", kMsgForaDoGrupo},
        {"23815467000195", "KORI", "SpGarantia", kMsgMesmaLoja},  // this store, typed without punctuation
    };
    for (const auto& c : casos) {
        // Cleared so last() is this case's message.
        msgs.shown.clear();
        cliente(QString::fromLatin1(c.cpf), QStringLiteral("DE VIRO"), QString::fromLatin1(c.vendedor));
        botao(c.botao);
        EXPECT_EQ(msgs.last(), c.mensagem) << c.cpf << ' ' << c.vendedor << ' ' << c.botao;
    }
    // No refusal opens the technical-report panel.
    EXPECT_EQ(PainelLaudo::existente(*tela), nullptr);
    EXPECT_EQ(gravados(), antes);
    // The refusals leave the one item on the screen.
    EXPECT_EQ(tela->lista().recordCount(), 1);
}

TEST_F(GarantiaTest, WarrantyOrderCarriesItsObservationAndARequisition) {
    const QList<int> antes = gravados();
    abrir();
    entrar(kPastilha);
    entrar(kFiltro);
    cliente(kFilial, QStringLiteral("DE VIRO TAQUARAL"), kCasa);

    // The observation is trimmed before its length is checked; this one is refused as too short.
    msgs.inputs = {QStringLiteral("  NAO LIGA  ")};  // 9 characters once trimmed
    botao("SpGarantia");
    EXPECT_EQ(msgs.last(), kMsgObsCurta);
    // The observation prompt comes just before the refusal, hence the second-to-last title.
    EXPECT_EQ(msgs.titles.at(msgs.shown.size() - 2), QStringLiteral("Observação de Garantia!!!"));
    msgs.inputs = {QStringLiteral("NAO LIGA X")};
    // The false answer declines the order, so nothing is saved.
    msgs.answers = {false};
    botao("SpGarantia");
    EXPECT_EQ(msgs.last(), QStringLiteral("Pedido Cancelado! "));
    ASSERT_EQ(gravados(), antes);

    // The spaces are trimmed before storing, as the header check shows.
    msgs.inputs = {QStringLiteral(" NAO LIGA X ")};
    msgs.answers = {true};
    botao("SpGarantia");
    // A warranty order is confirmed as a requisition.
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamentoRequisição?")) << mostrados().toStdString();
    const db::Row cab = pedido(QStringLiteral("Garantia"));
    ASSERT_FALSE(cab.isEmpty()) << mostrados().toStdString();
    const QString numero = cab.value(QStringLiteral("NUM_ORCA_P")).toString();
    EXPECT_EQ(cab.value(QStringLiteral("OBS_GARANTIA")).toString(), QStringLiteral("NAO LIGA X"));
    EXPECT_EQ(cab.value(QStringLiteral("USUARIO")).toString(), kCasa);
    // The warranty order is stored with status N.
    EXPECT_EQ(cab.value(QStringLiteral("STATUS_P")).toString(), QStringLiteral("N"));
    const db::Row rq = dm.conexao().queryRow(
        QStringLiteral("select QUANT_PARCELA, VALOR_PARCELA, DATA_VENCIMENTO from PARCELA_RQ where P_CUPOM = :N"),
        {{QStringLiteral("N"), numero}});
    ASSERT_FALSE(rq.isEmpty());
    // One receivable of the whole total, due in 30 days.
    EXPECT_EQ(rq.value(QStringLiteral("QUANT_PARCELA")).toString().trimmed(), QStringLiteral("1 /1"));
    EXPECT_EQ(rq.value(QStringLiteral("VALOR_PARCELA")).toDouble(), cab.value(QStringLiteral("VAL_TOTAL")).toDouble());
    EXPECT_EQ(rq.value(QStringLiteral("DATA_VENCIMENTO")).toDate(), clock::today().addDays(30));
    // Two items, two item rows under the order's number.
    EXPECT_EQ(dm.conexao()
                  .queryRow(QStringLiteral("select count(*) as C from ORCAMENTO where NUM_ORCA = :N"),
                            {{QStringLiteral("N"), numero}})
                  .value(QStringLiteral("C"))
                  .toInt(),
              2);
    // After the save, as after any order: the DAV is printed and the counter cleared.
    EXPECT_EQ(davsImpressos, QStringList{numero + QStringLiteral(" PEDIDO")});
    EXPECT_TRUE(laudos.isEmpty());
    EXPECT_TRUE(tela->lista().isEmpty());
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());
}

TEST(ConfirmaLaudoCampos, FirstMissingFieldIsReportedWithItsField) {
    // Every required field filled; the two empty strings are fields validarLaudo does not require.
    const DadosLaudo completo{QStringLiteral("123.456.789-09"), QStringLiteral("MARIA"), QStringLiteral("1999"),
                              QStringLiteral("AUTO PECAS SUL"), QStringLiteral("PEDRO"), QStringLiteral("10/01/2024"),
                              QStringLiteral("05/06/2023"), QString(), QStringLiteral("L7"), QStringLiteral("F1"),
                              QString()};
    // A complete record gives no failure.
    EXPECT_FALSE(validarLaudo(completo).has_value());
    const struct {
        // A pointer to the DadosLaudo member that each case blanks.
        QString DadosLaudo::*campo;
        const char* valor;
        const char* mensagem;
        const char* widget;
    } casos[] = {
        {&DadosLaudo::dataGarantia, "  /  /    ", "Entre com a data da Garantia! ", "E_L_data_garantia"},
        {&DadosLaudo::dataGarantia, " -.,/ ", "Entre com a data da Garantia! ", "E_L_data_garantia"},
        {&DadosLaudo::dataFabricacao, "", "Entre com a data de Fabricação !", "E_L_Data_fabricacao"},
        {&DadosLaudo::lote, " ", "Entre com o Nº Lote! ", "E_L_LOTE"},
        {&DadosLaudo::numeroFabrica, "", "Entre com o Nº Fabricação! ", "E_L_NUM_FABRICA"},
        {&DadosLaudo::nome, "", "Entre com o Nome do Cliente! ", "E_L_NOME"},
        {&DadosLaudo::telefone, "", "Entre com o Telefone do Cliente! ", "E_L_TELEFONE"},
        {&DadosLaudo::lojaVendeu, "", "Entre com nome da Loja que Vendeu! ", "E_L_LOJAVENDEU"},
        {&DadosLaudo::vendedorVendeu, "", "Entre com nome do vendedor  que Vendeu! ", "E_L_VENDEDORVENDEU"},
    };
    for (const auto& c : casos) {
        DadosLaudo d = completo;
        // Each case starts from the complete record and blanks one field, so that field is the
        // first to fail.
        d.*c.campo = QString::fromUtf8(c.valor);
        const auto f = validarLaudo(d);
        ASSERT_TRUE(f.has_value()) << c.widget;
        EXPECT_EQ(f->mensagem, QString::fromUtf8(c.mensagem));
        // The failure names the panel's widget for the field, which the panel uses to set focus.
        EXPECT_EQ(f->campo, QString::fromLatin1(c.widget));
    }
    // Checked in order: the warranty date before the lot.
    DadosLaudo d = completo;
    d.lote.clear();
    // With two fields missing, the warranty date is reported because it is checked first.
    d.dataGarantia = QStringLiteral("  /  /    ");
    EXPECT_EQ(validarLaudo(d)->campo, QStringLiteral("E_L_data_garantia"));
}

TEST_F(GarantiaTest, TechnicalReportThroughThePanelIsStoredAndPrinted) {
    // Fixed time of day so the printed page matches the expected file.
    clock::setFixedNow(QDateTime(clock::today(), QTime(14, 35, 12)));
    abrir();
    entrar(kPastilha);
    entrar(kFiltro);
    cliente(kFilial, QStringLiteral("DE VIRO TAQUARAL"), kCasa);
    botao("SpLaudo");
    // A technical report takes a single item, so two items refuse the button and no panel opens.
    EXPECT_EQ(msgs.last(), kMsgLaudoUmItem);
    EXPECT_EQ(PainelLaudo::existente(*tela), nullptr);

    // With no item the panel opens; the report is refused when confirmed.
    tela->Limpar();
    cliente(kFilial, QStringLiteral("DE VIRO TAQUARAL"), kCasa);
    botao("SpLaudo");
    PainelLaudo* painel = PainelLaudo::existente(*tela);
    ASSERT_NE(painel, nullptr);
    ASSERT_TRUE(painel->isVisible());
    QTest::mouseClick(painel->BotaoConfirma(), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com a data da Garantia! "));
    // The refusal puts focus on the field it names.
    EXPECT_EQ(QApplication::focusWidget(), painel->campo(QStringLiteral("E_L_data_garantia")));

    // Enter walks the fields in the panel's order, from the tax number to the observations.
    painel->focar(QStringLiteral("E_L_CNPJ"));
    // Typed in the panel's field order, starting from E_L_CNPJ; Return after each moves focus to
    // the next.
    for (const char* texto : {"123.456.789-09", "maria aparecida", "(19)99876-5432", "auto pecas sul", "pedro",
                              "10012024", "05062023", "maria@exemplo.com.br", "LT-2023-77", "SN884422"}) {
        QWidget* campo = QApplication::focusWidget();
        ASSERT_NE(campo, nullptr) << texto;
        QTest::keyClicks(campo, QString::fromLatin1(texto));
        QTest::keyClick(campo, Qt::Key_Return);
    }
    auto* obs = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(obs, nullptr);
    EXPECT_EQ(obs->objectName(), QStringLiteral("Memo_OBS"));
    QString observacoes;
    // Grows in 19-character pieces until it reaches 320, longer than either stored column.
    for (int i = 0; observacoes.size() < 320; ++i)
        observacoes += QStringLiteral("RUIDO AO FREAR %1; ").arg(i, 2, 10, QLatin1Char('0'));
    obs->setPlainText(observacoes);
    const DadosLaudo dados = painel->dados();
    // The panel uppercases the name and turns the typed digits 10012024 into 10/01/2024.
    EXPECT_EQ(dados.nome, QStringLiteral("MARIA APARECIDA"));
    EXPECT_EQ(dados.dataGarantia, QStringLiteral("10/01/2024"));

    QTest::mouseClick(painel->BotaoConfirma(), Qt::LeftButton);
    // Confirming with no items is refused.
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhuma lista de Compras para Finalizar pedido!"));
    EXPECT_EQ(painel->dados().lote, QStringLiteral("LT-2023-77"));  // a refusal keeps what was typed

    // Entering an item starts a new DAV, which resets the customer, so the customer is set again.
    entrar(kPastilha);  // the first item of a new DAV starts it for the walk-in customer
    cliente(kFilial, QStringLiteral("DE VIRO TAQUARAL"), kCasa);
    msgs.answers = {true};
    QTest::mouseClick(painel->BotaoConfirma(), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamentoLaudo?")) << mostrados().toStdString();
    const db::Row cab = pedido(QStringLiteral("Laudo"));
    ASSERT_FALSE(cab.isEmpty()) << mostrados().toStdString();
    const QString numero = cab.value(QStringLiteral("NUM_ORCA_P")).toString();
    // A technical-report order is stored with status F.
    EXPECT_EQ(cab.value(QStringLiteral("STATUS_P")).toString(), QStringLiteral("F"));
    // The header keeps the observation's first 50 characters and the report record its first 300.
    EXPECT_EQ(cab.value(QStringLiteral("OBS_GARANTIA")).toString(), observacoes.left(50));
    const db::Row rec = dm.conexao().queryRow(QStringLiteral("select * from ITENS_TRANSF where PEDIDO = :N"),
                                              {{QStringLiteral("N"), numero}});
    ASSERT_FALSE(rec.isEmpty());
    EXPECT_EQ(rec.value(QStringLiteral("L_OBS")).toString(), observacoes.left(300));
    // Typed as 05062023, the fabrication date is stored as a date.
    EXPECT_EQ(rec.value(QStringLiteral("L_DATA_FABRICACAO")).toDate(), QDate(2023, 6, 5));
    EXPECT_EQ(rec.value(QStringLiteral("CPF_CNPJ")).toString(), kFilial);
    // The record takes the store from the session set in SetUp.
    EXPECT_EQ(rec.value(QStringLiteral("LOJA")).toString(), QStringLiteral("001"));

    // The report is printed instead of the DAV; the panel is emptied and hidden, the counter cleared.
    EXPECT_TRUE(davsImpressos.isEmpty());
    ASSERT_EQ(laudos.size(), 1);
    // The DAV's own date stands in for today, since the printed page shows it.
    const QString hoje = dm.conexao()
                             .queryRow(QStringLiteral("select DATA_ORCAMENTO from ORCAMENTO where NUM_ORCA = :N"),
                                       {{QStringLiteral("N"), numero}})
                             .value(QStringLiteral("DATA_ORCAMENTO"))
                             .toDate()
                             .toString(QStringLiteral("dd/MM/yyyy"));
    QString impresso = laudos.first();
    // The order number and the date change with each run, so both are replaced by placeholders
    // before the comparison.
    impresso.replace(numero, QStringLiteral("{PEDIDO}")).replace(hoje, QStringLiteral("{HOJE}"));
    // A newline is appended because the expected file ends with one.
    EXPECT_EQ(impresso + u'\n', esperado(QStringLiteral("laudo.txt")));
    EXPECT_TRUE(painel->isHidden());
    EXPECT_TRUE(painel->dados().nome.isEmpty());
    EXPECT_TRUE(tela->lista().isEmpty());
}

TEST_F(GarantiaTest, TechnicalReportSaveFailureKeepsEverything) {
    const QList<int> antes = gravados();
    abrir();
    entrar(kPastilha);
    cliente(kFilial, QStringLiteral("DE VIRO TAQUARAL"), kCasa);
    botao("SpLaudo");
    PainelLaudo* painel = PainelLaudo::existente(*tela);
    ASSERT_NE(painel, nullptr);
    const std::pair<const char*, const char*> campos[] = {
        {"E_L_NOME", "MARIA"},   {"E_L_TELEFONE", "1999"}, {"E_L_LOJAVENDEU", "SUL"}, {"E_L_VENDEDORVENDEU", "PEDRO"},
        {"E_L_LOTE", "L7"},      {"E_L_NUM_FABRICA", "F1"},
        {"E_L_data_garantia", "31/02/2024"},  // no such day: the record cannot be written
        {"E_L_Data_fabricacao", "05/06/2023"}};
    for (const auto& [nome, valor] : campos)
        qobject_cast<QLineEdit*>(painel->campo(QString::fromLatin1(nome)))->setText(QString::fromLatin1(valor));
    msgs.answers = {true};
    QTest::mouseClick(painel->BotaoConfirma(), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), kMsgErroPedido) << mostrados().toStdString();
    // Nothing is written in any of the four tables.
    EXPECT_EQ(gravados(), antes);
    EXPECT_TRUE(laudos.isEmpty());
    EXPECT_EQ(tela->lista().recordCount(), 1);
    // The panel keeps what was typed, so the operator can fix the date and confirm again.
    EXPECT_EQ(painel->dados().nome, QStringLiteral("MARIA"));
}

TEST_F(GarantiaTest, SerialNumbersAreAskedForArtigo1ItemsAndStoredWithThem) {
    abrir();
    entrar(kPastilha);
    entrar(kFiltro);
    // The leading space still makes this an ARTIGO 1 item.
    tela->lista().setValue(0, campo::ARTIGO, QStringLiteral(" 1"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"), QStringLiteral("VENDEDOR"));
    // Longer than the item column used to hold.
    QString series;
    // Built to at least 1500 characters, then trimmed of its last space.
    for (int i = 0; series.size() < 1500; ++i) series += QStringLiteral("SN%1 ").arg(100000 + i);
    series = series.trimmed();
    QStringList vistos;
    roboSerie = [&](TForm_SerieGarantia* d) {
        vistos << d->windowTitle();
        // Rejecting before the first confirmation is refused, and the dialog stays open.
        d->reject();  // refused before the first confirmation
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->E_Serie());
        // F1 on this text is refused with kMsgSerieVazia and the dialog stays open.
        QTest::keyClicks(d->E_Serie(), QStringLiteral("12"));
        QTest::keyClick(d->E_Serie(), Qt::Key_F1);
        EXPECT_EQ(msgs.last(), kMsgSerieVazia);
        EXPECT_EQ(d->flag(), QStringLiteral("1"));
        EXPECT_TRUE(d->isVisible());
        // The surrounding newlines and spaces are not kept, as the stored value shows.
        d->E_Serie()->setPlainText(u'\n' + series + QStringLiteral("  \n"));
        QTest::keyClick(d->E_Serie(), Qt::Key_F1);
    };
    msgs.answers = {true};  // "Confirma o Vendedor: VENDEDOR"
    // F2 is sent to Edit1 because the payment panel is not open yet.
    QTest::keyClick(tela->Edit1(), Qt::Key_F2);
    // One dialog only: the second item is not ARTIGO 1.
    ASSERT_EQ(vistos.size(), 1) << mostrados().toStdString();  // only the ARTIGO "1" item
    EXPECT_TRUE(vistos.first().startsWith(QStringLiteral("Numero de Série  para Garantia")));
    EXPECT_EQ(tela->lista().value(0, campo::SERIE_GNF).toString(), series);

    // The dialog took the active window, so the screen is made active again before F3.
    QApplication::setActiveWindow(tela.get());  // back from the dialog
    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    const db::RecordSet itens = dm.conexao().query(
        QStringLiteral("select CODBARRAS, SERIE_GNF from ORCAMENTO where NUM_ORCA = :N order by CODBARRAS"),
        {{QStringLiteral("N"), tela->ultimoDav()}});
    // Rows ordered by bar code: kPastilha's ends in 015 and sorts before kFiltro's 053, so row 0
    // is the item with the series.
    ASSERT_EQ(itens.recordCount(), 2) << mostrados().toStdString();
    EXPECT_EQ(itens.value(0, 1).toString(), series);
    EXPECT_TRUE(itens.value(1, 1).isNull() || itens.value(1, 1).toString().isEmpty());
}

TEST_F(GarantiaTest, TheHouseSalespersonIsAskedForSerialNumbersOnlyWhenTheOptionIsTicked) {
    // The same sale is run with the option unticked and then ticked.
    for (const bool marcado : {false, true}) {
        abrir();
        entrar(kPastilha);
        tela->lista().setValue(0, campo::ARTIGO, QStringLiteral("1"));
        cliente(kJose, QStringLiteral("JOSE"), kCasa);
        tela->CheckSerieGarantia()->setChecked(marcado);
        dialogos.clear();
        // Confirms a short series so the stored value shows the dialog ran.
        roboSerie = [](TForm_SerieGarantia* d) {
            d->E_Serie()->setPlainText(QStringLiteral("SN-CASA-1"));
            d->Confirma();
        };
        msgs.answers = {true};  // "Confirma o Vendedor: "
        QTest::keyClick(tela->Edit1(), Qt::Key_F2);
        // With the house salesperson, the serial dialog opens only when the option is ticked.
        EXPECT_EQ(dialogos.contains(TForm_SerieGarantia::nomeTela()), marcado) << mostrados().toStdString();
        EXPECT_EQ(tela->lista().value(0, campo::SERIE_GNF).toString(), marcado ? QStringLiteral("SN-CASA-1") : QString());
    }
}

TEST_F(GarantiaTest, SerialButtonOpensForTheCurrentArtigo1ItemUnlessTheHouseSells) {
    abrir();
    entrar(kPastilha);
    entrar(kFiltro);
    tela->lista().setValue(1, campo::ARTIGO, QStringLiteral("1"));
    tela->lista().setValue(1, campo::SERIE_GNF, QStringLiteral("SN-ANTIGO"));
    QString inicial;
    // Records the series the dialog opens with, then confirms a new one.
    roboSerie = [&](TForm_SerieGarantia* d) {
        inicial = d->E_Serie()->toPlainText();
        d->E_Serie()->setPlainText(QStringLiteral("SN-NOVO-1 SN-NOVO-2"));
        d->Confirma();
    };
    // Makes a row current and runs the serial action for it.
    auto naLinha = [&](int linha) {
        tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(linha, 1));
        LancarSerie(*tela);
    };
    cliente(kJose, QStringLiteral("JOSE"), kCasa);
    // With the house salesperson no dialog opens.
    naLinha(1);
    cliente(kJose, QStringLiteral("JOSE"), QStringLiteral("VENDEDOR"));
    naLinha(0);  // not an ARTIGO "1" item
    EXPECT_TRUE(dialogos.isEmpty());
    naLinha(1);
    // Only row 1, the ARTIGO 1 item, opened the dialog.
    EXPECT_EQ(dialogos, QStringList{TForm_SerieGarantia::nomeTela()});
    // The dialog opens with the series already stored for the item, and confirming replaces it.
    EXPECT_EQ(inicial, QStringLiteral("SN-ANTIGO"));
    EXPECT_EQ(tela->lista().value(1, campo::SERIE_GNF).toString(), QStringLiteral("SN-NOVO-1 SN-NOVO-2"));
}
