/*
 * Implements the 2 % payment discount and the discount/surcharge calculator dialog for one item or
 * the whole DAV. The dialog holds a CalculoDesconto model. Each action first copies the editable
 * fields into it with ler, then runs one model step, writes the model back with mostrar and shows
 * the returned messages with avisar. Release codes are looked up through PROC_PESQ_LIB_VENDA1. On
 * confirmation a code is consumed with BAIXA_LIB_VENDA in its own transaction before the model's
 * writes reach the list. abrir picks the whole-DAV or one-item model.
 */
#include "counter/TForm_CalculoDesconto.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace orvia::counter {

namespace {

// Prefers the grid's valid current index and falls back to the record set's current row. Callers
// treat a negative row as no line.
int linhaAtual(TFormBalcao_Orca& tela) {
    const QModelIndex i = tela.DBGrid1()->currentIndex();
    return i.isValid() ? i.row() : tela.lista().currentRow();
}

QLineEdit* campoTexto(QWidget* parent, const QString& nome, bool somenteLeitura = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(somenteLeitura);
    return e;
}

QLabel* rotulo(QWidget* parent, const QString& texto, const QString& nome = {}) {
    auto* l = new QLabel(texto, parent);
    if (!nome.isEmpty()) l->setObjectName(nome);
    return l;
}

// Returns the term price at 4 decimals, or nullopt when the procedure returns no row or a null
// PRECO_PRAZO.
std::optional<Decimal> precoPrazo(const QString& codigo) {
    const db::Row row = db::TDM::instance().conexao().queryRow(
        QStringLiteral("select  * from PROC_ESTOQUE_PRECO_PRAZO(:param)"), {{QStringLiteral("param"), codigo}});
    if (row.isEmpty() || row.value(QStringLiteral("PRECO_PRAZO")).isNull()) return std::nullopt;
    return row.value(QStringLiteral("PRECO_PRAZO")).toDecimal(4);
}

}  // namespace

// Refuses, with kMsgItemConfirmado, when the current line is already marked "D" while
// Status_Desconto is "1", or when aceitaDescontoPagamento rejects the list. An empty list returns
// concedido false with no message. Otherwise it asks, sets Status_Desconto to "1", discounts the
// list and re-prices it.
DescontoPagamento descontoPagamento(TFormBalcao_Orca& tela, bool pix) {
    DescontoPagamento r;
    r.pagamento = pix ? QStringLiteral("PIX") : QStringLiteral("Dinheiro");
    db::RecordSet& lista = tela.lista();
    EstadoBalcao& e = tela.estado();
    if (lista.isEmpty()) return r;
    const int linha = linhaAtual(tela);
    const bool atualDescontado =
        linha >= 0 && lista.value(linha, campo::I_ACR_DESC).toString().trimmed() == QLatin1String("D");
    // With every line already discounted there is nothing to give: recording "SIM" would claim a discount never made.
    if ((e.Status_Desconto == QLatin1String("1") && atualDescontado) || !aceitaDescontoPagamento(lista)) {
        r.mensagem = kMsgItemConfirmado;
        ui::messages().info(&tela, r.mensagem);
        return r;
    }
    // Declining the question returns with nothing changed and an empty message.
    if (!ui::messages().question(&tela, kMsgConfirmaDesconto2)) return r;
    e.Status_Desconto = QStringLiteral("1");
    aplicarDescontoPagamento(lista);
    // A target total left by a whole-DAV surcharge would pull the discounted total back up on re-pricing.
    e.VAL_ATUAL = Decimal(0, 2);
    tela.Altera_Preco();
    e.descontoPagamento = QStringLiteral("SIM");
    r.concedido = true;
    return r;
}

