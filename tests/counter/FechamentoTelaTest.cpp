// Closing a DAV on the counter screen with the keys: quotes, orders by each payment form, the checks that block a
// sale and the release that lifts them, and what a failed or half-finished save leaves.
#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "ui/TForm_Usuariopdv2.h"
#include "BalcaoFixture.h"
#include "counter/ImpressaoBalcao.h"
#include "print/ImpressoraTexto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace orvia;
using namespace orvia::counter;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

const QString kPastilha = QStringLiteral("7898954000015");  // 71.04, 24 in stock, 6 reserved
const QString kFiltro = QStringLiteral("7898954000053");    // 23.73
const QString kJose = QStringLiteral("31874592691");        // limit 1500.00, nothing overdue
const QString kBruna = QStringLiteral("92196085294");       // a duplicata overdue by 20 days
const QString kLuciana = QStringLiteral("52958632202");     // limit 300.00, 370.00 open

class FechamentoTelaTest : public test::BalcaoFixture {
protected:
    void SetUp() override {
        BalcaoFixture::SetUp();
        // Release dialogs are recorded and closed without a release unless a test says otherwise.
        ui::ScreenHost::instance().setRunner([this](QDialog* d) {
            if (auto* m = d->findChild<QLineEdit*>(QStringLiteral("E_Motivo"))) motivos << m->text();
            if (liberar) {
                d->findChild<QLineEdit*>(QStringLiteral("E_Usuario"))->setText(QStringLiteral("GERENTE"));
                auto* senha = d->findChild<QLineEdit*>(QStringLiteral("E_Senha"));
                senha->setText(QStringLiteral("9876"));
                QTest::keyClick(senha, Qt::Key_Return);
            }
            if (d->isVisible()) d->reject();
            return d->result();
        });
    }
    void cliente(const QString& cpf, const QString& nome) {
        tela->E_CPF_CNPJCli()->setText(cpf);
        tela->E_Nome()->setText(nome);
    }
    void tecla(Qt::Key k) {
        QWidget* alvo = tela->Edit1()->isEnabled() ? static_cast<QWidget*>(tela->Edit1()) : tela->DBGrid1();
        QTest::keyClick(alvo, k);
    }
    void digitarEnter(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->setText(texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    int contar(const QString& sql, const QString& numero) {
        return dm.conexao().queryRow(sql, {{QStringLiteral("N"), numero}}).value(QStringLiteral("C")).toInt();
    }
    db::Row pedido(const QString& numero) {
        return dm.conexao().queryRow(QStringLiteral("select * from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N"),
                                     {{QStringLiteral("N"), numero}});
    }
    QStringList motivos;
    bool liberar = false;
};

}  // namespace

TEST_F(FechamentoTelaTest, QuoteWithF1) {
    abrir();
    entrar(kPastilha);
    entrar(kFiltro, QStringLiteral("2"));
    tecla(Qt::Key_F1);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o Nome do Cliente! "));
    tela->E_Nome()->setText(QStringLiteral("JOAO DA OFICINA"));  // a walk-in customer with a name is fine
    msgs.answers = {false};
    tecla(Qt::Key_F1);
    EXPECT_EQ(msgs.last(), QStringLiteral("Orçamento Cancelado ."));
    EXPECT_EQ(lista().recordCount(), 2);

    msgs.answers = {true};
    msgs.inputs = {QStringLiteral("30/60 DIAS NO BOLETO")};
    tecla(Qt::Key_F1);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'B')) << mostrados().toStdString();
    EXPECT_EQ(contar(QStringLiteral("select count(*) as C from ORCAMENTO where NUM_ORCA = :N and STATUS = 'N'"), numero), 2);
    // Saved: the screen is clear for the next customer and the snapshot is gone.
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(tela->Edit8()->text(), QStringLiteral("000000"));
    EXPECT_FALSE(QFile::exists(paths::programFile(kArquivoInstantaneo)));
}

