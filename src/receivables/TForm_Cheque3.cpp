/*
 * A cheque-payment dialog with two tabs. The first tab records a sale paid in cheque instalments,
 * and the second searches, edits and writes off stored cheques. Every input is a QLineEdit created
 * by novoCampo, keyed in campos_ by its label text and named after it. eventFilter uses those
 * names to move focus when Return is pressed and to trigger lookups. On the first tab, Inserir
 * reserves a number and may prefill from the DestinoNota. Salvar then runs confere to fill a
 * LancamentoCheque, asks pedirVencimento_ for each instalment and calls gravarCheque. On the
 * second tab, Pesquisar fills rs_, which both grade_ and mostraCheque read, and Altera and Exclui
 * act on the current row's CODIGO_GERA and then reload. The enabled state of the Salvar button is
 * the entry-in-progress flag that habilita sets and the handlers check.
 */
#include "receivables/TForm_Cheque3.h"

#include "clients/ClientSearchForm.h"
#include "core/Clock.h"
#include "core/Formats.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "invoices/saida/ImportacaoNota.h"
#include "services/Grade.h"
#include "services/Pesquisas.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvia::recebiveis {

namespace {

// This name is both the dialog's object name and the key given to ScreenHost::open.
const QString kNome = QStringLiteral("TForm_Cheque3");
// The button captions double as object names and as keys into botoes_. habilita and the F-key
// handlers look buttons up through these constants, so a caption must not change on its own. Note
// that kSalvar contains two spaces.
const QString kInserir = QStringLiteral("Inserir F1");
const QString kCancelar = QStringLiteral("Cancelar F2");
const QString kSalvar = QStringLiteral("Salvar  F3");

// Clearing autoDefault and default stops QDialog from clicking a button when Return is pressed in
// a field. eventFilter handles Return instead.
QPushButton* novoBotao(const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(texto);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Returns an empty string for a negative row, an unknown column or a null value. Callers rely on
// this to clear fields by passing row -1. Decimal columns go through toDecimal(4) and money
// formatting, date columns through date formatting, and everything else is trimmed text.
QString textoCampo(const db::RecordSet& rs, int linha, const char* campo) {
    if (linha < 0) return {};
    const int f = rs.fieldIndex(QString::fromLatin1(campo));
    if (f < 0) return {};
    const db::Value v = rs.value(linha, f);
    if (v.isNull()) return {};
    switch (rs.fields()[f].type) {
    case db::FieldType::Decimal: return fmt::formatMoney(v.toDecimal(4));
    case db::FieldType::Date: return fmt::formatDate(v.toDate());
    default: return v.toString().trimmed();
    }
}

}  // namespace

// The factory builds the dialog on the shared TDM connection. The ScreenHost receives the dialog's
// name and the error text to show if it cannot be opened.
void TForm_Cheque3::abrir(notas::DestinoNota* nota, QWidget* parent) {
    ui::ScreenHost::instance().open(
        kNome, [&] { return new TForm_Cheque3(db::TDM::instance().conexao(), nota, parent); },
        QStringLiteral("Erro ao tentar exibir o formulário!!"));
}

// Setting the object name to the label lets eventFilter route Return presses by name. A tamanho of
// 0 or less leaves the length unlimited.
QLineEdit* TForm_Cheque3::novoCampo(const QString& rotulo, QWidget* pai, int tamanho) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(rotulo);
    if (tamanho > 0) e->setMaxLength(tamanho);
    e->installEventFilter(this);
    campos_.insert(rotulo, e);
    return e;
}

