/*
 * Runs the CFOP table dialog around one record set, filled from CFOP at construction, that feeds
 * both the grid and the two detail fields. Novo and Alterar put the set into insert or edit state,
 * and Desabilita locks navigation, search and grid until Salvar or Cancelar calls Habilita. Salvar
 * and Excluir first change the set, then write its pending change through gravar inside a
 * transaction. Both searches reload the same set with a bound filter. Choosing a row in browse
 * state hands its code and description to the receiving invoice and closes the dialog once the
 * invoice accepts them.
 */
#include "invoices/TForm_CFOPS.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Provider.h"
#include "invoices/ReceptorNota.h"
#include "services/Grade.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::notas {

namespace {

// Both searches append a where clause and an order by to this text, so it must not carry either of
// its own.
const QString kSelect = QStringLiteral("select CF_CODIGO_TRIB, CF_DESCRICAO from CFOP");
// Also passed to Provider as the key column list used when the pending change is written.
const QString kCodigo = QStringLiteral("CF_CODIGO_TRIB");
const QString kDescricao = QStringLiteral("CF_DESCRICAO");

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);  // Enter belongs to the fields and the grid
    return b;
}

// Writes the record set's pending change to CFOP in one transaction; the scope rolls back on any failure.
void gravar(db::Connection& conexao, db::RecordSet& rs) {
    // Created before applyUpdates so that a throw from it, or the DbError below, skips commit.
    db::Transaction t(conexao);
    const db::ApplyResult r = db::Provider(conexao, QStringLiteral("CFOP"), {kCodigo}).applyUpdates(rs);
    // Only the first failure's message is reported.
    if (!r.ok()) throw db::DbError(r.failures.first().message);
    t.commit();
}

}  // namespace