TEST_F(FechamentoTelaTest, CashOrderWithTheKeys) {
    QStringList impressos;
    TFormBalcao_Orca::aberturas().imprimir = [&](TFormBalcao_Orca*, const QString& n, const QString& t) {
        impressos << n + u' ' + t;
    };
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    tecla(Qt::Key_F3);  // nothing while the payment panel is down
    EXPECT_TRUE(msgs.shown.isEmpty());
    msgs.answers = {true};  // "Confirma o Vendedor: VENDEDOR"
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Vendedor: VENDEDOR"));
    ASSERT_FALSE(tela->PainelPagamento()->isHidden());
    EXPECT_FALSE(tela->Edit1()->isEnabled());
    EXPECT_TRUE(tela->estado().ID_SENHA.startsWith(u'S'));

    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    EXPECT_EQ(msgs.shown.at(msgs.shown.size() - 1), QStringLiteral("Confirma o Pedido com pagamento  !Dinheiro"));
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    const db::Row cab = pedido(numero);
    EXPECT_EQ(cab.value(QStringLiteral("I_FORMA_PAG")).toString(), QStringLiteral("Dinheiro"));
    EXPECT_EQ(cab.value(QStringLiteral("LOJA")).toString(), QStringLiteral("IP10.0.0.7"));
    EXPECT_EQ(cab.value(QStringLiteral("VAL_TOTAL")).toDouble(), 71.04);
    EXPECT_EQ(impressos, QStringList{numero + QStringLiteral(" PEDIDO")});
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());
    EXPECT_TRUE(tela->Edit1()->isEnabled());
}

