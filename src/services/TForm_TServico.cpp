/*
 * Edits the TIPO_SERVICO table through one record set, rs_, which the grid, the edit fields and
 * the buttons all read and move. The dialog has two modes. In browsing mode (Habilita) the grid
 * and the navigation buttons pick the current row and the fields only show it. In insert or edit
 * mode (Desabilita) the fields are writable, and only Salvar or Cancelar lead back to browsing.
 * Inserir or Alterar opens a pending row, gravarCampos copies the fields into it, and Salvar posts
 * the row and applies the change inside a transaction; reloads go through carregar, and button
 * moves, reloads and saves end in irParaAtual so the grid and the fields agree.
 */
#include "TForm_TServico.h"

#include "core/Formats.h"
#include "db/Connection.h"
#include "db/Provider.h"
#include "print/PageReport.h"
#include "services/Grade.h"
#include "services/RelatoriosServicos.h"
#include "ui/Fields.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>

namespace orvia::services {

namespace {

// Column list shared by the first load, the full listing and the search, which append their own
// where and order by clauses, so this text must end right after the table name.
const QString kSelect = QStringLiteral(
    "select COD_SERVICO, DESCRICAO_SERVICO, VALOR, CUSTO_SERVICO, COD_SERV_ESTOQUE, SERV_ALIQUOTA from TIPO_SERVICO");

// The editable and generated columns, in the order Salvar snapshots them and later restores them
// by index; a column missing here is not restored after a failed save.
const QStringList kCampos = {
    QStringLiteral("COD_SERVICO"),   QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("VALOR"),
    QStringLiteral("CUSTO_SERVICO"), QStringLiteral("COD_SERV_ESTOQUE"),  QStringLiteral("SERV_ALIQUOTA")};

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);  // Enter belongs to the fields and the grid
    return b;
}

// An amount field: digits with one decimal separator; a typed "." is shown as ",".
void campoValor(QLineEdit* campo) {
    // Allows up to 14 integer digits and 4 decimals with either separator, so "1234,5" and
    // "0.1234" pass and a fifth decimal is refused as it is typed; partial input such as "12," is
    // accepted so typing is never blocked.
    campo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,14}([.,]\\d{0,4})?$")), campo));
    campo->setAlignment(Qt::AlignRight);
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString trocado = fmt::amountKeyText(texto);
        // Only a changed text is written back, so ordinary keystrokes keep their cursor and their
        // undo history.
        if (trocado == texto) return;
        // setText moves the cursor to the end, so the position is saved and put back; a separator
        // typed in the middle of a number leaves the caret where it was.
        const int pos = campo->cursorPosition();
        campo->setText(trocado);
        campo->setCursorPosition(pos);
    });
}

// Empty is zero: a service type always has a price and a cost.
db::Value valorDe(const QLineEdit* campo) {
    // Blank text yields zero at scale 4; text the parser rejects throws DbError, which Salvar
    // catches and reports while the row stays open for correction.
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) return Decimal(0, 4);
    const std::optional<Decimal> d = Decimal::parse(texto);
    if (!d) throw db::DbError(QStringLiteral("Valor inválido: %1").arg(texto));
    return *d;
}

}  // namespace

