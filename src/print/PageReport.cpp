/*
 * Keeps one shared registry of report layouts, store header parameters and an optional test sink,
 * and turns a report name plus data into a ReportDocument. That document then goes to a preview,
 * the print dialog, a PDF file or PDF bytes. document() merges the parameters and builds the
 * document, and both renderPdf and gerarRelatorio go through it. gerarRelatorio checks the layout
 * first, then hands the call to the sink when one is set, so no document is built in that case.
 */
#include "print/PageReport.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "print/ReportDocument.h"
#include "print/ReportPreview.h"
#include "ui/Messages.h"

#include <QBuffer>
#include <QHash>

namespace orvia::print {

namespace {

// The state behind the free functions below; the only instance lives in registry().
struct Registry {
    QHash<QString, ReportLayout> layouts;
    QMap<QString, QString> store;
    ReportSink sink;
};

// A function-local static, built on first use whatever the order in which callers run.
Registry& registry() {
    static Registry r;
    return r;
}

// Shows the generic report error and returns false, so callers can write `return fail(parent);`.
bool fail(QWidget* parent) {
    ui::messages().error(parent, erroAoGerarRelatorio());
    return false;
}

// Empty when the name has no layout or when ReportDocument::build rejects the data.
std::optional<ReportDocument> document(const QString& reportName, const db::RecordSet& data,
                                       const QMap<QString, QString>& parameters) {
    const auto layout = registry().layouts.constFind(reportName);
    if (layout == registry().layouts.constEnd()) return std::nullopt;
    // Store parameters go in first and the caller's are inserted over them, so a key in both takes
    // the caller's value: store "01"="Loja A" with parameters "01"="Filial" gives "Filial".
    QMap<QString, QString> all = registry().store;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) all.insert(it.key(), it.value());
    // clock::now() is the time printed in the footer.
    return ReportDocument::build(*layout, data, all, clock::now());
}

}  // namespace

// insert replaces any layout already registered under the same name.
void registerLayout(const QString& reportName, const ReportLayout& layout) {
    registry().layouts.insert(reportName, layout);
}

bool hasLayout(const QString& reportName) { return registry().layouts.contains(reportName); }

void setStoreParameters(const QMap<QString, QString>& parameters) { registry().store = parameters; }

QMap<QString, QString> storeParameters() { return registry().store; }

void setReportSink(ReportSink sink) { registry().sink = std::move(sink); }

// Empty array when the layout is missing, the build fails or writing the PDF into the buffer
// fails.
QByteArray renderPdf(const QString& reportName, const db::RecordSet& data, const QMap<QString, QString>& parameters) {
    const auto doc = document(reportName, data, parameters);
    if (!doc) return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!doc->writePdf(&buffer)) return {};
    return buffer.data();
}

bool gerarRelatorio(const QString& reportName, const db::RecordSet& data, const QMap<QString, QString>& parameters,
                    Output output, QWidget* parent, const QString& pdfPath) {
    // Checked before the sink, so a test sink only ever sees registered report names.
    if (!hasLayout(reportName)) return fail(parent);
    if (registry().sink) {
        // A copy: the sink may clear itself (or set another) while it runs.
        const ReportSink sink = registry().sink;
        sink(reportName, data, parameters);
        return true;
    }
    auto doc = document(reportName, data, parameters);
    if (!doc) return fail(parent);
    switch (output) {
    case Output::Preview: {
        // The document is moved into the preview, and *doc is not used afterwards.
        ReportPreview preview(std::move(*doc), reportName, parent);
        preview.exec();
        return true;
    }
    case Output::Printer: {
        bool cancelled = false;
        // printWithDialog reports a cancel through the flag; only a failure that is not a cancel
        // shows the error.
        if (printWithDialog(*doc, parent, &cancelled)) return true;
        return cancelled ? false : fail(parent);
    }
    case Output::Pdf:
        return savePdf(*doc, pdfPath) ? true : fail(parent);
    }
    // Reached only for an Output value outside the three handled cases.
    return fail(parent);
}

}  // namespace orvia::print