TForm_CFOPS::TForm_CFOPS(db::Connection& conexao, ReceptorCfop* nota, QWidget* parent)
    : QDialog(parent), conexao_(conexao), nota_(nota) {
    setObjectName(QStringLiteral("TForm_CFOPS"));
    setWindowTitle(QStringLiteral("CFOPS"));

    auto campo = [this](const QString& nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMaxLength(tamanho);
        return e;
    };
    codigo_ = campo(QStringLiteral("DBE_CF_CODIGO_TRIB"), 6);
    descricao_ = campo(QStringLiteral("DBE_CF_DESCRICAO"), 100);
    // Salvar also uppercases the description before storing it.
    ui::forcarMaiusculas(descricao_);
    pesqCodigo_ = campo(QStringLiteral("E_Codigo"), 6);
    pesqDescricao_ = campo(QStringLiteral("E_Descricao"), 100);
    ui::forcarMaiusculas(pesqDescricao_);
    // Enter moves focus between the two record fields; buttons have autoDefault off, so Enter does
    // not trigger one.
    connect(codigo_, &QLineEdit::returnPressed, descricao_, [this] { descricao_->setFocus(); });
    connect(descricao_, &QLineEdit::returnPressed, codigo_, [this] { codigo_->setFocus(); });
    connect(pesqCodigo_, &QLineEdit::returnPressed, this, &TForm_CFOPS::PesquisarCodigo);
    connect(pesqDescricao_, &QLineEdit::returnPressed, this, &TForm_CFOPS::PesquisarDescricao);

    novo_ = botao(QStringLiteral("SpNovo"), QStringLiteral("Novo"), this);
    alterar_ = botao(QStringLiteral("SpAlterar"), QStringLiteral("Alterar"), this);
    cancelar_ = botao(QStringLiteral("SpCancelar"), QStringLiteral("Cancelar"), this);
    salvar_ = botao(QStringLiteral("SpSalvar"), QStringLiteral("Salvar"), this);
    excluir_ = botao(QStringLiteral("SpExcluir"), QStringLiteral("Excluir"), this);
    sair_ = botao(QStringLiteral("SpSair"), QStringLiteral("Sair"), this);
    auto* primeiro = botao(QStringLiteral("SpPrimeiro"), QStringLiteral("|<"), this);
    auto* anterior = botao(QStringLiteral("SpAnterior"), QStringLiteral("<"), this);
    auto* proximo = botao(QStringLiteral("SpProximo"), QStringLiteral(">"), this);
    auto* ultimo = botao(QStringLiteral("SpUltimo"), QStringLiteral(">|"), this);
    navegacao_ = {primeiro, anterior, proximo, ultimo};
    // At this point these are the ten command and navigation buttons; the filter makes Enter on a
    // focused button click it (see eventFilter).
    for (QPushButton* b : findChildren<QPushButton*>()) b->installEventFilter(this);
    connect(novo_, &QPushButton::clicked, this, &TForm_CFOPS::Novo);
    connect(alterar_, &QPushButton::clicked, this, &TForm_CFOPS::Alterar);
    connect(cancelar_, &QPushButton::clicked, this, &TForm_CFOPS::Cancelar);
    connect(salvar_, &QPushButton::clicked, this, &TForm_CFOPS::Salvar);
    connect(excluir_, &QPushButton::clicked, this, &TForm_CFOPS::Excluir);
    connect(sair_, &QPushButton::clicked, this, &QDialog::reject);
    // Turns a RecordSet step (first, prior, next, last) into a slot that moves the cursor, then
    // syncs the grid selection and the detail fields.
    auto mover = [this](void (db::RecordSet::*passo)()) {
        return [this, passo] {
            (rs_.*passo)();
            irParaAtual();
        };
    };
    connect(primeiro, &QPushButton::clicked, this, mover(&db::RecordSet::first));
    connect(anterior, &QPushButton::clicked, this, mover(&db::RecordSet::prior));
    connect(proximo, &QPushButton::clicked, this, mover(&db::RecordSet::next));
    connect(ultimo, &QPushButton::clicked, this, mover(&db::RecordSet::last));

    grade_ = new services::Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{kCodigo, QStringLiteral("CFOP")}, {kDescricao, QStringLiteral("Descrição")}});
    grade_->installEventFilter(this);
    connect(grade_, &services::Grade::escolhido, this, &TForm_CFOPS::Escolher);
    connect(grade_, &services::Grade::linhaMudou, this, [this](int linha) {
        // Grid row changes move the cursor only in browse state, and a negative row (no selection)
        // is ignored.
        if (rs_.state() != db::EditState::Browse || linha < 0) return;
        rs_.setCurrentRow(linha);
        mostrarRegistro();
    });

    auto* titulo = new QLabel(QStringLiteral("Tabela de CFOPS"), this);
    titulo->setObjectName(QStringLiteral("LbTitulo"));
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("CFOP:"), this), 0, 0);
    campos->addWidget(codigo_, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    campos->addWidget(descricao_, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Codigo CFOP F1:"), this), 2, 0);
    campos->addWidget(pesqCodigo_, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descrição F2:"), this), 2, 2);
    campos->addWidget(pesqDescricao_, 2, 3);
    auto* comandos = new QHBoxLayout;
    for (QPushButton* b : {novo_, alterar_, cancelar_, salvar_, excluir_}) comandos->addWidget(b);
    comandos->addStretch();
    for (QPushButton* b : navegacao_) comandos->addWidget(b);
    comandos->addWidget(sair_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(campos);
    layout->addLayout(comandos);
    layout->addWidget(grade_, 1);
    resize(720, 460);

    // Habilita must run after the load to set browse mode; irParaAtual then selects the set's
    // current row and shows it.
    conexao_.queryInto(rs_, kSelect);
    Habilita();
    irParaAtual();
}

// Browse mode: navigation, commands, search and grid are on, Salvar and Cancelar are off, and the
// record fields are read-only so they only display the current row.
void TForm_CFOPS::Habilita() {
    for (QPushButton* b : navegacao_) b->setEnabled(true);
    for (QPushButton* b : {novo_, alterar_, excluir_}) b->setEnabled(true);
    salvar_->setEnabled(false);
    cancelar_->setEnabled(false);
    for (QLineEdit* e : {pesqCodigo_, pesqDescricao_}) e->setEnabled(true);
    grade_->setEnabled(true);
    for (QLineEdit* e : {codigo_, descricao_}) e->setReadOnly(true);
}

// Insert or edit mode, the mirror of Habilita: only Salvar and Cancelar stay usable and the record
// fields become editable.
void TForm_CFOPS::Desabilita() {
    for (QPushButton* b : navegacao_) b->setEnabled(false);
    for (QPushButton* b : {novo_, alterar_, excluir_}) b->setEnabled(false);
    salvar_->setEnabled(true);
    cancelar_->setEnabled(true);
    // A search now would reload the grid over the pending row.
    for (QLineEdit* e : {pesqCodigo_, pesqDescricao_}) e->setEnabled(false);
    grade_->setEnabled(false);
    for (QLineEdit* e : {codigo_, descricao_}) e->setReadOnly(false);
}

void TForm_CFOPS::mostrarRegistro() {
    // Blank fields only in browse state with no current row; otherwise values are trimmed, so a
    // padded "5102  " shows as "5102".
    const bool vazio = rs_.state() == db::EditState::Browse && rs_.currentRow() < 0;
    codigo_->setText(vazio ? QString() : rs_.fieldValue(kCodigo).toString().trimmed());
    descricao_->setText(vazio ? QString() : rs_.fieldValue(kDescricao).toString().trimmed());
}

// Keeps the grid selection and the detail fields on the set's current row; cursor moves, reloads,
// save, delete and cancel all end here.
void TForm_CFOPS::irParaAtual() {
    grade_->irPara(rs_.currentRow());
    mostrarRegistro();
}

// Nothing reaches the database here: append only puts the set in insert state, and mostrarRegistro
// shows the new row's values.
void TForm_CFOPS::Novo() {
    if (!rs_.append()) {
        ui::messages().error(this, QStringLiteral("Erro na inserção."));
        return;
    }
    Desabilita();
    mostrarRegistro();
    codigo_->setFocus();
}

void TForm_CFOPS::Alterar() {
    // With no current row (empty list), edit is not tried; both cases show the same error.
    if (rs_.currentRow() < 0 || !rs_.edit()) {
        ui::messages().error(this, QStringLiteral("Erro na Alteração."));
        return;
    }
    Desabilita();
    codigo_->setFocus();
}

void TForm_CFOPS::Cancelar() {
    try {
        // cancel leaves insert or edit state; cancelChanges then drops changes posted to the set
        // but not yet written by gravar.
        rs_.cancel();
        if (rs_.hasChanges()) rs_.cancelChanges();
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro na Cancelamento."));
        return;
    }
    Habilita();
    irParaAtual();
}

void TForm_CFOPS::Salvar() {
    // State and texts are captured before protegido so the failure path below can rebuild the row
    // from them.
    const db::EditState estado = rs_.state();
    const QString codigo = codigo_->text().trimmed();
    const QString descricao = descricao_->text().trimmed().toUpper();
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Gravação."), [&] {
        // In browse state nothing is posted; only changes already pending in the set are written.
        if (estado != db::EditState::Browse) {
            // Empty texts are stored as null values, not empty strings.
            rs_.setFieldValue(kCodigo, codigo.isEmpty() ? db::Value() : db::Value(codigo));
            rs_.setFieldValue(kDescricao, descricao.isEmpty() ? db::Value() : db::Value(descricao));
            if (!rs_.post()) throw db::DbError(rs_.lastError());
        }
        gravar(conexao_, rs_);
    });
    if (!ok) {
        // Back to the row as the user left it, so it can be corrected and saved again or cancelled.
        if (estado != db::EditState::Browse && rs_.state() == db::EditState::Browse) {
            rs_.cancelChanges();
            if (estado == db::EditState::Insert ? rs_.append() : rs_.edit()) {
                rs_.setFieldValue(kCodigo, codigo.isEmpty() ? db::Value() : db::Value(codigo));
                rs_.setFieldValue(kDescricao, descricao.isEmpty() ? db::Value() : db::Value(descricao));
            }
            codigo_->setText(codigo);
            descricao_->setText(descricao);
        }
        // The controls stay as Desabilita left them, so the user can Salvar again or Cancelar.
        return;
    }
    Habilita();
    irParaAtual();
}

void TForm_CFOPS::Excluir() {
    if (rs_.currentRow() < 0) return;
    // Desabilita followed by this narrowing leaves every command, search, the grid and both edit
    // fields unusable while the question is open.
    Desabilita();
    salvar_->setEnabled(false);
    cancelar_->setEnabled(false);
    for (QLineEdit* e : {codigo_, descricao_}) e->setReadOnly(true);
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        // A refusal restores browse mode without touching the set or the grid.
        Habilita();
        return;
    }
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Exclusão."), [&] {
        // deleteCurrent removes the row from the set only; gravar then writes the delete.
        if (!rs_.deleteCurrent()) throw db::DbError(rs_.lastError());
        gravar(conexao_, rs_);
    });
    if (!ok && rs_.hasChanges()) rs_.cancelChanges();  // the row is still in the database: show it again
    Habilita();
    irParaAtual();
}

