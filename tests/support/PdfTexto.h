#pragma once
// Reading a PDF back in tests with poppler-utils (pdftotext, pdfinfo; scripts/install-deps.sh installs them): its
// text, its words with their positions, its page count and page size.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvia::test {

inline QString rodaPoppler(const QString& tool, QStringList args, const QByteArray& pdf) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " missing: run scripts/install-deps.sh (poppler-utils)";
        return {};
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return {};
    f.close();
    args << file;
    if (tool == QLatin1String("pdftotext")) args << QStringLiteral("-");
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (1-based) or of all, in drawing order, blanks and line breaks collapsed.
inline QString textoPdf(const QByteArray& pdf, int page = 0) {
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return rodaPoppler(QStringLiteral("pdftotext"), args, pdf).simplified();
}

struct PalavraPdf {
    int page;
    double left, top;  // points from the page's top-left corner
    QString text;
};

inline QList<PalavraPdf> palavrasPdf(const QByteArray& pdf) {
    QList<PalavraPdf> words;
    for (const QString& line :
         rodaPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-tsv")}, pdf).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 12 || f[0] != QLatin1String("5")) continue;
        words.append({f[1].toInt(), f[6].toDouble(), f[7].toDouble(), f[11]});
    }
    return words;
}

inline QString infoPdf(const QByteArray& pdf, const QString& key) {
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(rodaPoppler(QStringLiteral("pdfinfo"), {}, pdf)).captured(1).trimmed();
}

inline int paginasPdf(const QByteArray& pdf) { return infoPdf(pdf, QStringLiteral("Pages")).toInt(); }

}  // namespace orvia::test
