#pragma once
// Page reports: a report chosen by name, fed by a record set and named parameters, with the store's
// header (parameters "01".."12") on every page; shown in a preview, printed on the system's printers
// or saved as PDF. Every screen that prints a list goes through here.
#include "db/RecordSet.h"
#include "print/FormLayout.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace orvia::print {

// One column of a tabular report.
struct ReportColumn {
    QString field;   // record-set field
    QString title;   // column heading
    int widthChars = 10;              // relative width: the columns share the page in these proportions
    Qt::Alignment alignment = {};     // empty: numbers to the right, everything else to the left
    // Text of a value (default: record-set display: decimals with comma, dates dd/MM/yyyy).
    std::function<QString(const db::Value&)> format = {};
};

// A label printed before the value of a parameter ("Cnpj/Cpf:" + parameter "CNPJ"); a line without value is left out.
struct LabelledValue {
    QString label;
    QString parameter;
};

// A boxed block of labelled values under the title ("Cliente", "Orçamento").
struct LabelledBlock {
    QString caption;
    QList<LabelledValue> values;  // laid out side by side, wrapping onto the next line of the block
};

// A letterhead in place of the store lines: a logo (the image file named by a parameter) beside the company's
// lines; the first line is the company's name, the others are label and value.
struct Letterhead {
    QString logoParameter;
    QString nameParameter;
    QList<LabelledValue> lines;
};

// The layout of a named report: a title, its columns, optional totals, and what parameters it shows.
struct ReportLayout {
    QString title;
    QList<ReportColumn> columns;
    QStringList totalFields;          // fields summed at the end
    QStringList parameterLines;       // names of parameters printed under the title ("Período", ...)
    bool landscape = false;
    std::optional<Letterhead> letterhead;  // empty: the store lines of parameters "01".."12"
    QList<LabelledBlock> blocks;           // under the title, on every page
    QList<LabelledValue> summary;          // after the last row ("Total" and the DAV's value)
    bool pageOfPages = false;              // footer "n / m", "Hora:" and "Data:"
    // Set: the report is a form (slips, labels) laid out by it, and everything above except the title is unused.
    std::shared_ptr<const FormLayout> form;
};

// The layouts of the program, by report name ("Rp_Tipo_Servico", ...). Each subsystem registers its own.
void registerLayout(const QString& reportName, const ReportLayout& layout);
bool hasLayout(const QString& reportName);

// The store header parameters "01".."12" every report prints; set once at start-up.
void setStoreParameters(const QMap<QString, QString>& parameters);
QMap<QString, QString> storeParameters();

enum class Output { Preview, Printer, Pdf };

// Builds the report and sends it to the output: the preview window, the print dialog then the chosen printer, or
// the file pdfPath (replaced whole). The store parameters come first; `parameters` may override them. An empty
// record set still gives a page with the headings (screens say "nothing found" themselves before calling).
// Errors (unknown report, a column whose field the data lacks, a page that cannot be drawn, PDF not written) show
// "Erro ao Gerar Relatório." and return false. Cancelling the print dialog returns false without a message.
bool gerarRelatorio(const QString& reportName, const db::RecordSet& data, const QMap<QString, QString>& parameters,
                    Output output = Output::Preview, QWidget* parent = nullptr, const QString& pdfPath = {});

// Tests watch what would be printed: while a sink is set, gerarRelatorio hands it the report instead of
// showing or printing it (the layout must still exist). Empty restores normal output.
using ReportSink = std::function<void(const QString& reportName, const db::RecordSet& data,
                                      const QMap<QString, QString>& parameters)>;
void setReportSink(ReportSink sink);

// The report as PDF bytes (also used by the preview's "save as PDF"); empty on failure.
QByteArray renderPdf(const QString& reportName, const db::RecordSet& data, const QMap<QString, QString>& parameters);

}  // namespace orvia::print