// Shared by both searches: filtro is a where clause using the :TEXTO parameter, and results always
// come ordered by description.
void TForm_CFOPS::pesquisar(QLineEdit* campo, const QString& filtro) {
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a Descrição"));
        campo->setFocus();
        return;
    }
    // The typed text is a bound value: quotes and apostrophes are searched for, never run.
    const bool ok = ui::protegido(this, [&] {
        grade_->semOrdem();
        conexao_.queryInto(rs_, kSelect + filtro + QStringLiteral(" order by CF_DESCRICAO asc"),
                           {{QStringLiteral("TEXTO"), texto}});
        irParaAtual();
    });
    // On a query failure protegido has already shown the error, so no "not found" message follows.
    if (!ok) return;
    // An empty result has already cleared the grid and the fields through irParaAtual; the message
    // quotes the field untrimmed, as typed.
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + campo->text());
    }
    campo->setFocus();
}

void TForm_CFOPS::PesquisarCodigo() {
    // Exact match: "5102" finds only that code.
    pesquisar(pesqCodigo_, QStringLiteral(" where CF_CODIGO_TRIB = :TEXTO"));
}

void TForm_CFOPS::PesquisarDescricao() {
    // containing matches the text anywhere in the description, so "VENDA" finds every description
    // that includes it.
    pesquisar(pesqDescricao_, QStringLiteral(" where CF_DESCRICAO containing :TEXTO"));
}

