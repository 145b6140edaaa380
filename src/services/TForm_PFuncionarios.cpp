/*
 * Dialog for looking up employees in VENDEDORES by name or by CPF, and picking one for the
 * requester given at construction. Only one of the two search fields is visible at a time, and F1
 * or F2 switches between them. Enter in the visible field runs that field's query through
 * pesquisarNaGrade, which fills rs_, the record set the grid shows. Choosing a grid row stores a
 * FuncionarioEscolhido with the requester, CODIGO and NOME, then accepts. escolha() stays empty
 * until that happens.
 */
#include "TForm_PFuncionarios.h"

#include "db/Connection.h"
#include "services/Grade.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvia::services {

TForm_PFuncionarios::TForm_PFuncionarios(db::Connection& conexao, Solicitante quem, QWidget* parent)
    : QDialog(parent), conexao_(conexao), quem_(quem) {
    setObjectName(QStringLiteral("TForm_PFuncionarios"));
    setWindowTitle(QStringLiteral("Pesquisa Funcionários"));

    lbNome_ = new QLabel(QStringLiteral("Nome F1:"), this);
    nome_ = new QLineEdit(this);
    nome_->setObjectName(QStringLiteral("E_Nome"));
    nome_->setMaxLength(50);
    lbCpf_ = new QLabel(QStringLiteral("CPF   F2:"), this);
    cpf_ = new QLineEdit(this);
    cpf_->setObjectName(QStringLiteral("E_CPF"));
    cpf_->setMaxLength(18);
    connect(nome_, &QLineEdit::returnPressed, this, &TForm_PFuncionarios::PesquisarNome);
    connect(cpf_, &QLineEdit::returnPressed, this, &TForm_PFuncionarios::PesquisarCPF);

    grade_ = new Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    // CODIGO is selected by both queries but has no column here; Escolher still reads it from rs_
    // by field name.
    grade_->colunas({{QStringLiteral("CPF"), QStringLiteral("CPF")},
                     {QStringLiteral("NOME"), QStringLiteral("Nome:")},
                     {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")}});
    connect(grade_, &Grade::escolhido, this, &TForm_PFuncionarios::Escolher);

    auto* campos = new QGridLayout;
    campos->addWidget(lbNome_, 0, 0);
    campos->addWidget(nome_, 0, 1);
    campos->addWidget(lbCpf_, 1, 0);
    campos->addWidget(cpf_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grade_, 1);
    resize(620, 420);
    // The dialog starts in name mode: the CPF label and field are hidden, and the name field is
    // cleared and focused.
    mostrarCampo(true);
}

void TForm_PFuncionarios::mostrarCampo(bool nome) {
    lbNome_->setVisible(nome);
    nome_->setVisible(nome);
    lbCpf_->setVisible(!nome);
    cpf_->setVisible(!nome);
    // Switching modes always clears the newly shown field, so text typed before a switch is lost.
    QLineEdit* campo = nome ? nome_ : cpf_;
    campo->clear();
    campo->setFocus();
}

void TForm_PFuncionarios::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_F2) {
        // F1 picks the name field and F2 picks the CPF field; returning here keeps these keys from
        // the base handler.
        mostrarCampo(event->key() == Qt::Key_F1);
        return;
    }
    // All other keys, Escape included, get QDialog's normal handling.
    QDialog::keyPressEvent(event);
}

void TForm_PFuncionarios::PesquisarNome() {
    pesquisar(
        nome_,
        QStringLiteral("select CODIGO, NOME, TELEFONE, CPF from VENDEDORES where NOME containing :TEXTO order by NOME"),
        QStringLiteral("Entre com a Descrição do Serviço!"));
}

void TForm_PFuncionarios::PesquisarCPF() {
    pesquisar(
        cpf_,
        QStringLiteral("select CODIGO, NOME, TELEFONE, CPF from VENDEDORES where CPF containing :TEXTO order by NOME"),
        QStringLiteral("Entre com CPF!"));
}

void TForm_PFuncionarios::pesquisar(QLineEdit* campo, const QString& sql, const QString& vazio) {
    // The field's text is trimmed before the search, and the third string is passed on as
    // pesquisarNaGrade's message argument.
    pesquisarNaGrade(this, grade_, conexao_, rs_, campo, sql, campo->text().trimmed(), vazio);
}

void TForm_PFuncionarios::Escolher() {
    const int linha = grade_->linhaAtual();
    // A negative row means the grid has no current row, for example after an empty result; nothing
    // is chosen and the dialog stays open.
    if (linha < 0) return;
    // NOME is trimmed but CODIGO is passed as the record set returns it.
    escolha_ = FuncionarioEscolhido{quem_, rs_.value(linha, QStringLiteral("CODIGO")).toString(),
                                    rs_.value(linha, QStringLiteral("NOME")).toString().trimmed()};
    accept();
}

}  // namespace orvia::services
