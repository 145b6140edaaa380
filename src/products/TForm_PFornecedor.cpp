/*
 * Supplier search dialog with one line edit per search key. Enter in a field runs that key's SQL
 * from kDefs, with the typed text bound as :TEXTO, into rs_, which a sortable read-only grid
 * shows. Picking a row by double click, or by a typing key in the grid, hands that row's CNPJ to
 * the entregar callback and accepts the dialog. F1 to F4 clear and focus a field from anywhere in
 * the window.
 */
#include "products/TForm_PFornecedor.h"

#include "db/Connection.h"
#include "db/RecordSetModel.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::products {

namespace {
// There is one entry per Campo value, in enum order: rotulo is the field's label, sql its query,
// and vazio the message shown when the field is blank.
struct DefCampo {
    const char* rotulo;
    const char* sql;  // the typed text is always the bound :TEXTO
    const char* vazio;
};
// The trade-name key looks in FANTASIA and, as before, in NOME.
const DefCampo kDefs[TForm_PFornecedor::kCampos] = {
    {"Nome/ Razão social F1:", "Select * From FORNECEDORES where NOME containing :TEXTO",
     "Entre com Nome ou Razão social"},
    {"Apelido/Fantasia F2:", "Select * From FORNECEDORES where FANTASIA containing :TEXTO or NOME containing :TEXTO",
     "Entre com Apelido ou Fantasia !"},
    {"Telefone F3:", "Select * From FORNECEDORES where TELEFONE containing :TEXTO", "Entre com Telefone ! !"},
    {"CPF/CNPJ F4:", "Select * From FORNECEDORES where CNPJ = :TEXTO", "Entre com CPF_CNPJ !"},
    {"Codigo F5:", "Select * From FORNECEDORES where CODIGO containing :TEXTO", "Entre com codigo do Fornecedor !"},
};
}  // namespace

TForm_PFornecedor::TForm_PFornecedor(db::Connection& conexao, std::function<void(const QString&)> entregar,
                                     QWidget* parent)
    : QDialog(parent), conexao_(conexao), entregar_(std::move(entregar)) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Pesquisa de Fornecedores"));
    auto* g = new QGridLayout;
    for (int i = 0; i < kCampos; ++i) {
        campos_[i] = new QLineEdit(this);
        campos_[i]->setObjectName(QStringLiteral("E_Campo%1").arg(i + 1));
        g->addWidget(new QLabel(QString::fromUtf8(kDefs[i].rotulo), this), i, 0);
        g->addWidget(campos_[i], i, 1);
        connect(campos_[i], &QLineEdit::returnPressed, this, [this, i] { Pesquisar(Campo(i)); });
    }
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    modelo_ = new db::RecordSetModel(&rs_, this);
    modelo_->setReadOnly(true);
    grade_->setModel(modelo_);
    grade_->setSortingEnabled(true);
    grade_->installEventFilter(this);
    connect(grade_, &QTableView::doubleClicked, this, [this] { Escolher(); });
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addWidget(grade_, 1);
    l->addWidget(sair, 0, Qt::AlignRight);
    resize(720, 460);
    campos_[Nome]->setFocus();
}

void TForm_PFornecedor::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    // F1 to F4 map by offset to campos_[0] to campos_[3], so F3 clears Telefone. The Codigo field
    // has no function key.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F4) {
        QLineEdit* c = campos_[k - Qt::Key_F1];
        c->clear();
        c->setFocus();
        return;
    }
    // Swallowing Enter here keeps QDialog's default-button handling from closing the dialog; the
    // fields act on Enter through returnPressed.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return;  // Enter belongs to the fields
    QDialog::keyPressEvent(event);
}

bool TForm_PFornecedor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grade_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Any key in the grid picks the row; function keys still reach the window.
        if (!(k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) && k->key() != Qt::Key_Escape &&
            !k->text().isEmpty()) {
            Escolher();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_PFornecedor::Pesquisar(Campo campo) {
    QLineEdit* c = campos_[campo];
    const QString texto = c->text();
    // Only text that is blank after trimming is refused. The text is bound untrimmed, so leading
    // or trailing spaces take part in the match.
    if (texto.trimmed().isEmpty()) {
        ui::messages().info(this, QString::fromUtf8(kDefs[campo].vazio));
        c->setFocus();
        return;
    }
    // protegido reports a query error, and the empty check below runs either way on whatever rs_
    // holds.
    ui::protegido(this, [&] {
        conexao_.queryInto(rs_, QString::fromLatin1(kDefs[campo].sql), {{QStringLiteral("TEXTO"), texto}});
    });
    // The message quotes the typed text whichever field it came from, the phone or the code
    // included.
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + texto);
        return;
    }
    // Making the first row current lets a key pressed in the grid pick it without a click first.
    grade_->setCurrentIndex(modelo_->index(0, 0));
}

void TForm_PFornecedor::Escolher() {
    // A grid with no current row gives -1, which returns without calling entregar or closing the
    // dialog.
    const int linha = grade_->currentIndex().row();
    if (linha < 0 || linha >= rs_.recordCount()) return;
    const QString cnpj = rs_.value(linha, QStringLiteral("CNPJ")).toString();
    // entregar_ may be empty, in which case the dialog still accepts.
    if (entregar_) entregar_(cnpj);
    accept();
}

}  // namespace orvia::products