void TForm_CFOPS::Escolher() {
    // Does nothing without a receiving invoice, or while a row is being inserted or edited.
    if (!nota_ || rs_.state() != db::EditState::Browse) return;
    const int linha = grade_->linhaAtual();
    if (linha < 0) return;
    // Reads the grid's highlighted row by index, not the set's cursor.
    const QString codigo = rs_.value(linha, kCodigo).toString().trimmed();
    const QString descricao = rs_.value(linha, kDescricao).toString().trimmed();
    // The invoice refuses the values when its header is not being entered or edited: its text, and this list
    // stays open.
    if (ui::protegido(this, [&] { nota_->Recebe_CFOP(codigo, descricao); })) accept();
}

// Installed on the buttons and the grid.
bool TForm_CFOPS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (auto* b = qobject_cast<QPushButton*>(watched); b && enter) {
            // Enter is consumed even on a disabled button, so it never reaches the dialog's
            // default-button handling.
            if (b->isEnabled()) b->click();
            return true;
        }
        // Any key that types something chooses the row for the open invoice; arrows and page keys still move.
        if (watched == grade_ && nota_ && !tecla->text().isEmpty() && tecla->text().at(0).isPrint()) {
            Escolher();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// F1 and F2 jump to a search field and select its text; while editing, those fields are disabled
// and the key is simply consumed.
void TForm_CFOPS::keyPressEvent(QKeyEvent* event) {
    QLineEdit* campo =
        event->key() == Qt::Key_F1 ? pesqCodigo_ : event->key() == Qt::Key_F2 ? pesqDescricao_ : nullptr;
    if (campo) {
        if (campo->isEnabled()) {
            campo->setFocus();
            campo->selectAll();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void abrirCfops(db::Connection& conexao, ReceptorCfop* nota, QWidget* parent) {
    // Registered under the dialog's own objectName.
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_CFOPS"), [&] { return new TForm_CFOPS(conexao, nota, parent); },
        QStringLiteral("Erro ao tentar exibir o formulário CFOPS!!"));
}

}  // namespace orvia::notas
