/*
 * Maintenance and pick dialog for the receivable account types in PLANO_RECEBER. "Codigo F3" and
 * "Descrição F4:" are search boxes. "Codigo Conta" and "Descrição:" mirror the grid's current row
 * and become editable only between Inserir/Alterar and Salvar/Cancelar, tracked by `editando_` and
 * `inserindo_`. A save writes inside a transaction and reloads the whole table. A pick by double
 * click, or by a character key in the grid, hands code and description to the open duplicata
 * screen and accepts the dialog.
 */
#include "receivables/TForm_Plano_R.h"

#include "db/Connection.h"
#include "db/DataModule.h"
#include "receivables/TForm_Duplicata2.h"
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

namespace orvia::recebiveis {

namespace {
// There is no trailing space here, so every appended filter starts with its own space.
const QString kSelect = QStringLiteral("select DESCRICAO_PLANO, CODIGO_CONTA from PLANO_RECEBER");
}

TForm_Plano_R::TForm_Plano_R(db::Connection& conexao, QWidget* parent) : QDialog(parent), c_(conexao) {
    setObjectName(QStringLiteral("TForm_Plano_R"));
    setWindowTitle(QStringLiteral("Tipo de Conta Receber"));
    auto* g = new QGridLayout;
    int i = 0;
    // The four fields fill a two-column grid: i=0 puts its label at (0,0) and field at (1,0), i=1
    // uses (0,1)/(1,1), i=2 uses (2,0)/(3,0) and i=3 uses (2,1)/(3,1).
    for (const auto& [rotulo, tamanho] : {std::pair{"Codigo F3", 20}, std::pair{"Descrição F4:", 50},
                                          std::pair{"Codigo Conta", 20}, std::pair{"Descrição:", 50}}) {
        const QString r = QString::fromUtf8(rotulo);
        auto* e = new QLineEdit(this);
        e->setObjectName(r);
        e->setMaxLength(tamanho);
        // Enter in each field is routed through eventFilter, which decides per field name what to
        // do.
        e->installEventFilter(this);
        ui::forcarMaiusculas(e);
        campos_.insert(r, e);
        g->addWidget(new QLabel(r, this), i / 2 * 2, i % 2);
        g->addWidget(e, i / 2 * 2 + 1, i % 2);
        ++i;
    }
    grade_ = new services::Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{QStringLiteral("CODIGO_CONTA"), QStringLiteral("Codigo Plano")},
                     {QStringLiteral("DESCRICAO_PLANO"), QStringLiteral("Descricao Plano")}});
    // The grid gets the same filter so that character keys can pick a row.
    grade_->installEventFilter(this);
    connect(grade_, &QTableView::doubleClicked, this, &TForm_Plano_R::Escolher);
    // Each row change refreshes the two edit fields, unless an edit is in progress.
    connect(grade_, &services::Grade::linhaMudou, this, &TForm_Plano_R::mostra);
    auto* bl = new QHBoxLayout;
    for (const char* t : {"Inserir F1", "Alterar", "Salvar F2", "Cancelar", "Excluir", "Sair"}) {
        const QString texto = QString::fromUtf8(t);
        auto* b = new QPushButton(texto, this);
        b->setObjectName(texto);
        b->setAutoDefault(false);
        botoes_.insert(texto, b);
        bl->addWidget(b);
    }
    connect(botoes_[QStringLiteral("Inserir F1")], &QPushButton::clicked, this, &TForm_Plano_R::Inserir);
    connect(botoes_[QStringLiteral("Alterar")], &QPushButton::clicked, this, &TForm_Plano_R::Alterar);
    connect(botoes_[QStringLiteral("Salvar F2")], &QPushButton::clicked, this, &TForm_Plano_R::Salvar);
    connect(botoes_[QStringLiteral("Cancelar")], &QPushButton::clicked, this, &TForm_Plano_R::Cancelar);
    connect(botoes_[QStringLiteral("Sair")], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(grade_, 1);
    layout->addLayout(bl);
    resize(620, 460);
    // The table is loaded in the constructor, before the dialog is shown. habilita then sets the
    // browse-mode state.
    carregar();
    habilita();
}

