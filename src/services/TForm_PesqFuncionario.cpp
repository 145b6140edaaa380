/*
 * Dialog listing the ACESSO users whose A93 is 'S', sorted by user name, from which the requester
 * picks a salesperson. The list is loaded once, on the first show, and listado_ guards against
 * reloading; calling Listar directly also sets that guard. Rows are striped through LinhasImpares,
 * and the selection shows white text on green. A choice needs a non-blank user, and stores the
 * trimmed user and store together with the requester before accepting.
 */
#include "TForm_PesqFuncionario.h"

#include "db/Connection.h"
#include "services/Grade.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"

#include <QVBoxLayout>

namespace orvia::services {

// The colour value 9892828 is stored blue-green-red: 0x96F3DC.
QColor TForm_PesqFuncionario::corLinhaImpar() {
    // QColor takes red, green, blue, so the three bytes are given here in the reverse of the
    // stored order.
    return QColor(0xDC, 0xF3, 0x96);
}

TForm_PesqFuncionario::TForm_PesqFuncionario(db::Connection& conexao, Solicitante quem, QWidget* parent)
    : QDialog(parent), conexao_(conexao), quem_(quem) {
    setObjectName(QStringLiteral("TForm_PesqFuncionario"));
    setWindowTitle(QStringLiteral("Pesquisa Funcionarios Vendedores."));

    grade_ = new Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas(
        {{QStringLiteral("USUARIO"), QStringLiteral("Vendedor")}, {QStringLiteral("LOJA"), QStringLiteral("LOJA")}});
    // Striped by record number, counted from 1 as the user sees them.
    grade_->setItemDelegate(new ui::LinhasImpares(corLinhaImpar(), QColor(), grade_));
    // The palette is edited as a copy and set back, so only this grid's highlight colours change.
    QPalette p = grade_->palette();
    p.setColor(QPalette::Highlight, QColor(0x00, 0x80, 0x00));
    p.setColor(QPalette::HighlightedText, Qt::white);
    grade_->setPalette(p);
    connect(grade_, &Grade::escolhido, this, &TForm_PesqFuncionario::Escolher);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grade_);
    resize(360, 400);
}

void TForm_PesqFuncionario::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows, for example after the dialog is hidden and shown again, keep the rows already
    // loaded.
    if (listado_) return;
    listado_ = true;
    Listar();
}

void TForm_PesqFuncionario::Listar() {
    // The flag is set before the query, so a failed query is not retried by a later first show.
    listado_ = true;
    try {
        grade_->semOrdem();
        conexao_.queryInto(rs_,
                           QStringLiteral("select USUARIO, LOJA from ACESSO where A93 = 'S' order by USUARIO asc"));
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
        return;
    }
    // The first row becomes current and the grid takes focus, so Enter or a double click can
    // choose at once.
    grade_->irPara(0);
    grade_->setFocus();
}

void TForm_PesqFuncionario::Escolher() {
    const int linha = grade_->linhaAtual();
    // Having no current row is treated like a blank user: both give the same notice and leave the
    // dialog open.
    const QString usuario = linha < 0 ? QString() : rs_.value(linha, QStringLiteral("USUARIO")).toString().trimmed();
    if (usuario.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Usuario ou Vendedor não cadastrado! "));
        return;
    }
    escolha_ = VendedorEscolhido{quem_, usuario, rs_.value(linha, QStringLiteral("LOJA")).toString().trimmed()};
    accept();
}

}  // namespace orvia::services
