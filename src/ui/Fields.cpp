/*
 * Forces a line edit's text into one case as the user types; textEdited fires only on user edits,
 * so text set by code is never rewritten.
 */
#include "Fields.h"

#include <QLineEdit>

namespace orvia::ui {

namespace {
void forcar(QLineEdit* field, bool upper) {
    QObject::connect(field, &QLineEdit::textEdited, field, [field, upper](const QString& text) {
        const QString changed = upper ? text.toUpper() : text.toLower();
        if (changed == text) return;
        const int pos = field->cursorPosition();
        field->setText(changed);
        // setText leaves the cursor at the end, so the position is put back for edits made
        // mid-text.
        field->setCursorPosition(pos);
    });
}
}  // namespace

void forcarMaiusculas(QLineEdit* field) { forcar(field, true); }
void forcarMinusculas(QLineEdit* field) { forcar(field, false); }

}  // namespace orvia::ui
