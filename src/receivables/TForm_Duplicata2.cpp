/*
 * A dialog that records duplicatas and carnê instalments for a client and then lists, alters,
 * writes off and prints them. On the first tab, Inserir draws a new number and can prefill the
 * entry from nota_. CalculaParcela splits the total into equal instalments. Salvar validates the
 * entry with confere, asks pedirVencimento_ for each instalment's value and date, asks for
 * confirmation, and then hands everything to gravarDuplicata. The second and third tabs share rs_,
 * which Pesquisar and recarregar fill through listarDuplicatas; both grids report row changes to
 * mostraParcela, and Alterar, Exclui and the print actions act on the row chosen by chaveAtual.
 * Enter moves through the fields by way of eventFilter, and instancia() tracks the one live
 * dialog.
 */
#include "receivables/TForm_Duplicata2.h"

#include "clients/ClientSearchForm.h"
#include "core/Clock.h"
#include "core/Formats.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "invoices/saida/ImportacaoNota.h"
#include "receivables/RelatoriosRecebiveis.h"
#include "receivables/TForm_PBanco.h"
#include "receivables/TForm_Plano_R.h"
#include "receivables/ValorExtenso.h"
#include "services/Grade.h"
#include "services/Pesquisas.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvia::recebiveis {

namespace {

// These strings do two jobs: kNome is the object name and the key passed to ScreenHost::open, and
// each button text is both its object name and its key in botoes_. habilita, the handlers'
// isEnabled guards and every connect look buttons up by these exact texts, so renaming one changes
// the lookup key.
const QString kNome = QStringLiteral("TForm_Duplicata2");
const QString kInserir = QStringLiteral("Inserir F1");
const QString kCancelar = QStringLiteral("Cancelar F2");
const QString kSalvar = QStringLiteral("Salvar F3");

// A QPointer is reset by Qt when the dialog is destroyed, so aberta() returns null after the form
// closes rather than a dangling pointer; the constructor stores this here.
QPointer<TForm_Duplicata2>& instancia() {
    static QPointer<TForm_Duplicata2> p;
    return p;
}

// Auto-default and default are switched off so that pressing Enter in a field never clicks a
// button; Enter is routed by eventFilter instead.
QPushButton* novoBotao(const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(texto);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Returns an empty string for a negative row, an unknown column or a null value, which is how
// mostraParcela(-1) blanks every field. Decimals are shown as money from four decimal places,
// dates go through formatDate, and every other type comes back trimmed.
QString textoCampo(const db::RecordSet& rs, int linha, const char* campo) {
    if (linha < 0) return {};
    const QString nome = QString::fromLatin1(campo);
    const int f = rs.fieldIndex(nome);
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

TForm_Duplicata2* TForm_Duplicata2::aberta() { return instancia().data(); }

// The factory lambda captures nota and parent by reference, so it is only valid while this call is
// still running.
void TForm_Duplicata2::abrir(notas::DestinoNota* nota, QWidget* parent) {
    ui::ScreenHost::instance().open(
        kNome, [&] { return new TForm_Duplicata2(db::TDM::instance().conexao(), nota, parent); },
        QStringLiteral("Erro ao tentar exibir o formulário Duplicata!!"));
}

// The label is both the widget's objectName and its key in campos_. eventFilter dispatches Enter
// by objectName, so the two must stay equal; inserting a repeated label would replace the earlier
// map entry. A tamanho of 0 leaves Qt's default maximum length.
QLineEdit* TForm_Duplicata2::novoCampo(const QString& rotulo, QWidget* pai, int tamanho) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(rotulo);
    if (tamanho > 0) e->setMaxLength(tamanho);
    e->installEventFilter(this);
    campos_.insert(rotulo, e);
    return e;
}

// pedirVencimento_ starts as the TForm_Data due-date dialog. Salvar calls it once per instalment,
// so swapping it changes how instalment dates are collected.
TForm_Duplicata2::TForm_Duplicata2(db::Connection& conexao, notas::DestinoNota* nota, QWidget* parent)
    : QDialog(parent), c_(conexao), nota_(nota), pedirVencimento_(pedirVencimentoTForm_Data) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Lançamento e atualização de Duplicata/Carne"));
    instancia() = this;
    registrarRelatoriosRecebiveis();
    // Both the entry combo and the instalment combo offer this same list, and both are editable,
    // so free text is also accepted.
    const QStringList tipos{QStringLiteral("DP_Simples"), QStringLiteral("Desconto"), QStringLiteral("DP_Banc"),
                            QStringLiteral("Carteira"), QStringLiteral("Boleto")};

    paginas_ = new QTabWidget(this);
    // ---- "Lançamento" ----
    auto* lanc = new QWidget(paginas_);
    auto* g = new QGridLayout(lanc);
    struct C {
        const char* rotulo;
        int tamanho;
    };
    // Each entry takes one grid column, with its label in an even row and its field in the next
    // row: index i goes to row (i/4)*2, column i%4. The 16 entries fill rows 0–7, so "Boleto"
    // (i=15) sits at rows 6/7, column 3. The combo that follows (i=16) lands at rows 8/9, column
    // 0, leaving row 10 for the bank name and row 11 for the buttons.
    const C cs[] = {{"CPF/CNPJ:", 18},        {"Nome/Razão:", 50},     {"Nº Doc :", 9},
                    {"Plano Conta", 20},      {"Descrição do PLano", 50}, {"Valor Duplicata:", 20},
                    {"Nº Parcelas:", 3},      {"Valor Parcela/:", 20}, {"Observação:", 50},
                    {"Nº Banco/ Cobrador", 20}, {"Usuario/Vendedor", 20}, {"Data Emissao", 8},
                    {"Nº Nota", 20},          {"Data Vencimento", 10}, {"Maximo", 3},
                    {"Boleto", 50}};
    int i = 0;
    for (const C& c : cs) {
        const QString rotulo = QString::fromUtf8(c.rotulo);
        g->addWidget(new QLabel(rotulo, lanc), (i / 4) * 2, i % 4);
        g->addWidget(novoCampo(rotulo, lanc, c.tamanho), (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    tipo_ = new QComboBox(lanc);
    tipo_->setObjectName(QStringLiteral("Tipo Duplicata:"));
    tipo_->setEditable(true);
    tipo_->addItems(tipos);
    tipo_->setCurrentIndex(0);
    tipo_->installEventFilter(this);
    // An editable combo receives its keys through its internal line edit, so the filter goes on
    // both. eventFilter checks both objects.
    if (tipo_->lineEdit()) tipo_->lineEdit()->installEventFilter(this);
    g->addWidget(new QLabel(QStringLiteral("Tipo Duplicata:"), lanc), (i / 4) * 2, i % 4);
    g->addWidget(tipo_, (i / 4) * 2 + 1, i % 4);
    nomeBanco_ = new QLabel(lanc);
    nomeBanco_->setObjectName(QStringLiteral("NOM_BANCO"));
    g->addWidget(nomeBanco_, 10, 0, 1, 2);
    // These fields are filled only by code (Inserir, recebePlano, PesquisaVendedor), never by
    // typing.
    for (const char* r : {"Nº Doc :", "Usuario/Vendedor", "Data Vencimento", "Plano Conta", "Descrição do PLano"})
        campos_[QString::fromUtf8(r)]->setReadOnly(true);
    // The mask takes a two-digit year, which is why the opening date below is written as dd/MM/yy
    // and not with formatDate.
    campos_[QStringLiteral("Data Emissao")]->setInputMask(QStringLiteral("99/99/99;_"));
    ui::forcarMaiusculas(campos_[QStringLiteral("Nome/Razão:")]);
    auto* bl = new QHBoxLayout;
    for (const QString& t : {kInserir, kCancelar, kSalvar, QStringLiteral("Sair")}) {
        botoes_.insert(t, novoBotao(t, lanc));
        bl->addWidget(botoes_[t]);
    }
    // The lookup buttons take no focus, so clicking one leaves the cursor in the field being
    // filled.
    for (const char* t : {"Pesquisa Cliente", "Pesquisa Plano", "Pesquisa Banco", "Pesquisa Vendedor"}) {
        const QString texto = QString::fromUtf8(t);
        botoes_.insert(texto, novoBotao(texto, lanc));
        botoes_[texto]->setFocusPolicy(Qt::NoFocus);
        bl->addWidget(botoes_[texto]);
    }
    g->addLayout(bl, 11, 0, 1, 4);
    paginas_->addTab(lanc, QStringLiteral("Lançamento"));

    // ---- "Atualiza/Exclui Parcelas" ----
    auto* atual = new QWidget(paginas_);
    auto* ga = new QGridLayout(atual);
    int col = 0;
    // The four search fields are in the same order as the table in Pesquisar, which is indexed by
    // FiltroDuplicata.
    for (const char* r : {"Pesq CPF/CNPJ:", "Pesquisa Nº Doc", "Pesquisa Nº Nota", "Nº Banco"}) {
        const QString rotulo = QString::fromUtf8(r);
        ga->addWidget(new QLabel(rotulo, atual), 0, col);
        ga->addWidget(novoCampo(rotulo, atual, 20), 1, col++);
    }
    // Both grids view the same rs_, so one search fills the second and third tabs at once.
    grade_ = new services::Grade(&rs_, atual);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    const QList<QPair<QString, QString>> colunas{
        {QStringLiteral("DP_QUANT_PARCELA"), QStringLiteral("Nº Parcela")},
        {QStringLiteral("DP_CUPOM"), QStringLiteral("Nº Doc")},
        {QStringLiteral("DP_COD_BANCO"), QStringLiteral("Nº Banco/Cobrador")},
        {QStringLiteral("DP_DATA_VENCIMENTO"), QStringLiteral("Data Vencimento")},
        {QStringLiteral("DP_CPF_CNPJ_DP"), QStringLiteral("CPF/CNPJ")},
        {QStringLiteral("DP_TIPO_DUPLICATA"), QStringLiteral("Tipo Duplicata")},
        {QStringLiteral("DP_VALOR_PARCELA"), QStringLiteral("Valor Parcela(R$)")},
        {QStringLiteral("DP_HAVER"), QStringLiteral("Haver")},
        {QStringLiteral("DP_OBS"), QStringLiteral("Observação")},
        {QStringLiteral("DP_USUARIO"), QStringLiteral("Usuario")}};
    grade_->colunas(colunas);
    grade_->dinheiro(QStringLiteral("DP_VALOR_PARCELA"));
    grade_->dinheiro(QStringLiteral("DP_HAVER"));
    ga->addWidget(grade_, 2, 0, 1, 4);
    auto* gp = new QGridLayout;
    // The "P:" prefix keeps these keys apart from the first tab's labels (for example "CPF/CNPJ:"
    // versus "P:CPF/CNPJ:"); each label strips the prefix with mid(2). The 12 entries fill rows
    // 0–5, and the type combo takes rows 6/7.
    const C ps[] = {{"P:CPF/CNPJ:", 18},      {"P:Nome/Razão:", 50},  {"P:Data Vencimento:", 10},
                    {"P:Nº Cadastro :", 10},  {"P:Valor Parcela($)", 20}, {"P:Nº Doc", 20},
                    {"P:Nº Banco/Cobrador", 20}, {"P:Observação", 50}, {"P:Nº Nota", 20},
                    {"P:Boleto", 50},         {"P:Plano Conta", 20},  {"P:Descrição do PLano", 50}};
    i = 0;
    for (const C& c : ps) {
        const QString chave = QString::fromUtf8(c.rotulo);
        gp->addWidget(new QLabel(chave.mid(2), atual), (i / 4) * 2, i % 4);
        gp->addWidget(novoCampo(chave, atual, c.tamanho), (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    // This field shows DP_COD_DUPLICATA from the grid row, and this tab's due date uses a
    // four-digit year.
    campos_[QStringLiteral("P:Nº Cadastro :")]->setReadOnly(true);
    campos_[QStringLiteral("P:Data Vencimento:")]->setInputMask(QStringLiteral("99/99/9999;_"));
    // This combo gets no event filter, so Enter inside it is not routed by eventFilter.
    tipoParcela_ = new QComboBox(atual);
    tipoParcela_->setObjectName(QStringLiteral("P:Tipo Duplicata:"));
    tipoParcela_->setEditable(true);
    tipoParcela_->addItems(tipos);
    gp->addWidget(new QLabel(QStringLiteral("Tipo Duplicata:"), atual), 6, 0);
    gp->addWidget(tipoParcela_, 7, 0);
    nomeBancoParcela_ = new QLabel(atual);
    gp->addWidget(nomeBancoParcela_, 7, 1);
    ga->addLayout(gp, 3, 0, 1, 4);
    auto* ba = new QHBoxLayout;
    for (const char* t : {"Alterar", "Exclui", "Imprime Duplicata", "Consulta Cliente"}) {
        const QString texto = QString::fromUtf8(t);
        botoes_.insert(texto, novoBotao(texto, atual));
        ba->addWidget(botoes_[texto]);
    }
    ga->addLayout(ba, 4, 0, 1, 4);
    paginas_->addTab(atual, QStringLiteral("Atualiza/Exclui Parcelas"));

    // ---- "Gera Carnê/Parcelas" ----
    auto* carne = new QWidget(paginas_);
    auto* vc = new QVBoxLayout(carne);
    gradeCarne_ = new services::Grade(&rs_, carne);
    gradeCarne_->setObjectName(QStringLiteral("DBGrid2"));
    gradeCarne_->colunas(colunas);
    gradeCarne_->dinheiro(QStringLiteral("DP_VALOR_PARCELA"));
    vc->addWidget(gradeCarne_);
    auto* bc = new QHBoxLayout;
    for (const char* t : {"Imprime Carnê", "Boleto"}) {
        const QString texto = QString::fromUtf8(t);
        // Third-tab buttons are stored under a "C:" prefix while showing their plain text.
        botoes_.insert(QStringLiteral("C:") + texto, novoBotao(texto, carne));
        bc->addWidget(botoes_[QStringLiteral("C:") + texto]);
    }
    vc->addLayout(bc);
    paginas_->addTab(carne, QStringLiteral("Gera Carnê/Parcelas"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paginas_);
    resize(980, 620);

    connect(botoes_[kInserir], &QPushButton::clicked, this, &TForm_Duplicata2::Inserir);
    connect(botoes_[kCancelar], &QPushButton::clicked, this, &TForm_Duplicata2::Cancelar);
    connect(botoes_[kSalvar], &QPushButton::clicked, this, &TForm_Duplicata2::Salvar);
    connect(botoes_[QStringLiteral("Sair")], &QPushButton::clicked, this, &QDialog::reject);
    connect(botoes_[QStringLiteral("Pesquisa Cliente")], &QPushButton::clicked, this, &TForm_Duplicata2::PesquisaCliente);
    connect(botoes_[QStringLiteral("Pesquisa Plano")], &QPushButton::clicked, this, &TForm_Duplicata2::PesquisaPlano);
    connect(botoes_[QStringLiteral("Pesquisa Banco")], &QPushButton::clicked, this, &TForm_Duplicata2::PesquisaBanco);
    connect(botoes_[QStringLiteral("Pesquisa Vendedor")], &QPushButton::clicked, this,
            &TForm_Duplicata2::PesquisaVendedor);
    connect(botoes_[QStringLiteral("Alterar")], &QPushButton::clicked, this, &TForm_Duplicata2::Alterar);
    // The second tab's client search is a consultation only: it starts no entry.
    connect(botoes_[QStringLiteral("Consulta Cliente")], &QPushButton::clicked, this, [this] {
        clients::pesquisarCliente(clients::Destino::Duplicata, this,
                                  QStringLiteral("Erro ao tentar exibir o formulário Duplicata!!"));
    });
    connect(botoes_[QStringLiteral("Exclui")], &QPushButton::clicked, this, &TForm_Duplicata2::Exclui);
    connect(botoes_[QStringLiteral("Imprime Duplicata")], &QPushButton::clicked, this,
            &TForm_Duplicata2::ImprimeDuplicata);
    connect(botoes_[QStringLiteral("C:Imprime Carnê")], &QPushButton::clicked, this, &TForm_Duplicata2::ImprimeCarne);
    // A row change in either grid refills the "P:" fields from that row of rs_.
    connect(grade_, &services::Grade::linhaMudou, this, &TForm_Duplicata2::mostraParcela);
    connect(gradeCarne_, &services::Grade::linhaMudou, this, &TForm_Duplicata2::mostraParcela);
    // When the second tab opens, the CPF/CNPJ typed on the first tab is copied into the search
    // field, so Enter there lists that client's instalments.
    connect(paginas_, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina != 1) return;
        campos_[QStringLiteral("Pesq CPF/CNPJ:")]->setText(campos_[QStringLiteral("CPF/CNPJ:")]->text());
        campos_[QStringLiteral("Pesq CPF/CNPJ:")]->setFocus();
    });

    // State at opening.
    const QString hoje = fmt::formatDate(clock::today());
    campos_[QStringLiteral("Data Emissao")]->setText(clock::today().toString(QStringLiteral("dd/MM/yy")));
    campos_[QStringLiteral("Data Vencimento")]->setText(hoje);
    campos_[QStringLiteral("Maximo")]->setText(QStringLiteral("06"));
    habilita(false);
}

TForm_Duplicata2::~TForm_Duplicata2() = default;

// Inserir is enabled only while browsing, and Cancelar and Salvar only while an entry is open.
// Each handler checks its own button first, so F1–F3 follow the same state.
void TForm_Duplicata2::habilita(bool entrando) {
    botoes_[kInserir]->setEnabled(!entrando);
    botoes_[kCancelar]->setEnabled(entrando);
    botoes_[kSalvar]->setEnabled(entrando);
}

// The number, user and document are set inside protegido. The form switches to entry mode only if
// that block succeeds; otherwise it stays in browsing mode. Payment data from nota_, when present,
// prefills client, total and note number.
void TForm_Duplicata2::Inserir() {
    if (!botoes_[kInserir]->isEnabled()) return;
    paginas_->setCurrentIndex(0);
    const bool ok = ui::protegido(this, QStringLiteral("Erro na inserção."), [&] {
        const int numero = novoNumero(c_);
        campos_[QStringLiteral("Usuario/Vendedor")]->setText(ui::Session::atual().usuario);
        codigo_ = numero;
        campos_[QStringLiteral("Nº Doc :")]->setText(numeroDocumento(numero));
        if (nota_) {
            if (const auto d = nota_->dadosPagamento()) {
                campos_[QStringLiteral("CPF/CNPJ:")]->setText(d->cpfCnpj);
                campos_[QStringLiteral("Nome/Razão:")]->setText(d->nome);
                campos_[QStringLiteral("Valor Duplicata:")]->setText(fmt::formatMoney(d->total));
                campos_[QStringLiteral("Nº Nota")]->setText(QString::number(d->numero));
            }
        }
    });
    if (!ok) return;
    habilita(true);
    campos_[QStringLiteral("Nº Parcelas:")]->setFocus();
}

// Only the drawn number and the document field are cleared; the rest of the entry stays on screen
// for the next Inserir.
void TForm_Duplicata2::Cancelar() {
    if (!botoes_[kCancelar]->isEnabled()) return;
    // Nothing of an entry reaches the database before its one transaction: cancelling only drops the entry.
    codigo_ = 0;
    campos_[QStringLiteral("Nº Doc :")]->clear();
    habilita(false);
}

// The checks stop at the first failure, in this order: an unparsable count, a bad Maximo, a count
// above Maximo, an empty total, an empty count, a count below 1, an unparsable total. An empty
// count is still allowed past the first three checks, so with an empty total the user is asked for
// the total first. Example: total 100,00 over 3 instalments gives dividido(3, 2) = 33,33 in "Valor
// Parcela/:".
void TForm_Duplicata2::CalculaParcela() {
    QLineEdit* parcelas = campos_[QStringLiteral("Nº Parcelas:")];
    QLineEdit* maximo = campos_[QStringLiteral("Maximo")];
    QLineEdit* valor = campos_[QStringLiteral("Valor Duplicata:")];
    const QString textoN = parcelas->text().trimmed();
    const auto n = lerInteiro(textoN);
    if (!textoN.isEmpty() && !n) {
        recusa(this, parcelas, valorInvalido(QStringLiteral("Nº Parcelas:")));
        return;
    }
    const auto max = lerInteiro(maximo->text());
    if (!max) {
        recusa(this, maximo, valorInvalido(QStringLiteral("Maximo")));
        return;
    }
    if (n && *max < *n) {
        recusa(this, maximo, QStringLiteral("Nº Parcelas maior que o maximo permitido!."));
        return;
    }
    if (valor->text().trimmed().isEmpty()) {
        recusa(this, valor, QStringLiteral("Entre com o Valor total da compra!!"));
        return;
    }
    if (textoN.isEmpty()) {
        recusa(this, parcelas, QStringLiteral("Entre com o Nº de Parcelas!!"));
        return;
    }
    if (*n < 1) {
        recusa(this, parcelas, QStringLiteral("Entre com a quantidade de Duplicatas a parcelar !."));
        return;
    }
    const auto v = lerValor(valor->text());
    if (!v) {
        recusa(this, valor, valorInvalido(QStringLiteral("Valor Duplicata:")));
        return;
    }
    // Every instalment gets the same rounded value; the due-date dialog lets the user correct one.
    campos_[QStringLiteral("Valor Parcela/:")]->setText(fmt::formatMoney(v->dividido(Decimal::inteiro(*n), 2)) +
                                                        QLatin1Char(' '));
    tipo_->setFocus();
}

bool TForm_Duplicata2::confere(LancamentoDuplicata& l) {
    auto campo = [this](const char* r) { return campos_[QString::fromUtf8(r)]; };
    if (campo("Usuario/Vendedor")->text().trimmed().isEmpty())
        return recusa(this, campo("Usuario/Vendedor"), QStringLiteral("Entre com nome Vendedor !."));
    const QString textoValor = campo("Valor Duplicata:")->text().trimmed();
    if (textoValor.isEmpty()) return recusa(this, campo("Valor Duplicata:"), QStringLiteral("Entre com o Valor !."));
    const auto total = lerValor(textoValor);
    if (!total) return recusa(this, campo("Valor Duplicata:"), valorInvalido(QStringLiteral("Valor Duplicata:")));
    if (total->sign() <= 0) return recusa(this, campo("Valor Duplicata:"), QStringLiteral("Entre com o Valor !."));
    const QString textoN = campo("Nº Parcelas:")->text().trimmed();
    const QString mensagemN = QStringLiteral("Entre com a quantidade de Duplicatas a parcelar !.");
    if (textoN.isEmpty()) return recusa(this, campo("Nº Parcelas:"), mensagemN);
    const auto n = lerInteiro(textoN);
    if (!n) return recusa(this, campo("Nº Parcelas:"), valorInvalido(QStringLiteral("Nº Parcelas:")));
    if (*n < 1) return recusa(this, campo("Nº Parcelas:"), mensagemN);
    const QString textoParcela = campo("Valor Parcela/:")->text().trimmed();
    if (textoParcela.isEmpty())
        return recusa(this, campo("Nº Parcelas:"), QStringLiteral("Entre com o Valor da Parcela !."));
    const auto parcela = lerValor(textoParcela);
    if (!parcela) return recusa(this, campo("Nº Parcelas:"), valorInvalido(QStringLiteral("Valor Parcela/:")));
    if (parcela->sign() <= 0)
        return recusa(this, campo("Nº Parcelas:"), QStringLiteral("Valor da parcela \"0\" !."));
    if (campo("CPF/CNPJ:")->text().trimmed().isEmpty())
        return recusa(this, campo("CPF/CNPJ:"), QStringLiteral("Entre com codigo !."));
    const auto max = lerInteiro(campo("Maximo")->text());
    if (!max) return recusa(this, campo("Maximo"), valorInvalido(QStringLiteral("Maximo")));
    if (*max < *n) return recusa(this, campo("Maximo"), QStringLiteral("Nº Parcelas maior que o maximo permitido!."));
    const auto emissao = lerData(campo("Data Emissao")->text());
    if (!emissao) return recusa(this, campo("Data Emissao"), dataInvalida(QStringLiteral("Data Emissao")));

    l.codigo = codigo_;
    l.documento = campo("Nº Doc :")->text().trimmed();
    l.cpfCnpj = campo("CPF/CNPJ:")->text().trimmed();
    l.nome = campo("Nome/Razão:")->text().trimmed();
    l.valorTotal = *total;
    l.textoParcelas = textoN;
    l.tipo = tipo_->currentText().trimmed();
    l.obs = campo("Observação:")->text().trimmed();
    l.banco = campo("Nº Banco/ Cobrador")->text().trimmed();
    l.vendedor = campo("Usuario/Vendedor")->text().trimmed();
    l.loja = ui::Session::atual().loja;
    l.nota = campo("Nº Nota")->text().trimmed();
    l.emissao = *emissao;
    l.contaCodigo = campo("Plano Conta")->text().trimmed();
    l.contaDescricao = campo("Descrição do PLano")->text().trimmed();
    l.parcelas.clear();
    return true;
}

// A refusal from confere returns before Fim exists and leaves the entry open. From Fim on, every
// return, including a refused instalment or a "no" at the confirmation, runs habilita(false) and
// ends entry mode.
void TForm_Duplicata2::Salvar() {
    if (!botoes_[kSalvar]->isEnabled()) return;
    LancamentoDuplicata l;
    if (!confere(l)) return;
    botoes_[kInserir]->setEnabled(false);
    botoes_[kCancelar]->setEnabled(false);
    botoes_[kSalvar]->setEnabled(false);
    struct Fim {
        TForm_Duplicata2* t;
        ~Fim() { t->habilita(false); }
    } fim{this};

    // The due dates first, with no transaction open while a dialog waits.
    const int n = *lerInteiro(l.textoParcelas);
    QLineEdit* valorParcela = campos_[QStringLiteral("Valor Parcela/:")];
    QLineEdit* vencimento = campos_[QStringLiteral("Data Vencimento")];
    QLineEdit* boleto = campos_[QStringLiteral("Boleto")];
    // Each dialog opens with the current "Valor Parcela/:" text, and a confirmed answer writes
    // value, date and boleto back into the fields. Later instalments therefore start from the last
    // answer: if instalment 1 is changed from 33,33 to 33,34, instalment 2 opens with 33,34.
    for (int i = 1; i <= n; ++i) {
        const Decimal atual = lerValor(valorParcela->text()).value_or(Decimal());
        const RespostaVencimento r = pedirVencimento_(this, i, atual, true);
        if (r.cancelouTudo) {
            ui::messages().info(this, QStringLiteral("Venda Cancelada ."));
            return;
        }
        if (r.confirmado) {
            valorParcela->setText(fmt::formatMoney(r.valor));
            vencimento->setText(fmt::formatDate(r.data));
            if (!r.boleto.isEmpty()) boleto->setText(r.boleto);
        }
        // A dialog closed without confirming leaves the previous value and date, and the instalment takes them.
        const auto valor = lerValor(valorParcela->text());
        const auto data = lerData(vencimento->text());
        if (!valor || valor->sign() <= 0) {
            recusa(this, valorParcela, valorInvalido(QStringLiteral("Valor Parcela/:")));
            return;
        }
        if (!data) {
            recusa(this, vencimento, dataInvalida(QStringLiteral("Data Vencimento")));
            return;
        }
        // An empty boleto from the dialog leaves the field untouched, so the instalment takes the
        // previous boleto text.
        l.parcelas << ParcelaLancada{*valor, *data, boleto->text().trimmed()};
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma este Lançamento"))) {
        ui::messages().info(this, QStringLiteral("Venda Cancelada ."));
        return;
    }
    // PagamentoJaDefinido is caught inside the lambda, so protegido reports success; jaDefinido is
    // checked first so that case gets its own message. Any other exception makes protegido show
    // its message and return false.
    bool jaDefinido = false;
    const bool ok = ui::protegido(this, QStringLiteral("Erro ao gerar lista de Duplicatas!!"), [&] {
        try {
            gravarDuplicata(c_, l, nota_, antes_);
        } catch (const PagamentoJaDefinido&) {
            jaDefinido = true;
        }
    });
    if (jaDefinido) {
        ui::messages().info(this, textoPagamentoJaDefinido());
        return;
    }
    if (!ok) return;
    // After a successful save only the number is reset; the typed fields stay as they were.
    codigo_ = 0;
    ui::messages().info(this, QStringLiteral("Lançamento efetuado com sucesso!!"));
}

// If the lookup throws, nomeBanco_ keeps its old text, and that old text is still copied to the
// instalment label. Focus then moves on to "Nº Nota", following the Enter chain.
void TForm_Duplicata2::MostraBanco() {
    ui::protegido(this, [&] { nomeBanco_->setText(nomeBanco(c_, campos_[QStringLiteral("Nº Banco/ Cobrador")]->text())); });
    nomeBancoParcela_->setText(nomeBanco_->text());
    campos_[QStringLiteral("Nº Nota")]->setFocus();
}

// Mirrors MostraBanco for the instalment tab and copies the result back into the entry tab's
// label.
void TForm_Duplicata2::MostraBancoParcela() {
    ui::protegido(this, [&] {
        nomeBancoParcela_->setText(nomeBanco(c_, campos_[QStringLiteral("P:Nº Banco/Cobrador")]->text()));
    });
    nomeBanco_->setText(nomeBancoParcela_->text());
}

// The enum value is used directly as an index into fs, so FiltroDuplicata's order must match this
// table (CpfCnpj, Documento, Nota, Banco). An empty result clears the "P:" fields. A search by any
// filter other than CPF copies the first row's CPF/CNPJ into the search field, which lets
// recarregar reload that client after Alterar or Exclui.
void TForm_Duplicata2::Pesquisar(FiltroDuplicata filtro) {
    struct F {
        const char* campo;
        const char* vazio;
    };
    const F fs[] = {{"Pesq CPF/CNPJ:", "Entre com CPF_CNPJ"},
                    {"Pesquisa Nº Doc", "Entre com CPF_CNPJ"},
                    {"Pesquisa Nº Nota", "Entre com Nº Nota"},
                    {"Nº Banco", "Entre com Nº Banco"}};
    const F& f = fs[static_cast<int>(filtro)];
    QLineEdit* campo = campos_[QString::fromUtf8(f.campo)];
    if (campo->text().trimmed().isEmpty()) {
        recusa(this, campo, QString::fromUtf8(f.vazio));
        return;
    }
    const bool ok = ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
        grade_->semOrdem();
        gradeCarne_->semOrdem();
        listarDuplicatas(c_, rs_, filtro, campo->text());
    });
    if (!ok) return;
    if (rs_.isEmpty()) {
        recusa(this, campo, QStringLiteral("Nenhum registro foi encontrado"));
        mostraParcela(-1);
        return;
    }
    if (filtro != FiltroDuplicata::CpfCnpj)
        campos_[QStringLiteral("Pesq CPF/CNPJ:")]->setText(textoCampo(rs_, 0, "DP_CPF_CNPJ_DP"));
    grade_->irPara(0);
    mostraParcela(0);
}

// Reloads by the CPF/CNPJ in the search field and does nothing when it is empty. The result of
// protegido is ignored here, so after an error rs_ is shown in whatever state listarDuplicatas
// left it.
void TForm_Duplicata2::recarregar() {
    const QString cpf = campos_[QStringLiteral("Pesq CPF/CNPJ:")]->text();
    if (cpf.trimmed().isEmpty()) return;
    ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
        grade_->semOrdem();
        gradeCarne_->semOrdem();
        listarDuplicatas(c_, rs_, FiltroDuplicata::CpfCnpj, cpf);
    });
    mostraParcela(rs_.isEmpty() ? -1 : 0);
    if (!rs_.isEmpty()) grade_->irPara(0);
}

// A row past the end is treated as -1, which blanks every field. Example: with 2 rows, linha 5
// becomes -1.
void TForm_Duplicata2::mostraParcela(int linha) {
    if (linha >= rs_.recordCount()) linha = -1;
    auto por = [&](const char* chave, const char* coluna) {
        campos_[QString::fromUtf8(chave)]->setText(textoCampo(rs_, linha, coluna));
    };
    por("P:CPF/CNPJ:", "DP_CPF_CNPJ_DP");
    por("P:Nome/Razão:", "NOME");
    por("P:Data Vencimento:", "DP_DATA_VENCIMENTO");
    por("P:Nº Cadastro :", "DP_COD_DUPLICATA");
    por("P:Valor Parcela($)", "DP_VALOR_PARCELA");
    por("P:Nº Doc", "DP_CUPOM");
    por("P:Nº Banco/Cobrador", "DP_COD_BANCO");
    por("P:Observação", "DP_OBS");
    por("P:Nº Nota", "DP_N_NOTA");
    por("P:Boleto", "DP_NOSSO_NUMERO");
    por("P:Plano Conta", "DP_CODIGO_CONTA_P");
    por("P:Descrição do PLano", "DP_DESC_CONTA_P");
    tipoParcela_->setEditText(textoCampo(rs_, linha, "DP_TIPO_DUPLICATA"));
}

// Takes the row from the grid of the visible tab: the carnê grid on tab 2, the first grid
// otherwise. It returns a row index, not a database key, and -1 when there is no valid row.
// Callers read the key from DP_COD_PARCELA_DP of that row.
int TForm_Duplicata2::chaveAtual() const {
    const int linha = paginas_->currentIndex() == 2 ? gradeCarne_->linhaAtual() : grade_->linhaAtual();
    if (linha < 0 || linha >= rs_.recordCount()) return -1;
    return linha;
}

// This only informs the user. tem starts as true, so a failed query shows protegido's error and
// never "not found".
void TForm_Duplicata2::ConfereCpfParcela() {
    QLineEdit* campo = campos_[QStringLiteral("P:CPF/CNPJ:")];
    if (campo->text().trimmed().isEmpty()) {
        recusa(this, campo, QStringLiteral("Entre com CPF_CNPJ"));
        return;
    }
    bool tem = true;
    if (!ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] { tem = temDuplicatas(c_, campo->text()); }))
        return;
    if (!tem) ui::messages().info(this, QStringLiteral("Nenhum registro foi encontrado"));
}

