#pragma once
// The one way screens show information boxes, ask yes/no questions and read input boxes.
// Tests install a scripted implementation that answers in order and keeps every text shown.
#include <QString>
#include <optional>

class QWidget;

namespace orvia::ui {

class Messages {
public:
    virtual ~Messages() = default;
    virtual void info(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    virtual void error(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // true for "Sim".
    virtual bool question(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // std::nullopt when the user cancels.
    virtual std::optional<QString> input(QWidget* parent, const QString& title, const QString& label,
                                         const QString& initial = {}, bool hidden = false) = 0;
};

// The service in use; message boxes by default.
Messages& messages();
// Installs another service (nullptr restores the default); the caller keeps ownership.
void setMessages(Messages* service);

// Caption of message boxes that name none: the application's title.
QString applicationTitle();

}  // namespace orvia::ui
