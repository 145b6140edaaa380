/*
 * Runs each named screen modally, with at most one open per name. Open screens are tracked in a
 * list of guarded pointers that isOpen and screen search. For the whole of open() the dialog is
 * held by a unique_ptr, so it is deleted on return whether it closed normally or threw.
 */
#include "ScreenHost.h"

#include "ui/Messages.h"

#include <memory>

namespace orvia::ui {

ScreenHost& ScreenHost::instance() {
    static ScreenHost host;
    return host;
}

bool ScreenHost::isOpen(const QString& name) const { return screen(name) != nullptr; }

QDialog* ScreenHost::screen(const QString& name) const {
    for (const Entry& e : open_)
        if (e.name == name && e.dialog) return e.dialog;
    return nullptr;
}

int ScreenHost::open(const QString& name, const std::function<QDialog*()>& factory, const QString& errorText,
                     const std::function<void(QDialog*)>& afterClose) {
    if (isOpen(name)) return -1;
    std::unique_ptr<QDialog> dialog;
    int result = -1;
    try {
        dialog.reset(factory());
        // A factory that returns null opens nothing and gives -1, as a duplicate name does.
        if (!dialog) return -1;
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);  // freed here, after the opener has read it
        open_.append({name, dialog.get()});
        result = runner_ ? runner_(dialog.get()) : dialog->exec();
        // Entries whose dialog was already destroyed (the QPointer turned null) are swept out as
        // well, so dead entries do not pile up.
        open_.removeIf([&](const Entry& e) { return e.dialog == dialog.get() || !e.dialog; });
        if (afterClose) afterClose(dialog.get());
    } catch (const std::exception&) {
        open_.removeIf([&](const Entry& e) { return e.dialog == dialog.get() || !e.dialog; });
        if (!errorText.isEmpty()) messages().error(nullptr, errorText);
        return -1;
    }
    return result;
}

}  // namespace orvia::ui
