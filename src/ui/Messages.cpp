/*
 * Supplies the default message service as QMessageBox and QInputDialog calls, plus a global
 * pointer that messages() checks before falling back to it. Any box given no title gets
 * applicationTitle(). setMessages only stores the pointer and takes no ownership, so an installed
 * service must outlive its use or be reset with nullptr.
 */
#include "Messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace orvia::ui {

namespace {

class BoxMessages : public Messages {
public:
    void info(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox::information(parent, title.isEmpty() ? applicationTitle() : title, text);
    }
    void error(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox::critical(parent, title.isEmpty() ? applicationTitle() : title, text);
    }
    bool question(QWidget* parent, const QString& text, const QString& title) override {
        // The box has no standard buttons: Sim and Não are added with their own captions. Enter
        // picks Sim. Esc or closing the window counts as Não, because clickedButton() then returns
        // the escape button.
        QMessageBox box(QMessageBox::Question, title.isEmpty() ? applicationTitle() : title, text, QMessageBox::NoButton,
                        parent);
        QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                                 bool hidden) override {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, label, hidden ? QLineEdit::Password : QLineEdit::Normal,
                                                   initial, &ok);
        // Cancel gives nullopt, so an accepted empty text stays distinct from a cancelled box.
        if (!ok) return std::nullopt;
        return text;
    }
};

BoxMessages& boxes() {
    static BoxMessages b;
    return b;
}

Messages* current = nullptr;

}  // namespace

Messages& messages() { return current ? *current : boxes(); }

void setMessages(Messages* service) { current = service; }

QString applicationTitle() {
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Orvia 1.0.0.0") : name;
}

}  // namespace orvia::ui
