#pragma once
// Opens every screen of the program: modally, at most one instance of each, freed when it closes.
// Other screens ask it whether a screen is open (some behave differently when one is).
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

namespace orvia::ui {

class ScreenHost {
public:
    static ScreenHost& instance();

    // Shows the screen the factory makes, modally, unless a screen of that name is already open
    // (then nothing happens and -1 comes back). The screen is deleted when it closes. A factory or
    // screen that throws shows `errorText` (when given) and the caller carries on.
    // `afterClose` runs with the screen still alive, so the opener can read what it left.
    int open(const QString& name, const std::function<QDialog*()>& factory, const QString& errorText = {},
             const std::function<void(QDialog*)>& afterClose = {});

    bool isOpen(const QString& name) const;
    QDialog* screen(const QString& name) const;

    // Tests replace modal showing: the hook receives the shown screen and must close it (or leave it for
    // the timer-driven robot). Empty restores exec().
    void setRunner(std::function<int(QDialog*)> runner) { runner_ = std::move(runner); }

private:
    struct Entry {
        QString name;
        QPointer<QDialog> dialog;
    };
    QList<Entry> open_;
    std::function<int(QDialog*)> runner_;
};

}  // namespace orvia::ui