// Value must be above zero and the date must parse before the confirmation is asked. The change is
// keyed by DP_COD_PARCELA_DP of the current row. The text fields are sent untrimmed, and the list
// is reloaded after a successful call.
void TForm_Duplicata2::Alterar() {
    const int linha = chaveAtual();
    if (linha < 0) {
        ui::messages().info(this, QStringLiteral("Não Possue item para alteração/exclusão!."));
        return;
    }
    auto campo = [this](const char* r) { return campos_[QString::fromUtf8(r)]; };
    const auto valor = lerValor(campo("P:Valor Parcela($)")->text());
    if (!valor || valor->sign() <= 0) {
        recusa(this, campo("P:Valor Parcela($)"), valorInvalido(QStringLiteral("Valor Parcela($)")));
        return;
    }
    const auto vencimento = lerData(campo("P:Data Vencimento:")->text());
    if (!vencimento) {
        recusa(this, campo("P:Data Vencimento:"), dataInvalida(QStringLiteral("Data Vencimento:")));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma Alteração"))) return;
    AlteracaoDuplicata a;
    a.chave = rs_.value(linha, QStringLiteral("DP_COD_PARCELA_DP")).toInt();
    a.valor = *valor;
    a.tipo = tipoParcela_->currentText();
    a.vencimento = *vencimento;
    a.documento = campo("P:Nº Doc")->text();
    a.obs = campo("P:Observação")->text();
    a.banco = campo("P:Nº Banco/Cobrador")->text();
    a.nota = campo("P:Nº Nota")->text();
    a.boleto = campo("P:Boleto")->text();
    a.contaCodigo = campo("P:Plano Conta")->text();
    a.contaDescricao = campo("P:Descrição do PLano")->text();
    if (!ui::protegido(this, QStringLiteral("Erro na Exclusão."), [&] { alterarDuplicata(c_, a); })) return;
    recarregar();
}

// Both s.permite(57) and a confirmed phrase are required before any row is looked at. The current
// row's key, today's date and the session user go to baixarDuplicata, and the list is then
// reloaded.
void TForm_Duplicata2::Exclui() {
    const ui::Session& s = ui::Session::atual();
    if (!s.permite(57) || !s.fraseConfirmada()) {
        ui::messages().info(this, QStringLiteral("Não autorizado para exclusão!."));
        return;
    }
    const int linha = chaveAtual();
    if (linha < 0) {
        ui::messages().info(this, QStringLiteral("Não Possue item para exclusão!."));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma Exclusão"))) return;
    const int chave = rs_.value(linha, QStringLiteral("DP_COD_PARCELA_DP")).toInt();
    if (!ui::protegido(this, QStringLiteral("Erro na Exclusão."),
                       [&] { baixarDuplicata(c_, chave, clock::today(), s.usuario); }))
        return;
    recarregar();
}

// A selected row and a non-empty "P:CPF/CNPJ:" are both required.
void TForm_Duplicata2::ImprimeDuplicata() {
    const int linha = chaveAtual();
    if (linha < 0 || campos_[QStringLiteral("P:CPF/CNPJ:")]->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhuma duplicata foi selecionada!."));
        return;
    }
    // Only the current instalment: its value is the one written out in words.
    db::RecordSet uma(rs_.fields());
    uma.appendRow(rs_.rowValues(linha));
    const QString ext = Valor_Por_Extenso(rs_.value(linha, QStringLiteral("DP_VALOR_PARCELA")).toDecimal(4), this);
    print::gerarRelatorio(kRelatorioDuplicata(), uma, {{QStringLiteral("ext"), ext}}, saida_, this, pdf_);
}

// A row must be selected, but the whole of rs_ is printed, not only that row.
void TForm_Duplicata2::ImprimeCarne() {
    if (chaveAtual() < 0) {
        ui::messages().info(this, QStringLiteral("Nenhuma duplicata/Carnê foi selecionada!."));
        return;
    }
    print::gerarRelatorio(kRelatorioCarne(), rs_, {}, saida_, this, pdf_);
}

// If no entry is open, one is started first, so the chosen client lands in an entry that can be
// saved.
void TForm_Duplicata2::PesquisaCliente() {
    if (botoes_[kInserir]->isEnabled()) Inserir();
    clients::pesquisarCliente(clients::Destino::Duplicata, this,
                              QStringLiteral("Erro ao tentar exibir o formulário Duplicata!!"));
}

void TForm_Duplicata2::PesquisaPlano() {
    if (botoes_[kInserir]->isEnabled()) Inserir();
    TForm_Plano_R::abrir(this, QStringLiteral("Erro ao tentar exibir Plano!!"));
}

void TForm_Duplicata2::PesquisaBanco() { TForm_PBanco::abrir(this); }

// The field changes only when the search returns a seller.
void TForm_Duplicata2::PesquisaVendedor() {
    if (const auto v = services::pesquisarVendedor(services::Solicitante::Duplicata,
                                                   QStringLiteral("Erro ao tentar exibir Pesquisa Vendedor!!"), this))
        campos_[QStringLiteral("Usuario/Vendedor")]->setText(v->USUARIO);
}

// A null string leaves its field unchanged, but an empty non-null string clears it.
void TForm_Duplicata2::recebePlano(const QString& codigo, const QString& descricao) {
    if (!codigo.isNull()) campos_[QStringLiteral("Plano Conta")]->setText(codigo.trimmed());
    if (!descricao.isNull()) campos_[QStringLiteral("Descrição do PLano")]->setText(descricao.trimmed());
    campos_[QStringLiteral("CPF/CNPJ:")]->setFocus();
}

// Focus ends in the bank field, so the next Enter runs MostraBanco and shows the bank's name.
void TForm_Duplicata2::recebeBanco(const QString& codigo) {
    paginas_->setCurrentIndex(0);
    campos_[QStringLiteral("Nº Banco/ Cobrador")]->setText(codigo.trimmed());
    campos_[QStringLiteral("Nº Banco/ Cobrador")]->setFocus();
}

void TForm_Duplicata2::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1: Inserir(); return;
    case Qt::Key_F2: Cancelar(); return;
    case Qt::Key_F3: Salvar(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

// Only Return and Enter key presses are handled here; everything else, and any field not listed,
// falls through to QDialog. The chain runs CPF/CNPJ, then total, then count (which runs
// CalculaParcela and focuses tipo_), then the combo, then Observação, then bank (MostraBanco
// focuses Nº Nota), then Boleto. On the second tab Enter starts the matching search.
bool TForm_Duplicata2::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(objeto, evento);
    const QString nome = objeto->objectName();
    auto foco = [this](const char* r) { campos_[QString::fromUtf8(r)]->setFocus(); };
    if (objeto == tipo_ || objeto == tipo_->lineEdit()) {
        foco("Observação:");
        return true;
    }
    if (nome == QStringLiteral("CPF/CNPJ:")) foco("Valor Duplicata:");
    else if (nome == QStringLiteral("Valor Duplicata:")) foco("Nº Parcelas:");
    else if (nome == QStringLiteral("Nº Parcelas:")) CalculaParcela();
    else if (nome == QStringLiteral("Observação:")) foco("Nº Banco/ Cobrador");
    else if (nome == QStringLiteral("Nº Banco/ Cobrador")) MostraBanco();
    else if (nome == QStringLiteral("Nº Nota")) foco("Boleto");
    else if (nome == QStringLiteral("Pesq CPF/CNPJ:")) Pesquisar(FiltroDuplicata::CpfCnpj);
    else if (nome == QStringLiteral("Pesquisa Nº Doc")) Pesquisar(FiltroDuplicata::Documento);
    else if (nome == QStringLiteral("Pesquisa Nº Nota")) Pesquisar(FiltroDuplicata::Nota);
    else if (nome == QStringLiteral("Nº Banco")) Pesquisar(FiltroDuplicata::Banco);
    else if (nome == QStringLiteral("P:CPF/CNPJ:")) ConfereCpfParcela();
    else if (nome == QStringLiteral("P:Nº Banco/Cobrador")) MostraBancoParcela();
    else return QDialog::eventFilter(objeto, evento);
    // Returning true consumes the key, so QDialog never sees an Enter that was handled here.
    return true;
}

}  // namespace orvia::recebiveis