TForm_CalculoDesconto::TForm_CalculoDesconto(TFormBalcao_Orca& tela, CalculoDesconto modelo, int linhaAtual)
    : QDialog(&tela), tela_(tela), modelo_(std::move(modelo)), linhaAtual_(linhaAtual) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("% Calcular Desconto/Acrescimo"));
    const bool umItem = modelo_.ehUmItem();

    ePreco_ = campoTexto(this, QStringLiteral("E_Preco"), true);
    eValor_ = campoTexto(this, QStringLiteral("E_Desc_Item"));
    eResultado_ = campoTexto(this, QStringLiteral("E_Minimo"));
    // Only the function keys change the modes: without a release the calculator can only raise.
    eAD_ = campoTexto(this, QStringLiteral("E_A_D"), true);
    ePerc_ = campoTexto(this, QStringLiteral("E_PERC"), true);
    eValorFinal_ = campoTexto(this, QStringLiteral("E_Valor"));
    // In the three editable amount fields, text typed with a '.' is rewritten through
    // fmt::amountKeyText as the user types.
    for (QLineEdit* e : {eValor_, eResultado_, eValorFinal_}) {
        e->setAlignment(Qt::AlignRight);
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t.contains(u'.')) e->setText(fmt::amountKeyText(t));
        });
    }
    ePreco_->setAlignment(Qt::AlignRight);

    lbPreco_ = rotulo(this, umItem ? QStringLiteral("Preço ") : QStringLiteral("Total Pedido"), QStringLiteral("LbPreco"));
    lbResultado_ = rotulo(this, umItem ? QStringLiteral("Preço Prazo") : QStringLiteral("Total Liquido"),
                          QStringLiteral("LbMinimo"));
    lbValorFinal_ = rotulo(this, QStringLiteral("Valor Final"), QStringLiteral("LbValor"));

    auto* g = new QGridLayout(this);
    g->addWidget(lbPreco_, 0, 0);
    g->addWidget(ePreco_, 1, 0);
    g->addWidget(rotulo(this, QStringLiteral("% Desc/Acres")), 0, 1);
    g->addWidget(eValor_, 1, 1);
    g->addWidget(lbResultado_, 0, 2);
    g->addWidget(eResultado_, 1, 2);
    g->addWidget(rotulo(this, QStringLiteral("A/D")), 0, 3);
    g->addWidget(eAD_, 1, 3);
    g->addWidget(rotulo(this, QStringLiteral("$/%")), 0, 4);
    g->addWidget(ePerc_, 1, 4);
    g->addWidget(lbValorFinal_, 2, 0);
    g->addWidget(eValorFinal_, 3, 0);
    g->addWidget(rotulo(this, QStringLiteral("Acréscimo F1")), 4, 0);
    g->addWidget(rotulo(this, QStringLiteral("Desconto  F2")), 4, 1);
    g->addWidget(rotulo(this, QStringLiteral("Perc (%)    F3")), 4, 2);
    g->addWidget(rotulo(this, QStringLiteral("Valor ($)    F4")), 4, 3);
    g->addWidget(rotulo(this, QStringLiteral("Esc para Fechar")), 4, 4);

    // Every field is filtered so tecla sees function keys, Enter and Up before the QLineEdit
    // handles them.
    for (QLineEdit* e : {ePreco_, eValor_, eResultado_, eAD_, ePerc_, eValorFinal_}) e->installEventFilter(this);
    mostrar();
}

void TForm_CalculoDesconto::abrir(TFormBalcao_Orca& tela, bool umItem) {
    db::RecordSet& lista = tela.lista();
    EstadoBalcao& e = tela.estado();
    // Whole-DAV path: refused while the payment panel is shown or when recusaPedidoInteiro returns
    // a message. Otherwise it writes the discount already given, rounds Total to 2 places, shows
    // it in Edit9 and stores it in the current line's LIQUIDO.
    if (!umItem) {
        if (tela.painelPagamentoVisivel()) return;
        const QString recusa = recusaPedidoInteiro(lista, e.Status_Desconto);
        if (!recusa.isEmpty()) {
            ui::messages().info(&tela, recusa);
            return;
        }
        // For example, a gross total of 100.00 and a net total of 95.00 put 5.00 in E_Desconto,
        // right-aligned in a width of 10.
        const Decimal desconto = tela.totais().totalBruto() - tela.totais().totalLiquido;
        tela.E_Desconto()->setText(QStringLiteral("%1").arg(fmt::formatMoney(desconto), 10));
        e.Total = ArredondaDecimal(e.Total, 2);
        if (auto* edit9 = tela.findChild<QLineEdit*>(QStringLiteral("Edit9"))) edit9->setText(fmt::formatMoney(e.Total));
        const int atual = linhaAtual(tela);
        if (atual >= 0) lista.setValue(atual, campo::LIQUIDO, e.Total);
    }
    // The line is read again after the whole-DAV writes, and a confirmed line blocks both modes.
    const int linha = linhaAtual(tela);
    if (itemJaConfirmado(lista, linha)) {
        ui::messages().info(&tela, kMsgItemConfirmado);
        tela.Altera_Preco();
        return;
    }
    ui::ScreenHost::instance().open(
        nomeTela(),
        [&]() -> QDialog* {
            if (!umItem) return new TForm_CalculoDesconto(tela, CalculoDesconto::pedidoInteiro(e.Total), linha);
            if (linha < 0) return nullptr;
            const QString codigo = lista.value(linha, campo::CodBarras).toString().trimmed();
            const Decimal preco1 = lista.value(linha, campo::PRECO1).toDecimal(4);
            // The one-item model gets the trimmed barcode, PRECO1 at 4 decimals and the term
            // price, which may be absent.
            return new TForm_CalculoDesconto(tela, CalculoDesconto::umItem(codigo, preco1, precoPrazo(codigo)), linha);
        },
        kMsgErroAbrirCalculo);
    tela.Altera_Preco();
}