TForm_TServico::TForm_TServico(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("TForm_TServico"));
    setWindowTitle(QStringLiteral("Tipo Serviço"));
    registrarRelatorios();

    // Builds a named line edit; a size of 0 leaves the length unlimited, as for the code field.
    auto campo = [this](const QString& nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        if (tamanho > 0) e->setMaxLength(tamanho);
        return e;
    };
    codigo_ = campo(QStringLiteral("DBE_COD_SERVICO"), 0);
    // The code is never typed: Inserir takes it from the database, and Alterar keeps it.
    codigo_->setReadOnly(true);
    codigo_->setFocusPolicy(Qt::NoFocus);
    descricao_ = campo(QStringLiteral("DBE_DESCRICAO_SERVICO"), 40);
    ui::forcarMaiusculas(descricao_);
    custo_ = campo(QStringLiteral("DBE_CUSTO_SERVICO"), 20);
    campoValor(custo_);
    valor_ = campo(QStringLiteral("DBE_VALOR"), 20);
    campoValor(valor_);
    aliquota_ = campo(QStringLiteral("DBE_SERV_ALIQUOTA"), 10);
    pesquisa_ = campo(QStringLiteral("E_Pesquisa"), 40);

    // Enter walks from description to cost, price and rate, then lands on Salvar, where the event
    // filter turns the next Enter into a click.
    connect(descricao_, &QLineEdit::returnPressed, custo_, [this] { custo_->setFocus(); });
    connect(custo_, &QLineEdit::returnPressed, valor_, [this] { valor_->setFocus(); });
    connect(valor_, &QLineEdit::returnPressed, aliquota_, [this] { aliquota_->setFocus(); });
    connect(aliquota_, &QLineEdit::returnPressed, this, [this] { salvar_->setFocus(); });
    // Enter in the search box runs Pesquisar; F4, handled in keyPressEvent, is the shortcut into
    // the box.
    connect(pesquisa_, &QLineEdit::returnPressed, this, &TForm_TServico::Pesquisar);

    inserir_ = botao(QStringLiteral("SpInserir"), QStringLiteral("Inserir"), this);
    alterar_ = botao(QStringLiteral("SpAlterar"), QStringLiteral("Alterar"), this);
    cancelar_ = botao(QStringLiteral("SpCancelar"), QStringLiteral("Cancelar"), this);
    salvar_ = botao(QStringLiteral("SpSalvar"), QStringLiteral("Salvar"), this);
    excluir_ = botao(QStringLiteral("SpExcluir"), QStringLiteral("Excluir"), this);
    listar_ = botao(QStringLiteral("SpListar"), QStringLiteral("Listar Todos"), this);
    imprimir_ = botao(QStringLiteral("SpImprimir"), QStringLiteral("Imprimir"), this);
    sair_ = botao(QStringLiteral("SpSair"), QStringLiteral("Sair"), this);
    auto* primeiro = botao(QStringLiteral("SpPrimeiro"), QStringLiteral("|<"), this);
    auto* anterior = botao(QStringLiteral("SpAnterior"), QStringLiteral("<"), this);
    auto* proximo = botao(QStringLiteral("SpProximo"), QStringLiteral(">"), this);
    auto* ultimo = botao(QStringLiteral("SpUltimo"), QStringLiteral(">|"), this);
    // Kept as a list so Habilita and Desabilita switch all four together.
    navegacao_ = {primeiro, anterior, proximo, ultimo};
    // Enter on a focused button presses it (the buttons are no dialog defaults: Enter in a field must not save).
    for (QPushButton* b : findChildren<QPushButton*>()) b->installEventFilter(this);
    connect(inserir_, &QPushButton::clicked, this, &TForm_TServico::Inserir);
    connect(alterar_, &QPushButton::clicked, this, &TForm_TServico::Alterar);
    connect(cancelar_, &QPushButton::clicked, this, &TForm_TServico::Cancelar);
    connect(salvar_, &QPushButton::clicked, this, &TForm_TServico::Salvar);
    connect(excluir_, &QPushButton::clicked, this, &TForm_TServico::Excluir);
    connect(listar_, &QPushButton::clicked, this, &TForm_TServico::ListarTodos);
    connect(imprimir_, &QPushButton::clicked, this, &TForm_TServico::Imprimir);
    connect(sair_, &QPushButton::clicked, this, &QDialog::reject);
    // Turns a RecordSet step such as next into a slot that moves the cursor and then refreshes the
    // grid and the fields through irParaAtual.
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

    // The grid is given rs_ itself, so the rows it shows are the record set's rows.
    grade_ = new Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{QStringLiteral("COD_SERV_ESTOQUE"), QStringLiteral("Codigo")},
                     {QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("Descrição do Serviço")},
                     {QStringLiteral("CUSTO_SERVICO"), QStringLiteral("Custo(R$)")},
                     {QStringLiteral("VALOR"), QStringLiteral("Valor(R$)")},
                     {QStringLiteral("SERV_ALIQUOTA"), QStringLiteral("Aliquota ISS")}});
    grade_->dinheiro(QStringLiteral("CUSTO_SERVICO"));
    grade_->dinheiro(QStringLiteral("VALOR"));
    connect(grade_, &Grade::linhaMudou, this, [this](int linha) {
        // A row change from the grid is followed only while browsing and only for a non-negative
        // row; during insert or edit the pending row must stay current.
        if (rs_.state() != db::EditState::Browse || linha < 0) return;
        rs_.setCurrentRow(linha);
        mostrarRegistro();
    });

    auto* campos = new QGridLayout;
    auto rotulo = [this](const QString& texto) { return new QLabel(texto, this); };
    campos->addWidget(rotulo(QStringLiteral("Código:")), 0, 0);
    campos->addWidget(codigo_, 0, 1);
    campos->addWidget(rotulo(QStringLiteral("Descrição:")), 1, 0);
    campos->addWidget(descricao_, 1, 1, 1, 3);
    campos->addWidget(rotulo(QStringLiteral("Custo(R$)")), 2, 0);
    campos->addWidget(custo_, 2, 1);
    campos->addWidget(rotulo(QStringLiteral("Valor (R$)")), 2, 2);
    campos->addWidget(valor_, 2, 3);
    campos->addWidget(rotulo(QStringLiteral("Aliquota%")), 3, 0);
    campos->addWidget(aliquota_, 3, 1);
    campos->addWidget(rotulo(QStringLiteral("Pesquisa Descrição F4")), 4, 0);
    campos->addWidget(pesquisa_, 4, 1, 1, 3);
    auto* comandos = new QHBoxLayout;
    for (QPushButton* b : {inserir_, alterar_, cancelar_, salvar_, excluir_, listar_, imprimir_})
        comandos->addWidget(b);
    comandos->addStretch();
    for (QPushButton* b : navegacao_) comandos->addWidget(b);
    comandos->addWidget(sair_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(comandos);
    layout->addWidget(grade_, 1);
    resize(760, 480);

    // The first load lists all rows unsorted and is not caught here, so a failing query leaves the
    // constructor as an exception.
    conexao_.queryInto(rs_, kSelect);
    Habilita();
    irParaAtual();
}

