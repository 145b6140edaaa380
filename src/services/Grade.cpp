/*
 * Shows a record set in a read-only table where one whole row is selected at a time. The
 * constructor builds the model over the record set and turns the view's events into two signals:
 * escolhido for a choice and linhaMudou for a new current row. colunas and dinheiro set what the
 * model shows. pesquisarNaGrade runs a search statement into the record set and then makes the
 * first row current with the focus on the grid.
 */
#include "Grade.h"

#include "core/Formats.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace orvia::services {

QString textoDinheiro(const db::Value& v) {
    return v.isNull() ? QString() : fmt::formatMoney(v.toDouble());
}

// The model is created with the grid as its parent, so the grid deletes it.
Grade::Grade(db::RecordSet* rs, QWidget* parent) : QTableView(parent), model_(new db::RecordSetModel(rs, this)) {
    model_->setReadOnly(true);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    // Row height follows the font: six pixels more than the text's height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // No order until a title is clicked: the rows stay as the statement gave them.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    // A double click on empty space gives an invalid index and no signal, unlike Enter.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit escolhido();
    });
    // selectionModel() belongs to the model set above, so this connection has to come after
    // setModel.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit linhaMudou(current.isValid() ? current.row() : -1); });
}

void Grade::colunas(const QList<QPair<QString, QString>>& camposETitulos) {
    QStringList campos;
    // The list order becomes the column order; a field left out of the list is not shown.
    for (const auto& [campo, titulo] : camposETitulos) {
        campos.append(campo);
        model_->setHeaderTitle(campo, titulo);
    }
    model_->setColumns(campos);
}

void Grade::dinheiro(const QString& campo) {
    model_->setDisplayFormatter(campo, textoDinheiro);
}

void Grade::semOrdem() {
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

int Grade::linhaAtual() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Grade::irPara(int linha) {
    // Rows out of range do nothing, and that includes -1 and any row of an empty model.
    if (linha < 0 || linha >= model_->rowCount()) return;
    // Column 0 is enough because SelectRows selects the whole row.
    const QModelIndex i = model_->index(linha, 0);
    setCurrentIndex(i);
    scrollTo(i);
}

void Grade::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter count as a choice.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Also without a current row: each screen says what choosing nothing means.
        emit escolhido();
        event->accept();
        return;
    }
    // Every other key keeps the table's own handling, such as arrows and paging.
    QTableView::keyPressEvent(event);
}

bool pesquisarNaGrade(QWidget* tela, Grade* grade, db::Connection& conexao, db::RecordSet& rs, QLineEdit* campo,
                      const QString& sql, const QString& texto, const QString& vazio) {
    // An empty text runs no query.
    if (texto.isEmpty()) {
        ui::messages().info(tela, vazio);
        campo->setFocus();
        return false;
    }
    try {
        // The sort indicator is cleared before the reload, so the last title click no longer
        // orders the new rows.
        grade->semOrdem();
        // The search text is bound to the statement's :TEXTO parameter.
        conexao.queryInto(rs, sql, {{QStringLiteral("TEXTO"), texto}});
    } catch (const db::DbError& e) {
        // After a database error the message is shown and false comes back; unlike the other
        // failures, the focus is not moved back to the field.
        ui::messages().error(tela, e.message());
        return false;
    }
    if (rs.isEmpty()) {
        // The message shows the field's current text, not `texto`.
        ui::messages().info(tela, QStringLiteral("Nenhum registro encontrado com Descrição : ") + campo->text());
        campo->setFocus();
        return false;
    }
    grade->irPara(0);
    grade->setFocus();
    return true;
}

}  // namespace orvia::services