// Only the three editable fields go back into the model. The price, A/D and $/% fields are written
// only by the model.
void TForm_CalculoDesconto::ler() {
    modelo_.E_Desc_Item = eValor_->text();
    modelo_.E_Minimo = eResultado_->text();
    modelo_.E_Valor = eValorFinal_->text();
}

// Writes all six fields and the read-only and visibility flags from the model. The focus request
// is used once and then cleared, so later calls do not move the cursor.
void TForm_CalculoDesconto::mostrar() {
    ePreco_->setText(modelo_.E_Preco);
    eValor_->setText(modelo_.E_Desc_Item);
    eResultado_->setText(modelo_.E_Minimo);
    eAD_->setText(modelo_.E_A_D);
    ePerc_->setText(modelo_.E_PERC);
    eValorFinal_->setText(modelo_.E_Valor);
    eValor_->setReadOnly(modelo_.valorSomenteLeitura);
    eResultado_->setReadOnly(modelo_.resultadoSomenteLeitura);
    lbValorFinal_->setVisible(modelo_.valorFinalVisivel);
    eValorFinal_->setVisible(modelo_.valorFinalVisivel);
    switch (modelo_.foco) {
    case CalculoDesconto::Foco::Valor: eValor_->setFocus(); break;
    case CalculoDesconto::Foco::Resultado: eResultado_->setFocus(); break;
    case CalculoDesconto::Foco::ValorFinal: eValorFinal_->setFocus(); break;
    case CalculoDesconto::Foco::Nenhum: break;
    }
    modelo_.foco = CalculoDesconto::Foco::Nenhum;
}

void TForm_CalculoDesconto::avisar(const QStringList& mensagens) {
    for (const QString& m : mensagens) ui::messages().info(this, m);
}

// Maps the release record's columns into a RegistroLiberacao, or returns nullopt when the code has
// no row.
std::optional<RegistroLiberacao> TForm_CalculoDesconto::pesquisar(const QString& codigo) {
    const db::Row row = db::TDM::instance().conexao().queryRow(
        QStringLiteral("select * from PROC_PESQ_LIB_VENDA1(:PARAM)"), {{QStringLiteral("PARAM"), codigo}});
    if (row.isEmpty()) return std::nullopt;
    RegistroLiberacao r;
    r.codLib = row.value(QStringLiteral("COD_LIB")).toString();
    r.codBarras = row.value(QStringLiteral("COD_BARRAS")).toString();
    r.tipoDesc = row.value(QStringLiteral("I_TIPO_DESC")).toString();
    r.valDesc = row.value(QStringLiteral("I_VAL_DESC")).toDecimal(4);
    r.perDesc = row.value(QStringLiteral("I_PER_DESC")).toDecimal(4);
    return r;
}

