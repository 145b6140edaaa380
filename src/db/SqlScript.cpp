/*
 * Walks the script character by character, building the current statement and counting lines, and
 * cuts it wherever the current terminator appears outside quotes and comments. Quoted text is
 * copied whole and comments are dropped. A statement that is itself SET TERM is not returned but
 * sets the terminator for what follows.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace orvia::db {

QList<ScriptStatement> splitScript(const QString& script) {
    QList<ScriptStatement> out;
    QString terminator = QStringLiteral(";");
    QString current;
    int line = 1;
    // 0 means the current statement has no non-space character yet.
    int startLine = 0;
    const int n = static_cast<int>(script.size());
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);

    // Empty pieces are dropped, so ";;" yields nothing between the two.
    auto finish = [&]() {
        const QString text = current.trimmed();
        if (!text.isEmpty()) {
            const auto m = setTerm.match(text);
            if (m.hasMatch()) terminator = m.captured(1);
            else out.append({text, startLine});
        }
        current.clear();
        startLine = 0;
    };

    int i = 0;
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\n')) ++line;
        if (startLine == 0 && !c.isSpace()) startLine = line;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n) {
                if (script[i] == QLatin1Char('\n')) ++line;
                if (script[i] == c) {
                    // A doubled quote, as in 'it''s', is an escaped quote and does not close the
                    // text; an unclosed quote runs to the end.
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            current += QStringView(script).mid(start, i - start);
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n')) ++i;
            // A comment before any code resets the start, so the statement reports the line where
            // its code begins.
            if (startLine == line && current.trimmed().isEmpty()) startLine = 0;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            line += static_cast<int>(QStringView(script).mid(i, stop - i).count(QLatin1Char('\n')));
            if (current.trimmed().isEmpty()) startLine = 0;
            i = stop;
            continue;
        }
        // Example: "SET TERM ^ ;" ends at ";", finish sees it and the terminator becomes "^";
        // later "end^" ends a procedure and "SET TERM ; ^" switches back.
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            // "SET TERM x ;" ends with the old terminator; what it names takes effect for what follows.
            finish();
            i += static_cast<int>(terminator.size());
            continue;
        }
        current += c;
        ++i;
    }
    // A last statement without a terminator is still returned.
    finish();
    return out;
}

}  // namespace orvia::db