void TForm_Plano_R::carregar() {
    ui::protegido(this, [&] {
        grade_->semOrdem();
        c_.queryInto(rs_, kSelect);
    });
    if (!rs_.isEmpty()) grade_->irPara(0);
    // -1 clears the edit fields when the table is empty.
    mostra(rs_.isEmpty() ? -1 : 0);
}

void TForm_Plano_R::mostra(int linha) {
    // This guard keeps text typed during an insert or change from being overwritten by a row
    // change.
    if (editando_) return;
    // The bounds check lets callers pass -1 or a stale row to mean "clear the fields".
    const bool ok = linha >= 0 && linha < rs_.recordCount();
    campos_[QStringLiteral("Codigo Conta")]->setText(
        ok ? rs_.value(linha, QStringLiteral("CODIGO_CONTA")).toString().trimmed() : QString());
    campos_[QStringLiteral("Descrição:")]->setText(
        ok ? rs_.value(linha, QStringLiteral("DESCRICAO_PLANO")).toString().trimmed() : QString());
}

void TForm_Plano_R::habilita() {
    botoes_[QStringLiteral("Inserir F1")]->setEnabled(!editando_);
    botoes_[QStringLiteral("Alterar")]->setEnabled(!editando_);
    botoes_[QStringLiteral("Salvar F2")]->setEnabled(editando_);
    botoes_[QStringLiteral("Cancelar")]->setEnabled(editando_);
    // "Excluir" is disabled in both modes.
    botoes_[QStringLiteral("Excluir")]->setEnabled(false);
    campos_[QStringLiteral("Codigo Conta")]->setReadOnly(!editando_);
    campos_[QStringLiteral("Descrição:")]->setReadOnly(!editando_);
    // The grid is disabled while editing, so the current row, and with it the key saved by
    // Alterar, cannot change mid-edit.
    grade_->setEnabled(!editando_);
}

void TForm_Plano_R::Inserir() {
    if (editando_) return;
    editando_ = inserindo_ = true;
    // An insert has no original key; only the update branch of Salvar uses it.
    chaveOriginal_.clear();
    campos_[QStringLiteral("Codigo Conta")]->clear();
    campos_[QStringLiteral("Descrição:")]->clear();
    habilita();
    campos_[QStringLiteral("Descrição:")]->setFocus();
}

void TForm_Plano_R::Alterar() {
    if (editando_ || grade_->linhaAtual() < 0) return;
    // The code is captured before editing because the user may change "Codigo Conta". The update
    // then uses this original value to find the row.
    chaveOriginal_ = rs_.value(grade_->linhaAtual(), QStringLiteral("CODIGO_CONTA")).toString().trimmed();
    editando_ = true;
    inserindo_ = false;
    habilita();
    campos_[QStringLiteral("Descrição:")]->setFocus();
}

void TForm_Plano_R::Cancelar() {
    if (!editando_) return;
    editando_ = inserindo_ = false;
    habilita();
    // The fields are refilled from the current row, discarding typed text. This works only because
    // `editando_` was cleared first; otherwise mostra would return at once.
    mostra(grade_->linhaAtual());
}

void TForm_Plano_R::Salvar() {
    if (!editando_) return;
    const QString codigo = campos_[QStringLiteral("Codigo Conta")]->text().trimmed();
    const QString descricao = campos_[QStringLiteral("Descrição:")]->text().trimmed();
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Gravação."), [&] {
        db::Transaction t(c_);
        // A blank code is written as a null value rather than an empty string.
        const db::Value cod = codigo.isEmpty() ? db::Value() : db::Value(codigo);
        if (inserindo_)
            c_.execute(QStringLiteral("insert into PLANO_RECEBER (CODIGO_CONTA, DESCRICAO_PLANO) values (:COD, :DESC)"),
                       {{QStringLiteral("COD"), cod}, {QStringLiteral("DESC"), descricao}});
        else
            c_.execute(QStringLiteral("update PLANO_RECEBER set CODIGO_CONTA = :COD, DESCRICAO_PLANO = :DESC "
                                      "where CODIGO_CONTA = :ORIGINAL"),
                       {{QStringLiteral("COD"), cod},
                        {QStringLiteral("DESC"), descricao},
                        {QStringLiteral("ORIGINAL"), chaveOriginal_}});
        // If execute does not return normally, commit is never reached.
        t.commit();
    });
    // On failure the dialog stays in edit mode with the typed values kept, so the user can correct
    // them and save again.
    if (!ok) return;
    // The flags are cleared before carregar so that its call to mostra is not blocked and the
    // fields show the reloaded row.
    editando_ = inserindo_ = false;
    habilita();
    carregar();
}

