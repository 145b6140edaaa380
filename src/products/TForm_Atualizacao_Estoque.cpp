/*
 * Dialog listing products whose stock was updated. It starts on a copy of the rows handed in by
 * the caller, and when Pesquisar runs it replaces them with the rows a stored procedure returns
 * for the chosen date range. The grid reads rs_ through a read-only model limited to three
 * columns. Because a search writes into that same rs_, new results reach the grid without binding
 * a new model. abrirAtualizacoes opens the dialog through the screen host under its screen name,
 * with the data module's connection.
 */
#include "products/TForm_Atualizacao_Estoque.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "ui/Guarda.h"
#include "ui/ScreenHost.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::products {

TForm_Atualizacao_Estoque::TForm_Atualizacao_Estoque(db::Connection& conexao, const db::RecordSet& atualizacoes,
                                                     QWidget* parent)
    : QDialog(parent), conexao_(conexao) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Ultimas Atualizações"));
    // Fields are set before any row is appended, because each appended row is laid out by these
    // fields. The loop copies every row, so the dialog keeps its own rows after the caller's
    // record set changes.
    rs_.setFields(atualizacoes.fields());
    for (int i = 0; i < atualizacoes.recordCount(); ++i) rs_.appendRow(atualizacoes.rowValues(i));
    // Both editors start on the clock's today, so a search made without touching them asks for a
    // single day.
    const QDate hoje = clock::today();
    dataI_ = new QDateEdit(hoje, this);
    dataF_ = new QDateEdit(hoje, this);
    for (QDateEdit* d : {dataI_, dataF_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    pesquisar->setObjectName(QStringLiteral("SpPesquisar"));
    pesquisar->setAutoDefault(false);
    connect(pesquisar, &QPushButton::clicked, this, &TForm_Atualizacao_Estoque::Pesquisar);
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new db::RecordSetModel(&rs_, this);
    modelo->setReadOnly(true);
    // Only these three fields become columns, in this order, however many fields the procedure's
    // rows carry.
    modelo->setColumns({QStringLiteral("CODBARRAS2"), QStringLiteral("DESCRICAO2"), QStringLiteral("DATA2")});
    modelo->setHeaderTitle(QStringLiteral("CODBARRAS2"), QStringLiteral("Codigo"));
    modelo->setHeaderTitle(QStringLiteral("DESCRICAO2"), QStringLiteral("Decrição"));
    modelo->setHeaderTitle(QStringLiteral("DATA2"), QStringLiteral("Data"));
    grade_->setModel(modelo);
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Data Inicial"), this));
    topo->addWidget(dataI_);
    topo->addWidget(new QLabel(QStringLiteral("Data Final"), this));
    topo->addWidget(dataF_);
    topo->addWidget(pesquisar);
    topo->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grade_, 1);
    l->addWidget(sair, 0, Qt::AlignRight);
    resize(640, 420);
}

void TForm_Atualizacao_Estoque::Pesquisar() {
    ui::protegido(this, [&] {
        // The dates are bound as parameters, not pasted into the SQL. queryInto writes into rs_,
        // the record set the constructor's model already points at.
        conexao_.queryInto(rs_, QStringLiteral("select * from PRODUTOS_ATUALIZADOS_ESTOQUE(:DATAI,:DATAF)"),
                           {{QStringLiteral("DATAI"), dataI_->date()}, {QStringLiteral("DATAF"), dataF_->date()}});
        // This runs inside the same guard, so an exception from the query skips the ordering by
        // DATA2 as well.
        rs_.setIndexFieldNames(QStringLiteral("DATA2"));
    });
}

void abrirAtualizacoes(QWidget* parent, const db::RecordSet& atualizacoes) {
    // The lambda is only a factory, and ScreenHost decides whether to call it. It captures
    // atualizacoes by reference, so that record set must still be alive whenever the factory runs.
    ui::ScreenHost::instance().open(TForm_Atualizacao_Estoque::nomeTela(), [parent, &atualizacoes] {
        return new TForm_Atualizacao_Estoque(db::TDM::instance().conexao(), atualizacoes, parent);
    });
}

}  // namespace orvia::products