// pedirVencimento_ starts as pedirVencimentoTForm_Data. Salvar calls it once for each instalment.
TForm_Cheque3::TForm_Cheque3(db::Connection& conexao, notas::DestinoNota* nota, QWidget* parent)
    : QDialog(parent), c_(conexao), nota_(nota), pedirVencimento_(pedirVencimentoTForm_Data) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Lançamento de Cheque"));
    paginas_ = new QTabWidget(this);

    auto* lanc = new QWidget(paginas_);
    auto* g = new QGridLayout(lanc);
    struct C {
        const char* rotulo;
        int tamanho;
    };
    // Entry i goes in column i % 4, with its label in row (i / 4) * 2 and its field one row below.
    // For example, "Maximo" is entry 18, so it lands in rows 8 and 9 of column 2. The 19 entries
    // therefore use rows 0–9, and the combos start at row 10.
    const C cs[] = {{"CPF/CNPJ:", 18},        {"Nome /Razão:", 50},     {"Codigo:", 10},
                    {"Nº Doc :", 9},          {"Nº Banco/ Cobrador", 20}, {"Nome Banco:", 50},
                    {"Observação:", 300},     {"Número Agência:", 6},   {"Número Conta:", 12},
                    {"Número Cheque:", 12},   {"Data Emissao", 10},     {"Conta Desde:", 10},
                    {"Valor Venda:", 20},     {"Nº Parcelas:", 3},      {"Valor Parcela:", 20},
                    {"Nome do Vendedor", 20}, {"Nº Nota", 20},          {"Data Vencimento", 10},
                    {"Maximo", 3}};
    int i = 0;
    for (const C& c : cs) {
        const QString rotulo = QString::fromUtf8(c.rotulo);
        g->addWidget(new QLabel(rotulo, lanc), (i / 4) * 2, i % 4);
        g->addWidget(novoCampo(rotulo, lanc, c.tamanho), (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    estado_ = new QComboBox(lanc);
    estado_->setObjectName(QStringLiteral("Estado:"));
    estado_->setEditable(true);
    estado_->addItems({"SP", "MG", "RJ", "PR", "RS", "SC", "RR", "AP", "CE", "PA", "AC", "AM", "MA",
                       "RN", "PB", "PE", "RO", "AL", "SE", "BA", "MT", "TO", "GO", "DF", "ES", "MS"});
    // An index of -1 leaves no state preselected. confere then stores whatever text was typed, in
    // upper case.
    estado_->setCurrentIndex(-1);
    tipoCheque_ = new QComboBox(lanc);
    tipoCheque_->setObjectName(QStringLiteral("Tipo Cheque:"));
    tipoCheque_->setEditable(true);
    tipoCheque_->addItems({QStringLiteral("Comum"), QStringLiteral("Especial"), QStringLiteral("Pre")});
    // The editable combos pass key presses through their inner line edit. That line edit gets the
    // combo's name, so Return there reaches eventFilter as "Estado:" or "Tipo Cheque:".
    for (QComboBox* cb : {estado_, tipoCheque_}) {
        cb->installEventFilter(this);
        cb->lineEdit()->installEventFilter(this);
        cb->lineEdit()->setObjectName(cb->objectName());
    }
    g->addWidget(new QLabel(QStringLiteral("Estado:"), lanc), 10, 0);
    g->addWidget(estado_, 11, 0);
    g->addWidget(new QLabel(QStringLiteral("Tipo Cheque:"), lanc), 10, 1);
    g->addWidget(tipoCheque_, 11, 1);
    // Inserir fills Codigo and Nº Doc, and PesquisaVendedor fills the seller name. Making them
    // read-only leaves those as the only sources of their values.
    for (const char* r : {"Codigo:", "Nº Doc :", "Nome do Vendedor"}) campos_[QString::fromUtf8(r)]->setReadOnly(true);
    // With this mask, an untouched field's text() is just the slashes. confere strips the slashes
    // to tell an empty Conta Desde apart from an invalid one.
    campos_[QStringLiteral("Data Emissao")]->setInputMask(QStringLiteral("99/99/9999;_"));
    campos_[QStringLiteral("Conta Desde:")]->setInputMask(QStringLiteral("99/99/9999;_"));
    ui::forcarMaiusculas(campos_[QStringLiteral("Nome /Razão:")]);
    ui::forcarMaiusculas(campos_[QStringLiteral("Observação:")]);
    auto* bl = new QHBoxLayout;
    for (const QString& t : {kInserir, kCancelar, kSalvar, QStringLiteral("Sair"), QStringLiteral("Pesquisa Cliente"),
                             QStringLiteral("Pesquisa Vendedor")}) {
        botoes_.insert(t, novoBotao(t, lanc));
        bl->addWidget(botoes_[t]);
    }
    g->addLayout(bl, 12, 0, 1, 4);
    auto* nav = new QHBoxLayout;
    // A step of ±2 jumps to the first or last stored cheque, and ±1 moves one row. NoFocus keeps a
    // click from taking focus out of the field being edited.
    for (const auto& [texto, passo] : {std::pair{"|<", -2}, std::pair{"<", -1}, std::pair{">", 1}, std::pair{">|", 2}}) {
        auto* b = novoBotao(QString::fromLatin1(texto), lanc);
        b->setFocusPolicy(Qt::NoFocus);
        botoes_.insert(QString::fromLatin1(texto), b);
        const int p = passo;
        connect(b, &QPushButton::clicked, this, [this, p] { Navegar(p); });
        nav->addWidget(b);
    }
    g->addLayout(nav, 13, 0, 1, 4);
    paginas_->addTab(lanc, QStringLiteral("Lançamentos"));

    auto* alt = new QWidget(paginas_);
    auto* ga = new QGridLayout(alt);
    ga->addWidget(new QLabel(QStringLiteral("Pesq CPF/CNPJ:"), alt), 0, 0);
    ga->addWidget(novoCampo(QStringLiteral("Pesq CPF/CNPJ:"), alt, 18), 0, 1);
    // The grid reads rs_, the same record set that Pesquisar and recarregar refill and that
    // mostraCheque reads.
    grade_ = new services::Grade(&rs_, alt);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{QStringLiteral("N_CUPOM"), QStringLiteral("Nº Doc")},
                     {QStringLiteral("NUM_CHEQUE"), QStringLiteral("Nº Cheque")},
                     {QStringLiteral("QUANTCHEQUE"), QStringLiteral("Quantidade")},
                     {QStringLiteral("DATA_DEPOSITO"), QStringLiteral("Data Ddeposito")},
                     {QStringLiteral("VALOR_CHEQUE"), QStringLiteral("Valor")},
                     {QStringLiteral("CODIGO_BANCO"), QStringLiteral("Nº Banco")},
                     {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome/Banco")},
                     {QStringLiteral("NOME"), QStringLiteral("Nome")},
                     {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    grade_->dinheiro(QStringLiteral("VALOR_CHEQUE"));
    ga->addWidget(grade_, 1, 0, 1, 4);
    // The "A:" prefix keeps these keys apart from first-tab labels with the same wording, such as
    // "Nº Nota". mid(2) drops the prefix from the visible label. The 12 entries fill rows 2–7, and
    // the buttons go in row 9.
    const C as[] = {{"A:CPF/CNPJ:", 18},   {"A:Nº Cheque:", 10},  {"A:Quant Parcela:", 12},
                    {"A:Valor Cheque:", 20}, {"A:Data Deposito:", 10}, {"A:Nº Doc", 20},
                    {"A:Nº Banco/Cobrador", 20}, {"A:Observação", 300}, {"A:Nome do Banco", 50},
                    {"A:Nº Conta:", 20},   {"A:Nº Agência:", 20}, {"A:Nº Nota", 20}};
    i = 0;
    for (const C& c : as) {
        const QString chave = QString::fromUtf8(c.rotulo);
        ga->addWidget(new QLabel(chave.mid(2), alt), 2 + (i / 4) * 2, i % 4);
        ga->addWidget(novoCampo(chave, alt, c.tamanho), 3 + (i / 4) * 2, i % 4);
        ++i;
    }
    campos_[QStringLiteral("A:Data Deposito:")]->setInputMask(QStringLiteral("99/99/9999;_"));
    auto* ba = new QHBoxLayout;
    for (const char* t : {"Altera", "Exclui"}) {
        const QString texto = QString::fromUtf8(t);
        botoes_.insert(texto, novoBotao(texto, alt));
        ba->addWidget(botoes_[texto]);
    }
    ga->addLayout(ba, 9, 0, 1, 4);
    paginas_->addTab(alt, QStringLiteral("Alteração"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paginas_);
    resize(980, 600);

    connect(botoes_[kInserir], &QPushButton::clicked, this, &TForm_Cheque3::Inserir);
    connect(botoes_[kCancelar], &QPushButton::clicked, this, &TForm_Cheque3::Cancelar);
    connect(botoes_[kSalvar], &QPushButton::clicked, this, &TForm_Cheque3::Salvar);
    connect(botoes_[QStringLiteral("Sair")], &QPushButton::clicked, this, &QDialog::reject);
    connect(botoes_[QStringLiteral("Pesquisa Cliente")], &QPushButton::clicked, this, &TForm_Cheque3::PesquisaCliente);
    connect(botoes_[QStringLiteral("Pesquisa Vendedor")], &QPushButton::clicked, this,
            &TForm_Cheque3::PesquisaVendedor);
    connect(botoes_[QStringLiteral("Altera")], &QPushButton::clicked, this, &TForm_Cheque3::Altera);
    connect(botoes_[QStringLiteral("Exclui")], &QPushButton::clicked, this, &TForm_Cheque3::Exclui);
    // Each change of grid row refreshes the "A:" fields from the matching row of rs_.
    connect(grade_, &services::Grade::linhaMudou, this, &TForm_Cheque3::mostraCheque);
    connect(paginas_, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1) campos_[QStringLiteral("Pesq CPF/CNPJ:")]->setFocus();
    });

    // Both dates default to today, and "Maximo" defaults to 12, which is the instalment limit
    // confere enforces. The dialog starts idle, with only Inserir enabled.
    const QString hoje = fmt::formatDate(clock::today());
    campos_[QStringLiteral("Data Emissao")]->setText(hoje);
    campos_[QStringLiteral("Data Vencimento")]->setText(hoje);
    campos_[QStringLiteral("Maximo")]->setText(QStringLiteral("12"));
    habilita(false);
    carregarCabecalhos();
}

// Loads every CHEQUE row for browsing with the navigation buttons. Resetting the cursor to -1
// means the first press of any navigation button shows row 0.
void TForm_Cheque3::carregarCabecalhos() {
    ui::protegido(this, [&] { c_.queryInto(cabecalhos_, QStringLiteral("select *  from CHEQUE")); });
    cabecalho_ = -1;
}

void TForm_Cheque3::Navegar(int passo) {
    // Browsing shows stored payments; it would overwrite the fields of an entry in progress.
    if (botoes_[kSalvar]->isEnabled() || cabecalhos_.isEmpty()) return;
    // Example: with 5 rows the last index is 4. ">" at row 4 gives clamp(5, 0, 4), which stays at
    // 4, and "<" from -1 gives 0.
    const int ultimo = cabecalhos_.recordCount() - 1;
    switch (passo) {
    case -2: cabecalho_ = 0; break;
    case 2: cabecalho_ = ultimo; break;
    default: cabecalho_ = std::clamp(cabecalho_ < 0 ? 0 : cabecalho_ + passo, 0, ultimo); break;
    }
    mostraCabecalho();
}

// Copies the browsed CHEQUE row into the first-tab fields and combos. Instalment count, seller,
// note and emission date are left as they are. A cursor of -1 clears the copied fields.
void TForm_Cheque3::mostraCabecalho() {
    auto por = [&](const char* chave, const char* coluna) {
        campos_[QString::fromUtf8(chave)]->setText(textoCampo(cabecalhos_, cabecalho_, coluna));
    };
    por("Codigo:", "CODIGOCOMPRA");
    por("CPF/CNPJ:", "CPF_CNPJ");
    por("Nome /Razão:", "NOMECLIENTE");
    por("Nome Banco:", "NOMEBANCO");
    por("Nº Banco/ Cobrador", "NUMBANCO");
    por("Número Agência:", "NUMAGENCIA");
    por("Número Conta:", "NUMCONTA");
    por("Número Cheque:", "NUMCHEQUE");
    por("Valor Venda:", "VALOR");
    por("Conta Desde:", "CONTADESDE");
    tipoCheque_->setEditText(textoCampo(cabecalhos_, cabecalho_, "TIPOCHEQUE"));
    estado_->setEditText(textoCampo(cabecalhos_, cabecalho_, "ESTADO"));
}

// Inserir is enabled only when idle, while Cancelar and Salvar are enabled only during an entry.
// Navegar reads Salvar's state to refuse browsing mid-entry.
void TForm_Cheque3::habilita(bool entrando) {
    botoes_[kInserir]->setEnabled(!entrando);
    botoes_[kCancelar]->setEnabled(entrando);
    botoes_[kSalvar]->setEnabled(entrando);
}

void TForm_Cheque3::Inserir() {
    // The F1 key reaches this handler directly, so it repeats the button's enabled check.
    if (!botoes_[kInserir]->isEnabled()) return;
    paginas_->setCurrentIndex(0);
    const bool ok = ui::protegido(this, QStringLiteral("Erro na inserção."), [&] {
        // novoNumero reserves the code. numeroDocumento derives the document number shown in "Nº
        // Doc :" from that code.
        const int numero = novoNumero(c_);
        codigo_ = numero;
        campos_[QStringLiteral("Observação:")]->clear();
        campos_[QStringLiteral("Nº Banco/ Cobrador")]->clear();
        campos_[QStringLiteral("Nº Doc :")]->setText(numeroDocumento(numero));
        campos_[QStringLiteral("Codigo:")]->setText(QString::number(numero));
        // Prefilling happens only when the dialog was opened for a note that returns payment data.
        // Otherwise the client fields keep their previous contents.
        if (nota_) {
            if (const auto d = nota_->dadosPagamento()) {
                campos_[QStringLiteral("CPF/CNPJ:")]->setText(d->cpfCnpj);
                campos_[QStringLiteral("Nome /Razão:")]->setText(d->nome);
                campos_[QStringLiteral("Valor Venda:")]->setText(fmt::formatMoney(d->total));
                campos_[QStringLiteral("Nº Nota")]->setText(QString::number(d->numero));
            }
        }
    });
    // If the number could not be reserved, the form stays idle and Salvar stays disabled.
    if (!ok) return;
    habilita(true);
    campos_[QStringLiteral("CPF/CNPJ:")]->setFocus();
}

void TForm_Cheque3::Cancelar() {
    if (!botoes_[kCancelar]->isEnabled()) return;
    // No transaction is open outside the save itself: cancelling drops the entry only.
    codigo_ = 0;
    campos_[QStringLiteral("Codigo:")]->clear();
    campos_[QStringLiteral("Nº Doc :")]->clear();
    habilita(false);
}

// Called on Return in the bank-number field. It looks up the bank name, then moves focus on to the
// state combo.
void TForm_Cheque3::MostraBanco() {
    campos_[QStringLiteral("Nome Banco:")]->setFocus();
    ui::protegido(this, [&] {
        campos_[QStringLiteral("Nome Banco:")]->setText(nomeBanco(c_, campos_[QStringLiteral("Nº Banco/ Cobrador")]->text()));
    });
    estado_->setFocus();
}

void TForm_Cheque3::MostraBancoAlteracao() {
    ui::protegido(this, [&] {
        campos_[QStringLiteral("A:Nome do Banco")]->setText(
            nomeBanco(c_, campos_[QStringLiteral("A:Nº Banco/Cobrador")]->text()));
    });
    campos_[QStringLiteral("A:Observação")]->setFocus();
}

// Runs on Return in "Nº Parcelas:". It splits Valor Venda into n parts of 2 decimal places each,
// so 100,00 over 3 gives 33,33, which confere and Salvar later read back. The instalment value is
// not written when any input is missing or invalid.
void TForm_Cheque3::CalculaParcela() {
    QLineEdit* valor = campos_[QStringLiteral("Valor Venda:")];
    QLineEdit* parcelas = campos_[QStringLiteral("Nº Parcelas:")];
    if (valor->text().trimmed().isEmpty()) {
        recusa(this, valor, QStringLiteral("Entre com o Valor total da compra!!"));
        return;
    }
    if (parcelas->text().trimmed().isEmpty()) {
        recusa(this, valor, QStringLiteral("Entre com o Nº de Parcelas!!"));
        return;
    }
    const auto n = lerInteiro(parcelas->text());
    if (!n) {
        recusa(this, parcelas, valorInvalido(QStringLiteral("Nº Parcelas:")));
        return;
    }
    if (*n < 1) {
        recusa(this, parcelas, QStringLiteral("Entre com a quantidade de cheques a parcelar !."));
        return;
    }
    const auto v = lerValor(valor->text());
    if (!v) {
        recusa(this, valor, valorInvalido(QStringLiteral("Valor Venda:")));
        return;
    }
    campos_[QStringLiteral("Valor Parcela:")]->setText(fmt::formatMoney(v->dividido(Decimal::inteiro(*n), 2)) +
                                                       QLatin1Char(' '));
}

// Checks stop at the first failure. l is filled only after every check passes, so on failure it is
// left untouched. The instalment value must be positive but is not compared with the total.
bool TForm_Cheque3::confere(LancamentoCheque& l) {
    auto campo = [this](const char* r) { return campos_[QString::fromUtf8(r)]; };
    if (campo("Nome do Vendedor")->text().trimmed().isEmpty())
        return recusa(this, campo("Nome do Vendedor"), QStringLiteral("Entre com nome Vendedor !."));
    const QString textoValor = campo("Valor Venda:")->text().trimmed();
    if (textoValor.isEmpty()) return recusa(this, campo("Valor Venda:"), QStringLiteral("Entre com o Valor !."));
    const auto total = lerValor(textoValor);
    if (!total) return recusa(this, campo("Valor Venda:"), valorInvalido(QStringLiteral("Valor Venda:")));
    if (total->sign() <= 0) return recusa(this, campo("Valor Venda:"), QStringLiteral("Entre com o Valor !."));
    const QString textoN = campo("Nº Parcelas:")->text().trimmed();
    const QString mensagemN = QStringLiteral("Entre com a quantidade de cheques a parcelar !.");
    if (textoN.isEmpty()) return recusa(this, campo("Nº Parcelas:"), mensagemN);
    const auto n = lerInteiro(textoN);
    if (!n) return recusa(this, campo("Nº Parcelas:"), valorInvalido(QStringLiteral("Nº Parcelas:")));
    if (*n < 1) return recusa(this, campo("Nº Parcelas:"), mensagemN);
    const QString textoParcela = campo("Valor Parcela:")->text().trimmed();
    if (textoParcela.isEmpty())
        return recusa(this, campo("Nº Parcelas:"), QStringLiteral("Entre com o Valor da Parcela !."));
    const auto parcela = lerValor(textoParcela);
    if (!parcela) return recusa(this, campo("Nº Parcelas:"), valorInvalido(QStringLiteral("Valor Parcela:")));
    if (parcela->sign() <= 0)
        return recusa(this, campo("Nº Parcelas:"), QStringLiteral("Valor da parcela  \"0\" !."));
    if (campo("CPF/CNPJ:")->text().trimmed().isEmpty())
        return recusa(this, campo("CPF/CNPJ:"), QStringLiteral("Entre com codigo !."));
    // Example: with the default maximum of 12, entering 13 instalments is refused here.
    const auto max = lerInteiro(campo("Maximo")->text());
    if (!max) return recusa(this, campo("Maximo"), valorInvalido(QStringLiteral("Maximo")));
    if (*n > *max) return recusa(this, campo("Maximo"), QStringLiteral("Nº Parcelas maior que o maximo permitido!."));
    // Numbers and dates the save stores, checked before anything is asked or written.
    const QString textoBanco = campo("Nº Banco/ Cobrador")->text().trimmed();
    const auto banco = lerInteiro(textoBanco);
    // An empty bank or cheque number is accepted. The numeric member is then left unset, and only
    // the text copy is stored.
    if (!textoBanco.isEmpty() && !banco)
        return recusa(this, campo("Nº Banco/ Cobrador"), valorInvalido(QStringLiteral("Nº Banco/ Cobrador")));
    const QString textoCheque = campo("Número Cheque:")->text().trimmed();
    const auto cheque = lerInteiro(textoCheque);
    if (!textoCheque.isEmpty() && !cheque)
        return recusa(this, campo("Número Cheque:"), valorInvalido(QStringLiteral("Número Cheque:")));
    const auto emissao = lerData(campo("Data Emissao")->text());
    if (!emissao) return recusa(this, campo("Data Emissao"), dataInvalida(QStringLiteral("Data Emissao")));
    const QString textoDesde = campo("Conta Desde:")->text();
    const bool semDesde = QString(textoDesde).remove(QLatin1Char('/')).trimmed().isEmpty();
    const auto desde = lerData(textoDesde);
    if (!semDesde && !desde) return recusa(this, campo("Conta Desde:"), dataInvalida(QStringLiteral("Conta Desde:")));

    l.codigo = codigo_;
    l.documento = campo("Nº Doc :")->text().trimmed();
    l.cpfCnpj = campo("CPF/CNPJ:")->text().trimmed();
    l.nomeCliente = campo("Nome /Razão:")->text().trimmed();
    l.nomeBanco = campo("Nome Banco:")->text().trimmed();
    l.banco = textoBanco;
    if (banco) l.numBanco = *banco;
    l.agencia = campo("Número Agência:")->text().trimmed();
    l.conta = campo("Número Conta:")->text().trimmed();
    l.numeroChequeTexto = textoCheque;
    if (cheque) l.numeroCheque = *cheque;
    l.tipoCheque = tipoCheque_->currentText().trimmed();
    l.estado = estado_->currentText().trimmed().toUpper();
    if (!semDesde) l.contaDesde = *desde;
    l.valorTotal = *total;
    l.textoParcelas = textoN;
    l.obs = campo("Observação:")->text().trimmed();
    l.vendedor = campo("Nome do Vendedor")->text().trimmed();
    l.loja = ui::Session::atual().loja;
    l.nota = campo("Nº Nota")->text().trimmed();
    l.emissao = *emissao;
    return true;
}

// Reached by the Salvar button or F3. The method only proceeds while an entry is in progress.
void TForm_Cheque3::Salvar() {
    if (!botoes_[kSalvar]->isEnabled()) return;
    LancamentoCheque l;
    if (!confere(l)) return;
    // All three buttons go off for the duration of the save, so F1–F3 do nothing while the
    // instalment dialogs are open.
    botoes_[kInserir]->setEnabled(false);
    botoes_[kCancelar]->setEnabled(false);
    botoes_[kSalvar]->setEnabled(false);
    struct Fim {
        TForm_Cheque3* t;
        // The guard runs habilita(false) on every return below. Any abort or failure after confere
        // therefore ends the entry, and Inserir must be pressed again.
        ~Fim() { t->habilita(false); }
    } fim{this};

    // confere has already parsed this same text as an integer of at least 1, so the optional holds
    // a value.
    const int n = *lerInteiro(l.textoParcelas);
    QLineEdit* valorParcela = campos_[QStringLiteral("Valor Parcela:")];
    QLineEdit* vencimento = campos_[QStringLiteral("Data Vencimento")];
    // Each instalment i from 1 to n is offered the current "Valor Parcela:" value. A confirmed
    // answer overwrites the value and due date fields, so the next prompt starts from them. For
    // example, n = 3 prompts three times and queues three ParcelaLancada entries.
    for (int i = 1; i <= n; ++i) {
        const Decimal atual = lerValor(valorParcela->text()).value_or(Decimal());
        const RespostaVencimento r = pedirVencimento_(this, i, atual, false);
        if (r.cancelouTudo) {
            ui::messages().info(this, QStringLiteral("Venda Cancelada ."));
            return;
        }
        if (r.confirmado) {
            valorParcela->setText(fmt::formatMoney(r.valor));
            vencimento->setText(fmt::formatDate(r.data));
        }
        // The instalment is read back from the fields rather than taken from r. An unconfirmed
        // prompt therefore reuses whatever the fields already hold.
        const auto valor = lerValor(valorParcela->text());
        const auto data = lerData(vencimento->text());
        if (!valor || valor->sign() <= 0) {
            recusa(this, valorParcela, valorInvalido(QStringLiteral("Valor Parcela:")));
            return;
        }
        if (!data) {
            recusa(this, vencimento, dataInvalida(QStringLiteral("Data Vencimento")));
            return;
        }
        l.parcelas << ParcelaLancada{*valor, *data, {}};
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma lançamento de Cheque?"))) {
        ui::messages().info(this, QStringLiteral("Venda Cancelada ."));
        return;
    }
    // PagamentoJaDefinido is caught inside the lambda, so protegido sees success. jaDefinido is
    // tested first, so that case shows its own message instead of counting as saved.
    bool jaDefinido = false;
    const bool ok = ui::protegido(this, QStringLiteral("Erro ao gerar lista de cheques!!"), [&] {
        try {
            gravarCheque(c_, l, nota_, antes_);
        } catch (const PagamentoJaDefinido&) {
            jaDefinido = true;
        }
    });
    if (jaDefinido) {
        ui::messages().info(this, textoPagamentoJaDefinido());
        return;
    }
    if (!ok) return;
    // The reserved code is dropped and the CHEQUE list is reloaded, so browsing reflects the table
    // after the write.
    codigo_ = 0;
    carregarCabecalhos();
    ui::messages().info(this, QStringLiteral("Lançamento efetuado com sucesso!!"));
}

// Runs on Return in the search field. An empty result clears the "A:" fields by showing row -1.
void TForm_Cheque3::Pesquisar() {
    QLineEdit* campo = campos_[QStringLiteral("Pesq CPF/CNPJ:")];
    if (campo->text().trimmed().isEmpty()) {
        recusa(this, campo, QStringLiteral("Entre com CPF_CNPJ"));
        return;
    }
    if (!ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
            grade_->semOrdem();
            listarCheques(c_, rs_, campo->text());
        }))
        return;
    if (rs_.isEmpty()) {
        recusa(this, campo, QStringLiteral("Nenhum registro foi encontrado"));
        mostraCheque(-1);
        return;
    }
    grade_->irPara(0);
    mostraCheque(0);
}

// Repeats the search with the current text after Altera or Exclui. Unlike Pesquisar, it neither
// checks for empty text nor reports an empty result.
void TForm_Cheque3::recarregar() {
    ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
        grade_->semOrdem();
        listarCheques(c_, rs_, campos_[QStringLiteral("Pesq CPF/CNPJ:")]->text());
    });
    if (!rs_.isEmpty()) grade_->irPara(0);
    mostraCheque(rs_.isEmpty() ? -1 : 0);
}

