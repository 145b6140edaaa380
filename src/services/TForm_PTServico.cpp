/*
 * Dialog for searching TIPO_SERVICO service types, either by stock code with an exact match or by
 * a substring of the description. Both fields force upper case. F1 or F2 clears the code or
 * description field and moves the focus to it. Enter in a field appends that field's where clause
 * to the shared column list and sends it through pesquisarNaGrade into rs_, the record set the
 * grid shows. Choosing a row refuses a service with no positive value; otherwise the whole row is
 * copied into a TipoServicoEscolhido tagged with the requester, and the dialog accepts.
 */
#include "TForm_PTServico.h"

#include "db/Connection.h"
#include "services/Grade.h"
#include "ui/Fields.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvia::services {

namespace {
// The trailing space lets each search append its "where ..." clause directly. The list holds
// COD_SERVICO and CUSTO_SERVICO even though the grid does not show them, because Escolher copies
// all six columns.
const QString kColunas = QStringLiteral(
    "select COD_SERVICO, DESCRICAO_SERVICO, VALOR, CUSTO_SERVICO, COD_SERV_ESTOQUE, SERV_ALIQUOTA "
    "from TIPO_SERVICO ");
}  // namespace

TForm_PTServico::TForm_PTServico(db::Connection& conexao, Solicitante quem, QWidget* parent)
    : QDialog(parent), conexao_(conexao), quem_(quem) {
    setObjectName(QStringLiteral("TForm_PTServico"));
    setWindowTitle(QStringLiteral("Pesquisa Tipos de Serviços:"));

    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(QStringLiteral("E_Codigo"));
    codigo_->setMaxLength(13);
    ui::forcarMaiusculas(codigo_);
    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(QStringLiteral("E_Descricao"));
    descricao_->setMaxLength(40);
    ui::forcarMaiusculas(descricao_);
    connect(codigo_, &QLineEdit::returnPressed, this, &TForm_PTServico::PesquisarCodigo);
    connect(descricao_, &QLineEdit::returnPressed, this, &TForm_PTServico::PesquisarDescricao);

    grade_ = new Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{QStringLiteral("COD_SERV_ESTOQUE"), QStringLiteral("Codigo")},
                     {QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("Tipo de serviço:")},
                     {QStringLiteral("VALOR"), QStringLiteral("Valor(R$)")},
                     {QStringLiteral("SERV_ALIQUOTA"), QStringLiteral("Aliquota ISS")}});
    // VALOR is shown in money format; the other grid columns show their raw values.
    grade_->dinheiro(QStringLiteral("VALOR"));
    connect(grade_, &Grade::escolhido, this, &TForm_PTServico::Escolher);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Codigo  F1:"), this), 0, 0);
    campos->addWidget(codigo_, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descrição  F2:"), this), 1, 0);
    campos->addWidget(descricao_, 1, 1);
    auto* dica = new QLabel(QStringLiteral("Para Inserir <ENTER> ou duplo Click"), this);
    dica->setObjectName(QStringLiteral("LbDica"));
    // Plain text keeps "<ENTER>" from being read as a rich-text tag, which would hide it.
    dica->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grade_, 1);
    layout->addWidget(dica);
    resize(620, 420);
    // The description search is the one ready for typing when the dialog opens.
    descricao_->setFocus();
}

void TForm_PTServico::keyPressEvent(QKeyEvent* event) {
    // F1 maps to the code field and F2 to the description field. Any other key yields nullptr and
    // goes on to QDialog.
    QLineEdit* campo = event->key() == Qt::Key_F1 ? codigo_ : event->key() == Qt::Key_F2 ? descricao_ : nullptr;
    if (campo) {
        campo->clear();
        campo->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_PTServico::PesquisarCodigo() {
    // Code search uses "=" and needs the whole stock code, while description search uses
    // "containing" and matches any part of the text.
    pesquisar(codigo_, kColunas + QStringLiteral("where COD_SERV_ESTOQUE = :TEXTO order by DESCRICAO_SERVICO"),
              codigo_->text().trimmed());
}

void TForm_PTServico::PesquisarDescricao() {
    pesquisar(descricao_,
              kColunas + QStringLiteral("where DESCRICAO_SERVICO containing :TEXTO order by DESCRICAO_SERVICO"),
              descricao_->text().trimmed());
}

void TForm_PTServico::pesquisar(QLineEdit* campo, const QString& sql, const QString& texto) {
    // Both searches pass the same message to pesquisarNaGrade, whichever field was used.
    pesquisarNaGrade(this, grade_, conexao_, rs_, campo, sql, texto, QStringLiteral("Entre com a Descrição do Serviço!"));
}

void TForm_PTServico::Escolher() {
    const int linha = grade_->linhaAtual();
    if (linha < 0) return;
    const db::Value valor = rs_.value(linha, QStringLiteral("VALOR"));
    // A null VALOR, or one whose units() is zero or below (a price of 0.00, for example), shows
    // this notice and keeps the dialog open without choosing.
    if (valor.isNull() || valor.toDecimal().units() <= 0) {
        ui::messages().info(this, QStringLiteral("Valor do Serviço Esta Zero!!!"));
        return;
    }
    // Values are copied from the row as returned, with no trimming, unlike the name and code
    // strings in the employee dialogs.
    TipoServicoEscolhido e;
    e.para = quem_;
    e.COD_SERVICO = rs_.value(linha, QStringLiteral("COD_SERVICO"));
    e.DESCRICAO_SERVICO = rs_.value(linha, QStringLiteral("DESCRICAO_SERVICO"));
    e.VALOR = valor;
    e.CUSTO_SERVICO = rs_.value(linha, QStringLiteral("CUSTO_SERVICO"));
    e.COD_SERV_ESTOQUE = rs_.value(linha, QStringLiteral("COD_SERV_ESTOQUE"));
    e.SERV_ALIQUOTA = rs_.value(linha, QStringLiteral("SERV_ALIQUOTA"));
    escolha_ = e;
    accept();
}

}  // namespace orvia::services