// Browsing mode: every command except save and cancel, the search box and the grid are enabled,
// and the four value fields are read-only.
void TForm_TServico::Habilita() {
    for (QPushButton* b : navegacao_) b->setEnabled(true);
    for (QPushButton* b : {inserir_, alterar_, excluir_, listar_, imprimir_}) b->setEnabled(true);
    salvar_->setEnabled(false);
    cancelar_->setEnabled(false);
    pesquisa_->setEnabled(true);
    grade_->setEnabled(true);
    for (QLineEdit* e : {descricao_, custo_, valor_, aliquota_}) e->setReadOnly(true);
}

// Insert or edit mode: Salvar and Cancelar are enabled and the value fields become writable, while
// the code field stays read-only.
void TForm_TServico::Desabilita() {
    for (QPushButton* b : navegacao_) b->setEnabled(false);
    // Reloading, searching or printing now would throw the pending row away.
    for (QPushButton* b : {inserir_, alterar_, excluir_, listar_, imprimir_}) b->setEnabled(false);
    salvar_->setEnabled(true);
    cancelar_->setEnabled(true);
    pesquisa_->setEnabled(false);
    grade_->setEnabled(false);
    for (QLineEdit* e : {descricao_, custo_, valor_, aliquota_}) e->setReadOnly(false);
}

void TForm_TServico::mostrarRegistro() {
    // With no current row while browsing (an empty set), every field is blanked; during insert or
    // edit the pending row is read even before it is posted.
    const bool vazio = rs_.state() == db::EditState::Browse && rs_.currentRow() < 0;
    auto v = [&](const char* campo) { return vazio ? db::Value() : rs_.fieldValue(QString::fromLatin1(campo)); };
    codigo_->setText(v("COD_SERVICO").toString());
    descricao_->setText(v("DESCRICAO_SERVICO").toString().trimmed());
    custo_->setText(textoDinheiro(v("CUSTO_SERVICO")));
    valor_->setText(textoDinheiro(v("VALOR")));
    aliquota_->setText(v("SERV_ALIQUOTA").toString().trimmed());
}

// Keeps the grid selection and the fields on the same row after a cursor move, a reload or a save.
void TForm_TServico::irParaAtual() {
    grade_->irPara(rs_.currentRow());
    mostrarRegistro();
}

