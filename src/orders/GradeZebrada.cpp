/*
 * Fills the background of rows at even indexes (the 1st, the 3rd ... on screen), green in the
 * focused cell and pale yellow elsewhere, before the default painting.
 */
#include "orders/GradeZebrada.h"

#include <QPainter>

namespace orvia::orders {

QColor GradeZebrada::corLinha(int linha, bool focada) {
    if (linha % 2 != 0) return {};
    return focada ? QColor(Qt::green) : QColor(255, 255, 232);
}

void GradeZebrada::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QColor cor = corLinha(index.row(), option.state & QStyle::State_HasFocus);
    if (cor.isValid()) painter->fillRect(option.rect, cor);
    QStyledItemDelegate::paint(painter, option, index);
}

}  // namespace orvia::orders