void TForm_Cheque3::mostraCheque(int linha) {
    // Any row past the end becomes -1, so textoCampo clears every field instead of reading out of
    // range.
    if (linha >= rs_.recordCount()) linha = -1;
    auto por = [&](const char* chave, const char* coluna) {
        campos_[QString::fromUtf8(chave)]->setText(textoCampo(rs_, linha, coluna));
    };
    por("A:CPF/CNPJ:", "CPF_CNPJ");
    por("A:Nº Cheque:", "NUM_CHEQUE");
    por("A:Quant Parcela:", "QUANTCHEQUE");
    por("A:Valor Cheque:", "VALOR_CHEQUE");
    por("A:Data Deposito:", "DATA_DEPOSITO");
    por("A:Nº Doc", "N_CUPOM");
    por("A:Nº Banco/Cobrador", "CODIGO_BANCO");
    por("A:Observação", "OBS");
    por("A:Nome do Banco", "NOME_BANCO");
    por("A:Nº Conta:", "NUM_CONTA");
    por("A:Nº Agência:", "NUM_AGENCIA");
    por("A:Nº Nota", "N_NOTA");
}

// Acts on the grid's current row and identifies the record by its CODIGO_GERA. The search field
// must not be empty. An empty or non-positive value and an unparseable value get different
// messages. A cheque number is optional, but a deposit date is required.
void TForm_Cheque3::Altera() {
    const int linha = grade_->linhaAtual();
    if (linha < 0 || linha >= rs_.recordCount()) {
        ui::messages().info(this, QStringLiteral("Não Possue item para Alteração!."));
        return;
    }
    auto campo = [this](const char* r) { return campos_[QString::fromUtf8(r)]; };
    if (campo("Pesq CPF/CNPJ:")->text().trimmed().isEmpty()) {
        recusa(this, campo("Pesq CPF/CNPJ:"), QStringLiteral("Entre com CPF OU Nº Cheque!."));
        return;
    }
    const QString textoValor = campo("A:Valor Cheque:")->text().trimmed();
    const auto valor = lerValor(textoValor);
    if (textoValor.isEmpty() || (valor && valor->sign() <= 0)) {
        recusa(this, campo("A:Valor Cheque:"), QStringLiteral("Entre com Valor do Cheque!."));
        return;
    }
    if (!valor) {
        recusa(this, campo("A:Valor Cheque:"), valorInvalido(QStringLiteral("Valor Cheque:")));
        return;
    }
    const QString textoCheque = campo("A:Nº Cheque:")->text().trimmed();
    const auto cheque = lerInteiro(textoCheque);
    if (!textoCheque.isEmpty() && !cheque) {
        recusa(this, campo("A:Nº Cheque:"), valorInvalido(QStringLiteral("Nº Cheque:")));
        return;
    }
    const auto deposito = lerData(campo("A:Data Deposito:")->text());
    if (!deposito) {
        recusa(this, campo("A:Data Deposito:"), dataInvalida(QStringLiteral("Data Deposito:")));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma Atualiza"))) return;
    AlteracaoCheque a;
    a.chave = rs_.value(linha, QStringLiteral("CODIGO_GERA")).toInt();
    if (cheque) a.numeroCheque = *cheque;
    a.quantidade = campo("A:Quant Parcela:")->text();
    a.valor = *valor;
    a.cpfCnpj = campo("A:CPF/CNPJ:")->text();
    a.usuario = ui::Session::atual().usuario;
    a.deposito = *deposito;
    a.documento = campo("A:Nº Doc")->text();
    a.obs = campo("A:Observação")->text();
    a.nomeBanco = campo("A:Nome do Banco")->text();
    a.banco = campo("A:Nº Banco/Cobrador")->text();
    a.conta = campo("A:Nº Conta:")->text();
    a.agencia = campo("A:Nº Agência:")->text();
    a.nota = campo("A:Nº Nota")->text();
    if (!ui::protegido(this, QStringLiteral("Erro na Exclusão."), [&] { alterarCheque(c_, a); })) return;
    recarregar();
}

void TForm_Cheque3::Exclui() {
    const ui::Session& s = ui::Session::atual();
    // Deletion needs both the session permission checked here and a confirmed phrase. The record
    // is then written off through baixarCheque with today's date and the session user, and the
    // list is reloaded.
    if (!s.permite(56) || !s.fraseConfirmada()) {
        ui::messages().info(this, QStringLiteral("Não autorizado para exclusão!."));
        return;
    }
    const int linha = grade_->linhaAtual();
    if (linha < 0 || linha >= rs_.recordCount()) {
        ui::messages().info(this, QStringLiteral("Não Possue item para exclusão!."));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma Exclusão"))) return;
    const int chave = rs_.value(linha, QStringLiteral("CODIGO_GERA")).toInt();
    if (!ui::protegido(this, QStringLiteral("Erro na Exclusão."),
                       [&] { baixarCheque(c_, chave, clock::today(), s.usuario); }))
        return;
    recarregar();
}

// The client search is opened for the Cheque destination. Only the error text depends on which tab
// is showing.
void TForm_Cheque3::PesquisaCliente() {
    if (paginas_->currentIndex() == 1) campos_[QStringLiteral("Pesq CPF/CNPJ:")]->setFocus();
    clients::pesquisarCliente(clients::Destino::Cheque, this,
                              paginas_->currentIndex() == 1
                                  ? QStringLiteral("Erro ao tentar exibir o formulário Duplicatas!!")
                                  : QStringLiteral("Erro ao tentar exibir o formulário pesquisa!!"));
}

// This is the only way to fill the read-only seller field. It stays unchanged when the search
// returns nothing.
void TForm_Cheque3::PesquisaVendedor() {
    if (const auto v = services::pesquisarVendedor(services::Solicitante::Cheque,
                                                   QStringLiteral("Erro ao tentar exibir Pesquisa Vendedor!!"), this))
        campos_[QStringLiteral("Nome do Vendedor")]->setText(v->USUARIO);
}

// F1–F3 call the handlers directly, and each handler checks its own button's state. Other keys
// keep the normal QDialog behaviour.
void TForm_Cheque3::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1: Inserir(); return;
    case Qt::Key_F2: Cancelar(); return;
    case Qt::Key_F3: Salvar(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

// Only Return and Enter presses are handled here. The sender's object name picks the next field or
// the action to run. Matched names consume the key by returning true, while fields not listed,
// such as "Nome /Razão:", fall through to QDialog.
bool TForm_Cheque3::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(objeto, evento);
    const QString nome = objeto->objectName();
    auto foco = [this](const char* r) { campos_[QString::fromUtf8(r)]->setFocus(); };
    if (nome == QStringLiteral("CPF/CNPJ:")) foco("Nº Banco/ Cobrador");
    else if (nome == QStringLiteral("Nº Banco/ Cobrador")) MostraBanco();
    else if (nome == QStringLiteral("Nome Banco:")) tipoCheque_->setFocus();
    else if (nome == QStringLiteral("Estado:")) tipoCheque_->setFocus();
    else if (nome == QStringLiteral("Tipo Cheque:")) foco("Observação:");
    else if (nome == QStringLiteral("Observação:")) foco("Número Agência:");
    else if (nome == QStringLiteral("Número Agência:")) foco("Número Conta:");
    else if (nome == QStringLiteral("Número Conta:")) foco("Número Cheque:");
    else if (nome == QStringLiteral("Número Cheque:")) foco("Data Emissao");
    else if (nome == QStringLiteral("Data Emissao")) foco("Conta Desde:");
    else if (nome == QStringLiteral("Conta Desde:")) foco("Valor Venda:");
    else if (nome == QStringLiteral("Valor Venda:")) foco("Nº Parcelas:");
    else if (nome == QStringLiteral("Nº Parcelas:")) CalculaParcela();
    else if (nome == QStringLiteral("Pesq CPF/CNPJ:")) Pesquisar();
    else if (nome == QStringLiteral("A:Nº Banco/Cobrador")) MostraBancoAlteracao();
    else return QDialog::eventFilter(objeto, evento);
    return true;
}

}  // namespace orvia::recebiveis