void TForm_TServico::gravarCampos() {
    // The description is stored upper-case whatever the field shows, and a blank description or
    // rate becomes null rather than an empty string.
    const QString descricao = descricao_->text().trimmed().toUpper();
    const QString aliquota = aliquota_->text().trimmed();
    rs_.setFieldValue(QStringLiteral("DESCRICAO_SERVICO"), descricao.isEmpty() ? db::Value() : db::Value(descricao));
    // Cost is written before price, so an invalid price throws with the new cost already in the
    // row; Salvar's catch leaves the row open for correction.
    rs_.setFieldValue(QStringLiteral("CUSTO_SERVICO"), valorDe(custo_));
    rs_.setFieldValue(QStringLiteral("VALOR"), valorDe(valor_));
    rs_.setFieldValue(QStringLiteral("SERV_ALIQUOTA"), aliquota.isEmpty() ? db::Value() : db::Value(aliquota));
}

void TForm_TServico::Inserir() {
    try {
        // The database call returns the next code in its ATUAL column, and it runs before any row
        // is appended.
        const db::Row r = conexao_.call(QStringLiteral("INSERECODTSEVICO"));
        const qint64 atual = r.value(QStringLiteral("ATUAL")).toInt64();
        if (!rs_.append()) throw db::DbError(rs_.lastError());
        rs_.setFieldValue(QStringLiteral("COD_SERVICO"), atual);
        // The stock code is the code prefixed with S, so code 57 gives "S57".
        rs_.setFieldValue(QStringLiteral("COD_SERV_ESTOQUE"), QStringLiteral("S") + QString::number(atual));
    } catch (const std::exception&) {
        // Any failure, from the call or from the append, drops a partly filled row, and the dialog
        // stays in browsing mode.
        rs_.cancel();
        ui::messages().error(this, QStringLiteral("Erro na inserção."));
        return;
    }
    Desabilita();
    mostrarRegistro();
    descricao_->setFocus();
}

void TForm_TServico::Alterar() {
    // When edit is refused, the dialog stays in browsing mode.
    if (!rs_.edit()) {
        ui::messages().error(this, QStringLiteral("Erro na Alteração."));
        return;
    }
    // The stock code is rebuilt from the shown code on every edit, so code 12 gives "S12".
    rs_.setFieldValue(QStringLiteral("COD_SERV_ESTOQUE"), QStringLiteral("S") + codigo_->text().trimmed());
    Desabilita();
    descricao_->setFocus();
}

void TForm_TServico::Cancelar() {
    try {
        // cancel drops the open insert or edit; cancelChanges then discards any change that was
        // posted but not applied, so the set matches the table again.
        rs_.cancel();
        if (rs_.hasChanges()) rs_.cancelChanges();
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro na Cancelamento."));
        return;
    }
    Habilita();
    irParaAtual();
}

void TForm_TServico::Salvar() {
    // On failure, the mode before posting decides whether the row is reopened with append or with
    // edit.
    const db::EditState estado = rs_.state();
    QList<db::Value> pendente;
    std::optional<db::Transaction> t;
    try {
        // Fields are copied only for a pending row, and the snapshot is taken after gravarCampos
        // so it holds the converted values in kCampos order.
        if (estado != db::EditState::Browse) {
            gravarCampos();
            for (const QString& c : kCampos) pendente.append(rs_.fieldValue(c));
        }
        // The transaction opens only after the fields are converted, so bad input never starts
        // one.
        t.emplace(conexao_);
        if (!rs_.post()) throw db::DbError(rs_.lastError());
        const db::ApplyResult r =
            db::Provider(conexao_, QStringLiteral("TIPO_SERVICO"), {QStringLiteral("COD_SERVICO")}).applyUpdates(rs_);
        if (!r.ok()) throw db::DbError(r.failures.first().message);
        t->commit();
    } catch (const std::exception&) {
        // Rolls back only when a transaction exists and has not been committed.
        if (t && t->isActive()) t->rollback();
        // Back to the row as the user left it, so it can be corrected and saved again or cancelled.
        if (!pendente.isEmpty() && rs_.state() == db::EditState::Browse) {
            // Post succeeded but the apply failed, so the cached change is discarded, the row is
            // reopened in the same mode and refilled from the snapshot; when post itself failed,
            // the row is still open and needs nothing.
            rs_.cancelChanges();
            if (estado == db::EditState::Insert ? rs_.append() : rs_.edit())
                for (int i = 0; i < kCampos.size(); ++i) rs_.setFieldValue(kCampos[i], pendente[i]);
        }
        ui::messages().error(this, QStringLiteral("Erro na Gravação."));
        return;
    }
    Habilita();
    irParaAtual();
}

