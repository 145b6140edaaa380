#pragma once
// A page report laid out once into pages, then drawn the same way on any device: the preview's images, the
// printer and the PDF all come from paintPage, so what the user previews is what comes out.
#include "print/PageReport.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <optional>

class QIODevice;
class QPainter;
class QPrinter;

namespace orvia::print {

// What every failure of a page report says.
inline QString erroAoGerarRelatorio() { return QStringLiteral("Erro ao Gerar Relatório."); }

class ReportDocument {
public:
    // Layout units are dots of 1/1200 inch: fine enough that text measured once fits on every device.
    static constexpr double kDotsPerInch = 1200.0;

    // Lays out the pages. Nothing when a column names a field the record set does not have.
    static std::optional<ReportDocument> build(const ReportLayout& layout, const db::RecordSet& data,
                                               const QMap<QString, QString>& parameters, const QDateTime& printedAt);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    bool landscape() const { return landscape_; }
    QString title() const { return title_; }
    QSizeF pageSize() const { return pageSize_; }  // in dots
    bool isForm() const { return form_ != nullptr; }

    // Draws page `page` (0-based) with the painter's coordinates in dots from the paper's corner.
    void paintPage(QPainter& painter, int page) const;
    // The page as an image at `dpi` (white paper).
    QImage pageImage(int page, double dpi, double devicePixelRatio = 1.0) const;
    // Every page as PDF into an open or openable device; false when the painter cannot start or a page fails.
    bool writePdf(QIODevice* device) const;
    // Every page on a printer already set up (by its dialog); the A4 page is scaled down when the paper is smaller.
    bool print(QPrinter* printer) const;

private:
    struct Cell {
        QStringList lines;
        Qt::Alignment alignment;
    };
    struct Row {
        QList<Cell> cells;
        double height = 0;
        bool spanning = false;  // one cell across the whole table (a total of a field with no column)
    };
    struct Page {
        int firstRow = 0;
        int rowCount = 0;
        bool totals = false;
    };

    static std::optional<ReportDocument> buildForm(const ReportLayout& layout, const db::RecordSet& data,
                                                   const QMap<QString, QString>& parameters);
    void paintForm(QPainter& p, int page) const;

    enum class RowStyle { Plain, Shaded, Heading, Total };
    // The page top (store lines, title, parameter lines) down to where the headings start; measures only when
    // the painter is null.
    double header(QPainter* p) const;
    void paintRow(QPainter& p, const Row& row, double y, RowStyle style) const;
    void paintFooter(QPainter& p, int page) const;
    double footerTop() const;

    QString title_;
    bool landscape_ = false;
    QSizeF pageSize_;
    QDateTime printedAt_;
    QStringList storeLines_;      // trade name first, then the address and contact lines
    QStringList parameterLines_;  // "Período: 01/03/2024 a 31/03/2024"
    QString logoFile_;            // letterhead logo, empty for none
    struct Block {
        QString caption;
        QStringList lines;  // the labelled values, packed into lines that fit the page
    };
    QList<Block> blocks_;
    bool pageOfPages_ = false;
    QList<double> columnX_;       // left edge of each column, then the right edge of the last
    QList<Row> headings_;         // one row, or none when the layout has no columns
    QList<Row> rows_;
    QList<Row> totals_;           // the totals row, then one line per total of a field with no column
    double bodyTop_ = 0;          // first row's top, under the headings
    QList<Page> pages_;

    // Form reports: the layout, a copy of the data and parameters the elements read while painting, the record of
    // each box in drawing order and the boxes' top-left corners on a page (dots).
    std::shared_ptr<const FormLayout> form_;
    std::shared_ptr<const db::RecordSet> formData_;
    QMap<QString, QString> formParameters_;
    QList<int> formBoxes_;
    QList<QPointF> formSlots_;
};

}  // namespace orvia::print