void TForm_Plano_R::PesquisarCodigo() {
    QLineEdit* campo = campos_[QStringLiteral("Codigo F3")];
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a Descrição"));
        campo->setFocus();
        return;
    }
    // If the query fails, the method stops here without looking at `rs_`.
    if (!ui::protegido(this, [&] {
            grade_->semOrdem();
            c_.queryInto(rs_, kSelect + QStringLiteral(" where CODIGO_CONTA = cast(:TEXTO as varchar(100))"), {{QStringLiteral("TEXTO"), texto}});
        }))
        return;
    // An empty result leaves the grid empty and returns focus to the search box.
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + campo->text());
        campo->setFocus();
        return;
    }
    grade_->irPara(0);
}

void TForm_Plano_R::PesquisarDescricao() {
    QLineEdit* campo = campos_[QStringLiteral("Descrição F4:")];
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a Descrição"));
        campo->setFocus();
        return;
    }
    if (!ui::protegido(this, [&] {
            grade_->semOrdem();
            // `containing` finds the text anywhere in the description: "AGUA" finds "CONTA DE
            // AGUA". Results are sorted by description.
            c_.queryInto(rs_,
                         kSelect + QStringLiteral(" where DESCRICAO_PLANO containing cast(:TEXTO as varchar(100)) "
                                               "order by DESCRICAO_PLANO asc"),
                         {{QStringLiteral("TEXTO"), texto}});
        }))
        return;
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + campo->text());
        campo->setFocus();
        return;
    }
    grade_->irPara(0);
    // Unlike the code search, focus goes back to the search box so a new term can be typed right
    // away.
    campo->setFocus();
}

void TForm_Plano_R::Escolher() {
    TForm_Duplicata2* dp = TForm_Duplicata2::aberta();
    const int linha = grade_->linhaAtual();
    if (!dp || linha < 0) return;
    const db::Value cod = rs_.value(linha, QStringLiteral("CODIGO_CONTA"));
    const db::Value desc = rs_.value(linha, QStringLiteral("DESCRICAO_PLANO"));
    // Null columns are passed on as empty strings.
    dp->recebePlano(cod.isNull() ? QString() : cod.toString(), desc.isNull() ? QString() : desc.toString());
    accept();
}

void TForm_Plano_R::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1: Inserir(); return;
    case Qt::Key_F9: Salvar(); return;
    case Qt::Key_F3: campos_[QStringLiteral("Codigo F3")]->setFocus(); return;
    case Qt::Key_F4: campos_[QStringLiteral("Descrição F4:")]->setFocus(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool TForm_Plano_R::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses are handled here; all other events get the default handling.
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == grade_) {
        // Any character key on a row picks it, as a double click does.
        if (!k->text().isEmpty() && k->text().at(0).isPrint() && TForm_Duplicata2::aberta()) {
            Escolher();
            return true;
        }
        return QDialog::eventFilter(objeto, evento);
    }
    // From here on only Return and Enter in the fields are acted on.
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(objeto, evento);
    const QString nome = objeto->objectName();
    if (nome == QStringLiteral("Codigo F3")) PesquisarCodigo();
    else if (nome == QStringLiteral("Descrição F4:")) PesquisarDescricao();
    else if (nome == QStringLiteral("Codigo Conta")) campos_[QStringLiteral("Descrição:")]->setFocus();
    else return QDialog::eventFilter(objeto, evento);
    // Returning true consumes the Enter, so neither the field nor the dialog acts on it as well.
    return true;
}

void TForm_Plano_R::abrir(QWidget* parent, const QString& erroAoAbrir) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Plano_R"), [&] { return new TForm_Plano_R(db::TDM::instance().conexao(), parent); },
        erroAoAbrir);
}

}  // namespace orvia::recebiveis