// F2: asks for the authorization code, and cancelling changes nothing. ler runs first so the model
// checks against the values as typed. If liberar fails inside ui::protegido, the screen state is
// not touched. Otherwise the code is kept in Codigo_Desconto, and Status_Desconto2 becomes "1"
// when the final value was released.
void TForm_CalculoDesconto::pedirCodigo() {
    const auto resposta = ui::messages().input(this, kTituloAutorizacao, kPedeAutorizacao);
    if (!resposta) return;
    ler();
    EstadoBalcao& e = tela_.estado();
    // A look-up the server cannot answer is reported as the server's error, never as a code not found.
    QStringList m;
    if (!ui::protegido(this, [&] {
            m = modelo_.liberar(*resposta, e.Status_Desconto4 == QLatin1String("1"), CodigosLiberacao::lidos(),
                                [this](const QString& c) { return pesquisar(c); });
        }))
        return;
    e.Codigo_Desconto = modelo_.codigo();
    if (modelo_.valorFinalLiberado()) e.Status_Desconto2 = QStringLiteral("1");
    mostrar();
    avisar(m);
}

// Enter in the percentage field: the model computes the result from the typed value.
void TForm_CalculoDesconto::calcular() {
    ler();
    const QStringList m = modelo_.calcular();
    mostrar();
    avisar(m);
}

// Enter in the final-value field: the model works back from the value the user wants to reach.
void TForm_CalculoDesconto::entrarValorFinal() {
    ler();
    const QStringList m = modelo_.valorFinal();
    mostrar();
    avisar(m);
}

// Enter in the result field. When the model does not conclude, it optionally selects the value
// field, shows the messages and leaves the list unchanged.
void TForm_CalculoDesconto::confirmar() {
    ler();
    const Confirmacao c = modelo_.confirmar(tela_.lista(), linhaAtual_);
    mostrar();
    if (!c.concluida) {
        if (c.selecionarValor) eValor_->selectAll();
        avisar(c.mensagens);
        return;
    }
    if (!c.consumir.isEmpty()) {
        // The release is used up before the prices change: if it cannot be (used meanwhile at another counter,
        // database down), the list stays as it was.
        try {
            db::Connection& con = db::TDM::instance().conexao();
            con.ensureOpen();
            db::Transaction t(con);
            con.call(QStringLiteral("BAIXA_LIB_VENDA"),
                     {{QStringLiteral("COD_LIB"), c.consumir},
                      {QStringLiteral("USUARIO_BAIXA"), tela_.E_USUARIO()->text().trimmed()},
                      {QStringLiteral("STATUS_LIB"), QStringLiteral("S")}});
            t.commit();
        } catch (const std::exception&) {
            ui::messages().error(this, kMsgErroConclusao);
            accept();
            return;
        }
    }
    // The model's writes go to the list first, then the status and the target total, rounded to 2
    // places.
    aplicarEscritas(tela_.lista(), c.escritas);
    EstadoBalcao& e = tela_.estado();
    if (c.statusDesconto) e.Status_Desconto = *c.statusDesconto;
    if (c.valAtual) e.VAL_ATUAL = ArredondaDecimal(*c.valAtual, 2);
    accept();
}

// Returns true when the key was handled. Up moves only from the result field back to the value
// field. Enter is routed by the field it came from, and from any other field it is swallowed.
bool TForm_CalculoDesconto::tecla(QObject* origem, int key) {
    switch (key) {
    case Qt::Key_F1: ler(); modelo_.F1(); mostrar(); return true;
    case Qt::Key_F2: pedirCodigo(); return true;
    case Qt::Key_F3: ler(); modelo_.F3(); mostrar(); return true;
    case Qt::Key_F4: ler(); modelo_.F4(); mostrar(); return true;
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Up:
        if (origem != eResultado_) return false;
        eValor_->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (origem == eValor_) calcular();
        else if (origem == eResultado_) confirmar();
        else if (origem == eValorFinal_) entrarValorFinal();
        return true;
    default: return false;
    }
}

// Key presses in a watched field go through tecla first, and unhandled ones fall through to the
// default filter.
bool TForm_CalculoDesconto::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && tecla(watched, static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

// Keys that reach the dialog itself pass `this` as their origin, so Enter and Up match no field
// here.
void TForm_CalculoDesconto::keyPressEvent(QKeyEvent* event) {
    if (tecla(this, event->key())) return;
    QDialog::keyPressEvent(event);
}

}  // namespace orvia::counter