TEST_F(FechamentoTelaTest, DuplicataPlanOfThreeAddsUpToTheTotal) {
    abrir();
    dm.conexao().execute(QStringLiteral("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, PRECO) "
                                        "values (9902, '2000000000022', 'PRODUTO DE CEM', 'PC', 5, 100)"));
    entrar(QStringLiteral("2000000000022"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F7);
    ASSERT_FALSE(tela->PainelParcelas()->isHidden());
    EXPECT_EQ(tela->PainelParcelas()->title(), QStringLiteral("Duplicata"));

    digitarEnter(tela->E_Num(), QStringLiteral("0"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Numero de Parcelas inválido!!"));
    digitarEnter(tela->E_Num(), QStringLiteral("3"));
    EXPECT_EQ(tela->E_ValorParcela()->text(), QStringLiteral("33,3300"));
    for (const char* dias : {"30", "60", "90"}) digitarEnter(tela->E_Dia(), QString::fromLatin1(dias));
    digitarEnter(tela->E_Dia(), QStringLiteral("120"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Total de parcelas ja foi Calculado !!"));
    ASSERT_EQ(tela->plano().recordCount(), 3);

    msgs.answers = {true};
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamento Duplicata !")) << mostrados().toStdString();
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P'));
    const db::RecordSet parcelas = dm.conexao().query(
        QStringLiteral("select DP_VALOR_PARCELA, DP_QUANT_PARCELA from PARCELA_DP where DP_CUPOM = :N "
                       "order by DP_DATA_VENCIMENTO"),
        {{QStringLiteral("N"), numero}});
    ASSERT_EQ(parcelas.recordCount(), 3);
    EXPECT_EQ(parcelas.value(0, 0).toDouble(), 33.33);
    EXPECT_EQ(parcelas.value(1, 0).toDouble(), 33.33);
    EXPECT_EQ(parcelas.value(2, 0).toDouble(), 33.34);
    EXPECT_EQ(parcelas.value(2, 1).toString().trimmed(), QStringLiteral("3 /3"));
    EXPECT_EQ(pedido(numero).value(QStringLiteral("LOJA")).toString(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(tela->PainelParcelas()->isHidden());
    EXPECT_FALSE(QFile::exists(paths::programFile(QString::fromLatin1(settings::kInstalmentsFile))));
}

TEST_F(FechamentoTelaTest, BlocksNeedAManagersRelease) {
    abrir();
    entrar(kPastilha);
    // A walk-in customer cannot buy on credit.
    msgs.answers = {true};
    tela->E_Nome()->setText(QStringLiteral("BALCAO"));
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F8);
    EXPECT_EQ(msgs.last(), QStringLiteral("CPF/CNPJ do cliente Inválido!"));

    // Over the credit limit: refused without a release.
    cliente(kLuciana, QStringLiteral("LUCIANA"));
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F8);
    EXPECT_TRUE(motivos.contains(QStringLiteral("Crédito Menor que o valor da compra"))) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    // An overdue duplicata blocks a duplicata sale until a manager releases it.
    motivos.clear();
    cliente(kBruna, QStringLiteral("BRUNA"));
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F7);
    digitarEnter(tela->E_Num(), QStringLiteral("1"));
    digitarEnter(tela->E_Dia(), QStringLiteral("30"));
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    EXPECT_TRUE(motivos.contains(QStringLiteral("Duplicata Vencida!"))) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    liberar = true;
    msgs.answers = {true};
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    EXPECT_TRUE(tela->ultimoDav().startsWith(u'P')) << mostrados().toStdString();
}

TEST_F(FechamentoTelaTest, AFailedSaveKeepsTheListAndAFailureAfterItDoesNotSayFailed) {
    abrir();
    entrar(kPastilha);
    entrar(kFiltro);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // The next order number collides with an order already stored: the header fails.
    const int antes = dm.conexao().queryRow(QStringLiteral("select count(*) as C from ORCAMENTO")).value(QStringLiteral("C")).toInt();
    const QString existente = dm.conexao().queryRow(QStringLiteral("select max(NUM_ORCA_P) as M from PEDIDO_ORCAMENTO"))
                                  .value(QStringLiteral("M")).toString();
    dm.conexao().executeRaw(QStringLiteral("alter sequence GEN_CUPOM_2 restart with %1").arg(existente.mid(1).toInt() - 1));
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F6);
    EXPECT_EQ(msgs.last(), QStringLiteral("Erro no Pedido! "));
    EXPECT_EQ(lista().recordCount(), 2);
    EXPECT_EQ(dm.conexao().queryRow(QStringLiteral("select count(*) as C from ORCAMENTO")).value(QStringLiteral("C")).toInt(), antes);

    // Stored, then the printer fails: the order is reported stored and the screen moves on.
    TFormBalcao_Orca::aberturas().imprimir = [](TFormBalcao_Orca*, const QString&, const QString&) {
        throw std::runtime_error("impressora desligada");
    };
    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F6);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    EXPECT_FALSE(pedido(numero).isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("Pedido %1 gravado, mas não foi impresso: impressora desligada").arg(numero));
    EXPECT_TRUE(lista().isEmpty());
}

TEST_F(FechamentoTelaTest, OrderStockCheckCountsWhatOrdersHold) {
    settings::write(settings::kNivelEstoque, QStringLiteral("1"));
    abrir();
    entrar(kPastilha, QStringLiteral("19"));  // 24 in stock, 6 held by orders: 18 left
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    ASSERT_FALSE(tela->Panel4()->isHidden());
    EXPECT_TRUE(tela->Panel4Texto()->toPlainText().contains(QStringLiteral("|CODIGO|:") + kPastilha));
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());

    tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(0, 4));
    tela->Edit2()->setText(QStringLiteral("18"));
    tela->AlterarQuantidade();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(tela->Panel4()->isHidden());
    EXPECT_FALSE(tela->PainelPagamento()->isHidden()) << mostrados().toStdString();
}