void TForm_TServico::Excluir() {
    // Everything is locked while the question is open: Desabilita turns off browsing, and the next
    // lines also turn off save and cancel and make the fields read-only again.
    Desabilita();
    salvar_->setEnabled(false);
    cancelar_->setEnabled(false);
    for (QLineEdit* e : {descricao_, custo_, valor_, aliquota_}) e->setReadOnly(true);
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        Habilita();
        return;
    }
    std::optional<db::Transaction> t;
    try {
        t.emplace(conexao_);
        // The delete is cached in rs_ and reaches the table only through applyUpdates inside the
        // transaction.
        if (!rs_.deleteCurrent()) throw db::DbError(rs_.lastError());
        const db::ApplyResult r =
            db::Provider(conexao_, QStringLiteral("TIPO_SERVICO"), {QStringLiteral("COD_SERVICO")}).applyUpdates(rs_);
        if (!r.ok()) throw db::DbError(r.failures.first().message);
        t->commit();
    } catch (const std::exception&) {
        if (t && t->isActive()) t->rollback();
        if (rs_.hasChanges()) rs_.cancelChanges();  // the row is still in the database: show it again
        ui::messages().error(this, QStringLiteral("Erro na Exclusão."));
    }
    // The dialog returns to browsing mode whether the delete succeeded or failed.
    Habilita();
    irParaAtual();
}

// Shared reload for the full listing and the search; a query error reaches the caller, which
// reports it.
void TForm_TServico::carregar(const QString& sql, const db::Params& params) {
    grade_->semOrdem();
    conexao_.queryInto(rs_, sql, params);
    irParaAtual();
}

void TForm_TServico::ListarTodos() {
    try {
        // Lists every row sorted by description, unlike the unsorted first load; the database's
        // own error text is shown as it is.
        carregar(kSelect + QStringLiteral(" order by DESCRICAO_SERVICO asc"));
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
    }
}

void TForm_TServico::Pesquisar() {
    // A blank search is refused before any query runs.
    const QString texto = pesquisa_->text().trimmed();
    if (texto.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a descrição! "));
        pesquisa_->setFocus();
        return;
    }
    try {
        // The typed text is bound as the TEXTO parameter rather than pasted into the SQL.
        carregar(kSelect + QStringLiteral(" where DESCRICAO_SERVICO containing :TEXTO order by DESCRICAO_SERVICO asc"),
                 {{QStringLiteral("TEXTO"), texto}});
    } catch (const db::DbError&) {
        ui::messages().error(this, QStringLiteral("Erro na pesquisa."));
        return;
    }
    // An empty result still replaces the rows in the grid; focus goes back to the search box for
    // another try.
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro foi encontrado"));
        pesquisa_->setFocus();
    }
}

void TForm_TServico::Imprimir() {
    // Prints whatever rs_ holds now, so after a search only the rows found are printed; an empty
    // set prints nothing.
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum Cheque foi encontrado"));
        return;
    }
    try {
        // The engine shows its own message when the report cannot be made.
        print::gerarRelatorio(QString::fromLatin1(kRpTipoServico), rs_, {}, print::Output::Preview, this);
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro ao Gerar Relatório."));
    }
}

bool TForm_TServico::eventFilter(QObject* watched, QEvent* event) {
    // Installed on every push button in the constructor.
    auto* b = qobject_cast<QPushButton*>(watched);
    if (b && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter is swallowed even on a disabled button, so it never falls through to the
            // dialog.
            if (b->isEnabled()) b->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_TServico::keyPressEvent(QKeyEvent* event) {
    // F4 is consumed in every mode, but it moves focus to the search box only while browsing, when
    // the box is enabled.
    if (event->key() == Qt::Key_F4) {
        if (pesquisa_->isEnabled()) {
            pesquisa_->setFocus();
            pesquisa_->selectAll();
        }
        return;
    }
    // Other keys, Esc among them, keep QDialog's default handling.
    QDialog::keyPressEvent(event);
}

}  // namespace orvia::services
