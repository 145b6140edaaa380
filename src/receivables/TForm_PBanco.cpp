/*
 * Bank search dialog over the BANCO table. The first time it is shown it loads every bank into
 * `rs_`, which the grid displays. Enter in the code or name field replaces `rs_` with an
 * exact-match query on that column. A double click passes the row's CODIGO_REF to the open
 * duplicata screen found through `TForm_Duplicata2::aberta()`, then closes this dialog with
 * accept.
 */
#include "receivables/TForm_PBanco.h"

#include "db/Connection.h"
#include "db/DataModule.h"
#include "receivables/TForm_Duplicata2.h"
#include "services/Grade.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::recebiveis {

namespace {
// The trailing space matters because each search appends its "where" clause directly to this text.
const QString kSelect = QStringLiteral("Select CODIGO_REF,NOM_BANCO From BANCO ");
}

TForm_PBanco::TForm_PBanco(db::Connection& conexao, QWidget* parent) : QDialog(parent), c_(conexao) {
    setObjectName(QStringLiteral("TForm_PBanco"));
    setWindowTitle(QStringLiteral("Pesquisa de Bancos"));
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(QStringLiteral("Codigo  F1:"));
    codigo_->setMaxLength(20);
    nome_ = new QLineEdit(this);
    nome_->setObjectName(QStringLiteral("Nome Banco F2:"));
    nome_->setMaxLength(40);
    connect(codigo_, &QLineEdit::returnPressed, this, &TForm_PBanco::PesquisarCodigo);
    connect(nome_, &QLineEdit::returnPressed, this, &TForm_PBanco::PesquisarNome);
    grade_ = new services::Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{QStringLiteral("CODIGO_REF"), QStringLiteral("Codigo")},
                     {QStringLiteral("NOM_BANCO"), QStringLiteral("Nome Banco")}});
    connect(grade_, &QTableView::doubleClicked, this, &TForm_PBanco::Escolher);
    auto* sair = new QPushButton(QStringLiteral("Sair "), this);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Codigo  F1:"), this), 0, 0);
    g->addWidget(codigo_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome Banco F2:"), this), 1, 0);
    g->addWidget(nome_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(grade_, 1);
    layout->addWidget(sair);
    resize(520, 420);
}

void TForm_PBanco::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show, so this flag keeps the full list from being reloaded over an
    // earlier search result.
    if (carregado_) return;
    carregado_ = true;
    ui::protegido(this, [&] { c_.queryInto(rs_, kSelect); });
    codigo_->setFocus();
}

// Blank or whitespace-only text shows the `vazio` message and runs no query, so `rs_` keeps its
// previous rows.
void TForm_PBanco::pesquisar(QLineEdit* campo, const QString& filtro, const QString& vazio) {
    if (campo->text().trimmed().isEmpty()) {
        ui::messages().info(this, vazio);
        campo->setFocus();
        return;
    }
    // Typed text is a bound parameter, never part of the statement.
    ui::protegido(this, [&] {
        grade_->semOrdem();
        c_.queryInto(rs_, kSelect + filtro, {{QStringLiteral("TEXTO"), campo->text().trimmed()}});
    });
    // Only a non-empty result moves to the first row. An empty result shows no message and leaves
    // an empty grid.
    if (!rs_.isEmpty()) grade_->irPara(0);
}

void TForm_PBanco::PesquisarCodigo() {
    // This is an equality test, not a partial match: "00" does not find a bank coded "001".
    pesquisar(codigo_, QStringLiteral("where CODIGO_REF = cast(:TEXTO as varchar(100))"), QStringLiteral("Entre com codigo do Banco"));
}

void TForm_PBanco::PesquisarNome() {
    pesquisar(nome_, QStringLiteral("where NOM_BANCO = cast(:TEXTO as varchar(100))"), QStringLiteral("Entre com Nome do Banco"));
}

void TForm_PBanco::Escolher() {
    TForm_Duplicata2* dp = TForm_Duplicata2::aberta();
    const int linha = grade_->linhaAtual();
    // With no duplicata screen open or no current row, the dialog stays open and nothing is handed
    // over.
    if (!dp || linha < 0) return;
    dp->recebeBanco(rs_.value(linha, QStringLiteral("CODIGO_REF")).toString());
    accept();
}

void TForm_PBanco::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        codigo_->clear();
        codigo_->setFocus();
        return;
    case Qt::Key_F2:
        nome_->clear();
        nome_->setFocus();
        return;
    case Qt::Key_F3:
    // F3 and F4 close the dialog the same way "Sair " does.
    case Qt::Key_F4: reject(); return;
    default: break;
    }
    // Keys not handled above go to QDialog's own handling, so Esc still rejects the dialog.
    QDialog::keyPressEvent(event);
}

void TForm_PBanco::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_PBanco"), [&] { return new TForm_PBanco(db::TDM::instance().conexao(), parent); },
        QStringLiteral("Erro ao tentar exibir o formulário!!"));
}

}  // namespace orvia::recebiveis
