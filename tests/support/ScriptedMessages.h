#pragma once
// Answers message boxes, questions and input boxes in order, and records every text shown.
#include "ui/Messages.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace orvia::test {

class ScriptedMessages : public ui::Messages {
public:
    ScriptedMessages() { ui::setMessages(this); }
    ~ScriptedMessages() override { ui::setMessages(nullptr); }

    QStringList shown;      // every info, error and question text, in order
    QStringList titles;     // their captions
    std::deque<bool> answers;                          // for questions; "Não" when none left
    std::deque<std::optional<QString>> inputs;         // for input boxes; cancel when none left
    std::function<void(const QString&)> onShow;        // runs when a box would be on screen
    QList<bool> hiddenInputs;                           // per input box: whether it hid what was typed

    void info(QWidget*, const QString& text, const QString& title) override { record(text, title); }
    void error(QWidget*, const QString& text, const QString& title) override { record(text, title); }
    bool question(QWidget*, const QString& text, const QString& title) override {
        record(text, title);
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> input(QWidget*, const QString& title, const QString& label, const QString&,
                                 bool hidden) override {
        record(label, title);
        hiddenInputs.append(hidden);
        if (inputs.empty()) return std::nullopt;
        auto v = inputs.front();
        inputs.pop_front();
        return v;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last(); }

private:
    void record(const QString& text, const QString& title) {
        shown.append(text);
        titles.append(title);
        if (onShow) onShow(text);
    }
};

}  // namespace orvia::test