TEST_F(FechamentoTelaTest, ChequesAreBlockedByCodeSixLikeTheOtherChequeCodes) {
    abrir();
    entrar(kPastilha);
    cliente(QStringLiteral("17777786890"), QStringLiteral("HELENA CRISTINA PRADO"));  // blocked: cheques and duplicatas
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F4);
    ASSERT_FALSE(tela->PainelParcelas()->isHidden());
    EXPECT_EQ(tela->PainelParcelas()->title(), QStringLiteral("Cheque"));
    digitarEnter(tela->E_Num(), QStringLiteral("1"));
    digitarEnter(tela->E_Dia(), QStringLiteral("30"));
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza1")), Qt::LeftButton);
    EXPECT_TRUE(motivos.contains(QStringLiteral("Cheque e Duplicata"))) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().isEmpty());
    EXPECT_EQ(tela->estado().CB_BLOQUEIO, QStringLiteral("S"));
}

TEST_F(FechamentoTelaTest, CashDiscountLeavesOnlyCashAndIsRecordedWithTheOrder) {
    abrir();
    entrar(kPastilha);  // 71.04
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    msgs.answers = {true};  // "Confirma o desconto de 2% ?"
    QTest::mouseClick(tela->BotaoPagamento(QStringLiteral("SpDescDinheiro")), Qt::LeftButton);
    EXPECT_EQ(tela->lista().value(0, campo::PRECO).toDouble(), 69.62);  // 71.04 - 1.4208, to the cent
    EXPECT_EQ(tela->estado().descontoPagamento, QStringLiteral("SIM"));
    for (const char* b : {"SpCartao", "SpCheque", "SpDuplicata", "SpRequisicao", "SpPix", "SpGarantia", "SpLaudo"})
        EXPECT_FALSE(tela->BotaoPagamento(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(tela->BotaoPagamento(QStringLiteral("SpDinheiro"))->isEnabled());
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F6);  // card is closed now
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    EXPECT_EQ(contar(QStringLiteral("select count(*) as C from DESC_PAGTO where PEDIDO = :N and MARGEM_DESCONTO = 2"), numero), 1);
    EXPECT_EQ(pedido(numero).value(QStringLiteral("VAL_TOTAL")).toDouble(), 69.62);
    // The next DAV starts with every payment form open again.
    EXPECT_TRUE(tela->BotaoPagamento(QStringLiteral("SpCartao"))->isEnabled());
}

TEST_F(FechamentoTelaTest, AStoredOrderIsPreviewedAndQueuedForThePrintStation) {
    settings::write(settings::kImprimeAutomatico, QStringLiteral("1"));
    settings::write(settings::kImprimeDestino, QStringLiteral("07"));
    settings::write(settings::kImpCodigo, QStringLiteral("1"));
    instalarImpressaoBalcao();
    QStringList previas;
    print::setSaidaTextoSink([&](const print::DocumentoTexto& doc, const print::ChamadaDispositivo& c, QString*) {
        if (c.dispositivo == print::Dispositivo::Previa) previas << doc.paginas().value(0).value(1);
        return true;
    });
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true, true, true};  // salesperson, payment, "Confirma para imprimir?"
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    print::setSaidaTextoSink({});
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    ASSERT_EQ(previas.size(), 1);
    EXPECT_TRUE(previas.first().contains(QStringLiteral("DOCUMENTO AUXILIAR DE VENDA PEDIDO     ") + numero))
        << previas.first().toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma para imprimir?"));
    // Queued twice: by the after-save step (number only) and from the preview (no copies, the destination).
    const db::RecordSet fila = dm.conexao().query(
        QStringLiteral("select NUM_VIAS, DESTINO_DIMPRESSAO from PED_IMPRE where PEDIDO = :N order by CODIGO"),
        {{QStringLiteral("N"), numero}});
    ASSERT_EQ(fila.recordCount(), 2);
    EXPECT_TRUE(fila.value(0, 0).isNull());
    EXPECT_EQ(fila.value(1, 0).toString(), QStringLiteral("0"));
    EXPECT_EQ(fila.value(1, 1).toString().trimmed(), QStringLiteral("07"));
}
