/*
 * Builds a paginated report from a layout, a record set and parameters, then paints its pages with
 * a QPainter for a PDF, a printer or an image. build works in layout units of kDotsPerInch per
 * inch. It lays out the store header, the boxed blocks, the column boundaries, cell text wrapped
 * to at most kMaxLines, and the totals and summary, then splits the rows into pages by height;
 * every page repeats the header, the column headings and the footer. header() both measures (null
 * painter) and paints, so the body top found at build time matches what is drawn. Forms take a
 * separate path: buildForm places one box per record copy in a grid of slots, and paintForm draws
 * the form's elements in each box.
 */
#include "print/ReportDocument.h"

#include "db/RecordSetModel.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace orvia::print {

namespace {

// Layout units per millimetre and per point, from kDotsPerInch with 25.4 mm and 72 pt to the inch;
// every length below is in layout units.
constexpr double kMm = ReportDocument::kDotsPerInch / 25.4;
constexpr double kPt = ReportDocument::kDotsPerInch / 72.0;
constexpr double kMarginX = 12 * kMm;
constexpr double kMarginTop = 10 * kMm;
constexpr double kMarginBottom = 10 * kMm;
constexpr double kPadX = 1.2 * kMm;
constexpr double kPadY = 0.6 * kMm;
constexpr double kGap = 2 * kMm;
// A cell grows to this many lines; the rest of a longer text is cut with an ellipsis.
constexpr int kMaxLines = 3;

// Colours for shaded rows, the heading band, thin rules and text.
const QColor kShade(0xF0, 0xF0, 0xF0);
const QColor kHeadingShade(0xDD, 0xDD, 0xDD);
const QColor kRule(0x80, 0x80, 0x80);
const QColor kInk(0x10, 0x10, 0x10);

// The role picks the font size and weight in fontFor, and the line step through lineHeight.
enum class Role { StoreName, StoreText, Title, Parameter, Heading, Body, Total, Footer };

// Sizes in pixels of the layout unit, so a font is the same on every device; hinting off so widths measured here
// scale linearly to the screen and the printer.
QFont fontFor(Role role) {
    double points = 8;
    bool bold = false;
    switch (role) {
    case Role::StoreName: points = 12, bold = true; break;
    case Role::StoreText: points = 8; break;
    case Role::Title: points = 13, bold = true; break;
    case Role::Parameter: points = 9; break;
    case Role::Heading: points = 8, bold = true; break;
    case Role::Body: points = 8; break;
    case Role::Total: points = 8, bold = true; break;
    case Role::Footer: points = 7.5; break;
    }
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Points to layout pixels, rounded to a whole pixel: 8 pt becomes qRound(8 * kPt).
    f.setPixelSize(qRound(points * kPt));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Every vertical step uses this line spacing, so measuring at build time and painting agree.
double lineHeight(Role role) { return QFontMetricsF(fontFor(role)).lineSpacing(); }

// The text cut into lines that fit `width`: words wrap, a word wider than the column breaks anywhere, and what does
// not fit in maxLines ends in an ellipsis. Line breaks and runs of blanks in the data do not survive a cell.
QStringList fitLines(const QString& raw, const QFont& font, double width, int maxLines) {
    // simplified() turns newlines and runs of whitespace into single spaces.
    const QString text = raw.simplified();
    if (text.isEmpty()) return {};
    const QFontMetricsF fm(font);
    if (fm.horizontalAdvance(text) <= width) return {text};
    // With room for only one line, the text is cut once with an ellipsis.
    if (maxLines <= 1) return {fm.elidedText(text, Qt::ElideRight, width)};

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // On the last allowed line, all the remaining text from this line's start is elided
        // instead of wrapped, so with maxLines 3 a longer text ends its third line with "…".
        if (lines.size() == maxLines - 1) {
            lines << fm.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        // trimmed() drops the blank left at the wrap point.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Used by alignOf to right-align numeric fields when a column sets no alignment.
bool isNumber(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::Decimal || t == db::FieldType::Double;
}

// Each part is trimmed and blank parts are dropped before joining, so missing values leave no
// doubled separators: {"Rua A", "", "10"} with " - " gives "Rua A - 10".
QString joined(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(separator);
}

// Empty when the value is blank, so joined() drops the whole "label value" pair.
QString labelled(const QString& label, const QString& value) {
    return value.trimmed().isEmpty() ? QString() : label + QStringLiteral(" ") + value.trimmed();
}

// Address and contact lines under the trade name, from the store parameters "02".."12"; empty ones are left out.
QStringList storeLines(const QMap<QString, QString>& p) {
    QStringList lines;
    lines << p.value(QStringLiteral("01")).trimmed();
    lines << joined({p.value(QStringLiteral("02")), p.value(QStringLiteral("03")), p.value(QStringLiteral("04")),
                     labelled(QStringLiteral("Ref.:"), p.value(QStringLiteral("05"))),
                     labelled(QStringLiteral("CEP:"), p.value(QStringLiteral("08")))},
                    QStringLiteral(" - "));
    lines << joined({labelled(QStringLiteral("CNPJ:"), p.value(QStringLiteral("06"))),
                     labelled(QStringLiteral("IE:"), p.value(QStringLiteral("07")))},
                    QStringLiteral("    "));
    lines << joined({labelled(QStringLiteral("Fone:"), p.value(QStringLiteral("09"))),
                     labelled(QStringLiteral("Fax:"), p.value(QStringLiteral("10"))),
                     labelled(QStringLiteral("Celular:"), p.value(QStringLiteral("11"))),
                     labelled(QStringLiteral("E-mail:"), p.value(QStringLiteral("12")))},
                    QStringLiteral("    "));
    return lines;
}

void drawLine(QPainter& p, const QString& text, Role role, double x, double top, Qt::Alignment align,
              double width) {
    if (text.isEmpty()) return;
    const QFont font = fontFor(role);
    const QFontMetricsF fm(font);
    double left = x;
    // The text's end goes at x + width when right-aligned, the leftover space is split when
    // centred, and otherwise the text starts at x.
    if (align & Qt::AlignRight)
        left = x + width - fm.horizontalAdvance(text);
    else if (align & Qt::AlignHCenter)
        left = x + (width - fm.horizontalAdvance(text)) / 2;
    p.setFont(font);
    // drawText takes a baseline, so the ascent turns the line's top into its baseline.
    p.drawText(QPointF(left, top + fm.ascent()), text);
}

void hline(QPainter& p, double x1, double x2, double y, double widthMm, const QColor& color) {
    // A flat cap makes the line end exactly at x1 and x2.
    p.setPen(QPen(color, widthMm * kMm, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
}

}  // namespace

std::optional<ReportDocument> ReportDocument::build(const ReportLayout& layout, const db::RecordSet& data,
                                                    const QMap<QString, QString>& parameters,
                                                    const QDateTime& printedAt) {
    // A layout with a form skips the whole tabular build.
    if (layout.form) return buildForm(layout, data, parameters);
    ReportDocument d;
    d.title_ = layout.title;
    d.landscape_ = layout.landscape;
    // A4 in layout units, with width and height swapped for landscape.
    const QSizeF a4(210 * kMm, 297 * kMm);
    d.pageSize_ = layout.landscape ? a4.transposed() : a4;
    d.printedAt_ = printedAt;
    d.storeLines_ = storeLines(parameters);
    d.pageOfPages_ = layout.pageOfPages;
    if (layout.letterhead) {
        // With a letterhead, the store lines are replaced: the name first, then the labelled
        // lines; blank entries are then removed.
        d.storeLines_ = {parameters.value(layout.letterhead->nameParameter).trimmed()};
        for (const LabelledValue& v : layout.letterhead->lines)
            d.storeLines_ << labelled(v.label, parameters.value(v.parameter));
        d.storeLines_.removeAll(QString());
        // One empty line is kept so that index 0 is still the name line in header().
        if (d.storeLines_.isEmpty()) d.storeLines_ << QString();
        d.logoFile_ = parameters.value(layout.letterhead->logoParameter);
    }
    {
        // Block lines wrap to the page width less the box padding on both sides.
        const double width = d.pageSize_.width() - 2 * kMarginX - 2 * kPadX;
        const QFontMetricsF fm(fontFor(Role::Parameter));
        for (const LabelledBlock& b : layout.blocks) {
            Block block{b.caption, {}};
            QString line;
            for (const LabelledValue& v : b.values) {
                // Greedy packing with four spaces between pieces: with pieces A, B and C where "A
                // B" fits and adding C does not, the lines are "A    B" and "C".
                const QString piece = v.label + QStringLiteral(" ") + parameters.value(v.parameter).simplified();
                const QString candidate = line.isEmpty() ? piece : line + QStringLiteral("    ") + piece;
                if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                    block.lines << line;
                    line = piece;
                } else {
                    line = candidate;
                }
            }
            // Only the final line is elided to the width.
            if (!line.isEmpty()) block.lines << fm.elidedText(line, Qt::ElideRight, width);
            d.blocks_ << block;
        }
    }
    // Only names present in the map are printed; a present but empty value still prints "Name: ".
    for (const QString& name : layout.parameterLines)
        if (parameters.contains(name)) d.parameterLines_ << name + QStringLiteral(": ") + parameters.value(name);

    const QList<db::FieldDef>& fields = data.fields();
    QList<int> fieldOf;
    int shares = 0;
    for (const ReportColumn& c : layout.columns) {
        // Any column naming a field the data lacks aborts the build, and gerarRelatorio then shows
        // its error.
        const int f = data.fieldIndex(c.field);
        if (f < 0) return std::nullopt;
        fieldOf << f;
        // A widthChars below 1 counts as one share.
        shares += std::max(1, c.widthChars);
    }
    const double usable = d.pageSize_.width() - 2 * kMarginX;
    double x = kMarginX;
    d.columnX_ << x;
    for (const ReportColumn& c : layout.columns) {
        // Each column takes usable * share / total. With shares 10 and 30 on A4 portrait (186 mm
        // usable), the boundaries fall at 12, 58.5 and 198 mm; columnX_ ends with columns + 1
        // entries.
        x += usable * std::max(1, c.widthChars) / shares;
        d.columnX_ << x;
    }
    const int columns = static_cast<int>(layout.columns.size());
    // A column's text width is the distance between its boundaries less the padding on both sides.
    auto cellWidth = [&](int c) { return d.columnX_[c + 1] - d.columnX_[c] - 2 * kPadX; };
    auto alignOf = [&](int c) -> Qt::Alignment {
        // Only the horizontal flags of the column's alignment are kept.
        const Qt::Alignment a = layout.columns[c].alignment & Qt::AlignHorizontal_Mask;
        if (a) return a;
        return isNumber(fields[fieldOf[c]].type) ? Qt::AlignRight : Qt::AlignLeft;
    };
    auto textOf = [&](int c, const db::Value& v) {
        const ReportColumn& col = layout.columns[c];
        // A column's own format takes precedence over the record set's default display.
        return col.format ? col.format(v) : db::RecordSetModel::defaultDisplay(fields[fieldOf[c]], v);
    };
    // A row's height is the tallest cell's line count times the role's line height, plus top and
    // bottom padding; a row of empty cells still counts as one line.
    auto finish = [](Row& row, Role role) {
        int lines = 1;
        for (const Cell& cell : row.cells) lines = std::max(lines, static_cast<int>(cell.lines.size()));
        row.height = lines * lineHeight(role) + 2 * kPadY;
    };

    if (columns > 0) {
        Row heading;
        const QFont font = fontFor(Role::Heading);
        for (int c = 0; c < columns; ++c) {
            // An empty title falls back to the field name; headings wrap to at most 2 lines.
            const QString title = layout.columns[c].title.isEmpty() ? layout.columns[c].field : layout.columns[c].title;
            heading.cells << Cell{fitLines(title, font, cellWidth(c), 2), alignOf(c)};
        }
        finish(heading, Role::Heading);
        d.headings_ << heading;
    }

    const QFont body = fontFor(Role::Body);
    // Every record becomes a row, wrapped here so that pagination below works from exact heights.
    const int count = data.recordCount();
    d.rows_.reserve(count);
    for (int r = 0; r < count; ++r) {
        Row row;
        row.cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.cells << Cell{fitLines(textOf(c, data.value(r, fieldOf[c])), body, cellWidth(c), kMaxLines), alignOf(c)};
        finish(row, Role::Body);
        d.rows_ << std::move(row);
    }

    if (!layout.totalFields.isEmpty()) {
        const QFont font = fontFor(Role::Total);
        Row total;
        // The total row starts with an empty cell in every column; each sum fills the cell of the
        // column that shows its field.
        for (int c = 0; c < columns; ++c) total.cells << Cell{{}, alignOf(c)};
        QList<Row> loose;
        for (const QString& name : layout.totalFields) {
            // A total field the data lacks aborts the build, just like a missing column field.
            const int f = data.fieldIndex(name);
            if (f < 0) return std::nullopt;
            const db::Value sum = data.sum(fields[f].name);
            // The first column showing this field, or -1 when no column shows it.
            const int c = static_cast<int>(fieldOf.indexOf(f));
            if (c >= 0) {
                total.cells[c].lines = fitLines(textOf(c, sum), font, cellWidth(c), kMaxLines);
            } else {
                Row line;
                line.spanning = true;
                // A sum whose field has no column gets its own full-width, right-aligned line:
                // "Total <field>: <value>".
                const QString text = QStringLiteral("Total ") + fields[f].name + QStringLiteral(": ") +
                                     db::RecordSetModel::defaultDisplay(fields[f], sum);
                line.cells << Cell{fitLines(text, font, usable - 2 * kPadX, 1), Qt::AlignRight};
                finish(line, Role::Total);
                loose << line;
            }
        }
        if (columns > 0) {
            // When the first column holds no sum, it carries the word "Total".
            if (total.cells[0].lines.isEmpty()) total.cells[0] = Cell{{QStringLiteral("Total")}, Qt::AlignLeft};
            finish(total, Role::Total);
            d.totals_ << total;
        }
        // Loose total lines come after the column total row.
        d.totals_ << loose;
    }

    if (!layout.summary.isEmpty()) {
        const QFont font = fontFor(Role::Total);
        const double usable2 = d.pageSize_.width() - 2 * kMarginX;
        for (const LabelledValue& v : layout.summary) {
            Row line;
            line.spanning = true;
            // Summary lines are added to the totals and drawn with them; the label stays even when
            // the parameter is empty.
            line.cells << Cell{fitLines(v.label + QStringLiteral(" ") + parameters.value(v.parameter), font,
                                        usable2 - 2 * kPadX, 1),
                               Qt::AlignRight};
            finish(line, Role::Total);
            d.totals_ << line;
        }
    }

    // header(nullptr) only measures, so bodyTop_ is where the rows start under the header and
    // headings on every page.
    d.bodyTop_ = d.header(nullptr) + (d.headings_.isEmpty() ? 0 : d.headings_.first().height);
    // Rows stop a gap above the footer rule.
    const double bottom = d.footerTop() - kGap;
    Page page;
    double y = d.bodyTop_;
    for (int r = 0; r < count; ++r) {
        const double h = d.rows_[r].height;
        // A row that would cross the bottom starts a new page, but a page always takes at least
        // one row, so a row taller than the space lands alone on a page.
        if (page.rowCount > 0 && y + h > bottom) {
            d.pages_ << page;
            page = Page{r, 0, false};
            y = d.bodyTop_;
        }
        ++page.rowCount;
        y += h;
    }
    // The totals are kept together: if they do not fit after the last rows, they go to a page of
    // their own with firstRow == count and no rows.
    if (!d.totals_.isEmpty()) {
        double h = 0;
        for (const Row& t : d.totals_) h += t.height;
        // With no rows on the current page, the totals stay there whatever their height.
        if (page.rowCount > 0 && y + h > bottom) {
            d.pages_ << page;
            page = Page{count, 0, false};
        }
        page.totals = true;
    }
    // The open page is always appended, so an empty record set still gives one page.
    d.pages_ << page;
    return d;
}

// The footer rule sits half a gap plus one footer line above the bottom margin.
double ReportDocument::footerTop() const {
    return pageSize_.height() - kMarginBottom - lineHeight(Role::Footer) - kGap / 2;
}

// Draws when p is set and only measures otherwise; both paths step y the same way. The return
// value is where the column headings begin.
double ReportDocument::header(QPainter* p) const {
    double left = kMarginX;
    double width = pageSize_.width() - 2 * kMarginX;
    double y = kMarginTop;
    if (p) p->setPen(kInk);
    double logoBottom = y;
    // When the file does not load as an image, the box beside the lines is still reserved and
    // logoBottom stays at the top.
    if (!logoFile_.isEmpty()) {
        // The logo keeps its proportions in a box of 40 x 22 mm beside the lines.
        const QImage logo(logoFile_);
        const QSizeF box(40 * kMm, 22 * kMm);
        if (!logo.isNull()) {
            // Fitted into the box keeping its proportions: a 400 x 100 pixel image becomes 40 x 10
            // mm.
            const QSizeF s = QSizeF(logo.size()).scaled(box, Qt::KeepAspectRatio);
            if (p) p->drawImage(QRectF(QPointF(left, y), s), logo);
            logoBottom = y + s.height();
        }
        left += box.width() + kGap;
        width -= box.width() + kGap;
    }
    for (int i = 0; i < storeLines_.size(); ++i) {
        const Role role = i == 0 ? Role::StoreName : Role::StoreText;
        if (storeLines_[i].isEmpty()) continue;
        if (p) {
            const QString text = QFontMetricsF(fontFor(role)).elidedText(storeLines_[i], Qt::ElideRight, width);
            drawLine(*p, text, role, left, y, Qt::AlignLeft, width);
        }
        y += lineHeight(role);
    }
    // The header continues below the lower of the text lines and the logo.
    y = std::max(y, logoBottom);
    left = kMarginX;
    width = pageSize_.width() - 2 * kMarginX;
    // The rule sits half a gap under the header, and a full gap follows it before the title.
    y += kGap / 2;
    if (p) hline(*p, left, left + width, y, 0.4, kInk);
    y += kGap;
    if (!title_.isEmpty()) {
        if (p) {
            p->setPen(kInk);
            const QString text = QFontMetricsF(fontFor(Role::Title)).elidedText(title_, Qt::ElideRight, width);
            drawLine(*p, text, Role::Title, left, y, Qt::AlignHCenter, width);
        }
        y += lineHeight(Role::Title);
    }
    for (const QString& line : parameterLines_) {
        if (p) {
            p->setPen(kInk);
            const QString text = QFontMetricsF(fontFor(Role::Parameter)).elidedText(line, Qt::ElideRight, width);
            drawLine(*p, text, Role::Parameter, left, y, Qt::AlignLeft, width);
        }
        y += lineHeight(Role::Parameter);
    }
    // Each block has its caption inside the top padding, then its lines, then a box drawn around
    // its full height.
    for (const Block& b : blocks_) {
        y += kGap / 2;
        const double top = y;
        if (p) {
            p->setPen(kInk);
            drawLine(*p, b.caption, Role::Heading, left + kPadX, y + kPadY, Qt::AlignLeft, width);
        }
        y += lineHeight(Role::Heading) + kPadY;
        for (const QString& line : b.lines) {
            if (p) drawLine(*p, line, Role::Parameter, left + kPadX, y, Qt::AlignLeft, width - 2 * kPadX);
            y += lineHeight(Role::Parameter);
        }
        y += kPadY;
        if (p) {
            p->setPen(QPen(kRule, 0.25 * kMm));
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRectF(left, top, width, y - top));
        }
    }
    // A gap separates the header from the column headings.
    return y + kGap;
}

void ReportDocument::paintRow(QPainter& p, const Row& row, double y, RowStyle style) const {
    const double left = columnX_.first();
    const double right = columnX_.last();
    // Heading and shaded rows fill a band across all the columns before the text is drawn.
    if (style == RowStyle::Shaded || style == RowStyle::Heading)
        p.fillRect(QRectF(left, y, right - left, row.height), style == RowStyle::Heading ? kHeadingShade : kShade);
    const Role role = style == RowStyle::Heading ? Role::Heading : style == RowStyle::Total ? Role::Total : Role::Body;
    const double step = lineHeight(role);
    p.setPen(kInk);
    for (int c = 0; c < row.cells.size(); ++c) {
        // A spanning row draws its cell across the full width between the outer column boundaries.
        const double x = row.spanning ? left : columnX_[c];
        const double width = (row.spanning ? right - left : columnX_[c + 1] - x) - 2 * kPadX;
        const Cell& cell = row.cells[c];
        for (int i = 0; i < cell.lines.size(); ++i)
            drawLine(p, cell.lines[i], role, x + kPadX, y + kPadY + i * step, cell.alignment, width);
    }
}

// page is 0-based and is shown as page + 1 of pageCount().
void ReportDocument::paintFooter(QPainter& p, int page) const {
    const double left = kMarginX;
    const double width = pageSize_.width() - 2 * kMarginX;
    const double top = footerTop();
    hline(p, left, left + width, top, 0.25, kRule);
    p.setPen(kInk);
    const double y = top + kGap / 2;
    // With pageOfPages, the time and date go on the left and "n / m" on the right; otherwise
    // "Impresso em …" goes left and "Página n de m" right.
    if (pageOfPages_) {
        drawLine(p, QStringLiteral("Hora: ") + printedAt_.toString(QStringLiteral("hh:mm:ss")) +
                        QStringLiteral("    Data: ") + printedAt_.toString(QStringLiteral("dd/MM/yyyy")),
                 Role::Footer, left, y, Qt::AlignLeft, width);
        drawLine(p, QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount()), Role::Footer, left, y, Qt::AlignRight,
                 width);
        return;
    }
    drawLine(p, QStringLiteral("Impresso em ") + printedAt_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
             Role::Footer, left, y, Qt::AlignLeft, width);
    drawLine(p, QStringLiteral("Página %1 de %2").arg(page + 1).arg(pageCount()), Role::Footer, left, y,
             Qt::AlignRight, width);
}

// Every field used by the form's elements and the copies field must exist in the data; otherwise
// there is no document.
std::optional<ReportDocument> ReportDocument::buildForm(const ReportLayout& layout, const db::RecordSet& data,
                                                        const QMap<QString, QString>& parameters) {
    const FormLayout& form = *layout.form;
    for (const auto& e : form.elements)
        for (const QString& f : e->fields())
            if (data.fieldIndex(f) < 0) return std::nullopt;
    // -1 means each record fills exactly one box.
    const int copies = form.copiesField.isEmpty() ? -1 : data.fieldIndex(form.copiesField);
    if (!form.copiesField.isEmpty() && copies < 0) return std::nullopt;

    ReportDocument d;
    d.title_ = form.title.isEmpty() ? layout.title : form.title;
    d.pageSize_ = QSizeF(form.paperMm.width() * kMm, form.paperMm.height() * kMm);
    d.landscape_ = form.paperMm.width() > form.paperMm.height();
    d.form_ = layout.form;
    d.formParameters_ = parameters;

    // The slots of one page: as many boxes as fit in the printable area, within the columns/rows asked for.
    const QMarginsF& m = form.marginsMm;
    const double usableW = form.paperMm.width() - m.left() - m.right();
    const double usableH = form.paperMm.height() - m.top() - m.bottom();
    // Counts boxes of size box with gap between them in usable: 1 + floor((usable - box) / (box +
    // gap)). Usable 190, box 60 and gap 5 give 1 + floor(130 / 65) = 3. The 1e-6 keeps an exact
    // fit from being lost to rounding, and the result is 0 when box is not positive or is larger
    // than usable.
    auto fit = [](double usable, double box, double gap) {
        if (box <= 0 || usable + 1e-6 < box) return 0;
        return 1 + static_cast<int>(std::floor((usable - box + 1e-6) / (box + gap)));
    };
    int across = fit(usableW, form.recordMm.width(), form.gapMm.width());
    int down = fit(usableH, form.recordMm.height(), form.gapMm.height());
    // The form's columns and rows only cap the count; they never add slots beyond what fits.
    if (form.columns > 0) across = std::min(across, form.columns);
    if (form.rows > 0) down = std::min(down, form.rows);
    if (across == 0 || down == 0) return std::nullopt;
    // Slots run row by row and left to right, stored as top-left corners in layout units.
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            d.formSlots_ << QPointF((m.left() + c * (form.recordMm.width() + form.gapMm.width())) * kMm,
                                    (m.top() + r * (form.recordMm.height() + form.gapMm.height())) * kMm);

    // The data is copied: the document outlives the screen's record set (the preview keeps it).
    auto copy = std::make_shared<db::RecordSet>(data.fields());
    QList<QList<db::Value>> rows;
    rows.reserve(data.recordCount());
    for (int r = 0; r < data.recordCount(); ++r) {
        rows << data.rowValues(r);
        // The copies value of each record, with negatives treated as 0: copies 3 fills three
        // boxes, 0 fills none.
        const int n = copies < 0 ? 1 : static_cast<int>(std::max<qint64>(0, data.value(r, copies).toInt64()));
        for (int i = 0; i < n; ++i) d.formBoxes_ << r;
    }
    copy->setRows(std::move(rows), true);
    d.formData_ = std::move(copy);

    const int perPage = static_cast<int>(d.formSlots_.size());
    // ceil(boxes / slots per page), with at least one page: 7 boxes in 3 slots give 3 pages, and
    // no boxes still give one blank page.
    const int pages = std::max(1, static_cast<int>((d.formBoxes_.size() + perPage - 1) / perPage));
    // These pages only set the count; paintForm works out its boxes from the page number.
    for (int i = 0; i < pages; ++i) d.pages_ << Page{i * perPage, 0, false};
    return d;
}

void ReportDocument::paintForm(QPainter& p, int page) const {
    const int perPage = static_cast<int>(formSlots_.size());
    const int first = page * perPage;
    // The last page may be only partly filled.
    const int last = std::min(static_cast<int>(formBoxes_.size()), first + perPage);
    for (int b = first; b < last; ++b) {
        const QPointF origin = formSlots_[b - first];
        // Each box gets its record's row index in the copied data, plus the parameters and the
        // millimetre scale.
        const FormContext ctx(*formData_, formBoxes_[b], formParameters_, kMm);
        for (const auto& e : form_->elements) {
            const QRectF a = e->areaMm();
            // The element's area in millimetres is offset by the slot and converted to layout
            // units.
            const QRectF area(origin.x() + a.x() * kMm, origin.y() + a.y() * kMm, a.width() * kMm, a.height() * kMm);
            e->paint(p, area, ctx);
        }
    }
}

void ReportDocument::paintPage(QPainter& p, int page) const {
    // Out-of-range page numbers draw nothing.
    if (page < 0 || page >= pageCount()) return;
    if (form_) {
        // save/restore keeps painter state changed by the elements or the header from carrying
        // over to the next page.
        p.save();
        paintForm(p, page);
        p.restore();
        return;
    }
    p.save();
    const double y0 = header(&p);
    const Page& pg = pages_[page];
    double y = y0;
    if (!headings_.isEmpty()) {
        // The column headings are repeated at the top of every page.
        const Row& h = headings_.first();
        paintRow(p, h, y, RowStyle::Heading);
        hline(p, columnX_.first(), columnX_.last(), y + h.height, 0.3, kRule);
        y += h.height;
    }
    for (int r = pg.firstRow; r < pg.firstRow + pg.rowCount; ++r) {
        // Shading follows the row's number in the whole report, so a row keeps its shade whatever page it lands on.
        paintRow(p, rows_[r], y, r % 2 == 1 ? RowStyle::Shaded : RowStyle::Plain);
        y += rows_[r].height;
    }
    // A thick rule goes above the totals; without totals, a thin rule closes the rows of a page
    // that has headings.
    if (pg.totals) {
        hline(p, columnX_.first(), columnX_.last(), y, 0.4, kInk);
        for (const Row& t : totals_) {
            paintRow(p, t, y, RowStyle::Total);
            y += t.height;
        }
    } else if (pg.rowCount > 0 && !headings_.isEmpty()) {
        hline(p, columnX_.first(), columnX_.last(), y, 0.25, kRule);
    }
    paintFooter(p, page);
    p.restore();
}

// The image size in device pixels is pageSize * dpi / kDotsPerInch * devicePixelRatio, rounded up;
// painting still uses layout units through the scale.
QImage ReportDocument::pageImage(int page, double dpi, double devicePixelRatio) const {
    const double scale = dpi / kDotsPerInch;
    const QSize size(qCeil(pageSize_.width() * scale * devicePixelRatio),
                     qCeil(pageSize_.height() * scale * devicePixelRatio));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // The image format has alpha and painting only lays down ink, so the page needs a white fill
    // first.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    paintPage(p, page);
    p.end();
    return image;
}

bool ReportDocument::writePdf(QIODevice* device) const {
    // The PDF engine writes without checking; a device that refuses writing would give a silently empty PDF.
    if (!device || (device->isOpen() && !device->isWritable())) return false;
    QPdfWriter writer(device);
    // The resolution equals the layout unit, so painter coordinates map one to one onto the PDF
    // page.
    writer.setResolution(static_cast<int>(kDotsPerInch));
    // Forms use their own paper size in portrait, since its width and height already decide the
    // orientation; tabular reports use A4, turned for landscape. Margins are zero because the
    // layout draws its own.
    if (form_)
        writer.setPageLayout(QPageLayout(QPageSize(form_->paperMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
    else
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("Orvia"));
    QPainter p;
    if (!p.begin(&writer)) return false;
    for (int i = 0; i < pageCount(); ++i) {
        // newPage comes before every page except the first, so there is no blank leading page.
        if (i > 0 && !writer.newPage()) {
            p.end();
            return false;
        }
        paintPage(p, i);
    }
    // end() reports whether the PDF could be finished.
    return p.end();
}

bool ReportDocument::print(QPrinter* printer) const {
    // Full-page mode puts the painter's origin at the paper corner, matching the layout's own
    // margins.
    printer->setFullPage(true);
    QPainter p;
    if (!p.begin(printer)) return false;
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    // One uniform scale, the smaller of the two ratios, so the whole layout page fits on the paper
    // without cropping or distortion.
    const double scale = std::min(paper.width() / pageSize_.width(), paper.height() / pageSize_.height());
    p.scale(scale, scale);
    // The page range chosen in the print dialog (1-based there).
    int from = 0;
    int to = pageCount() - 1;
    // fromPage() 0 means no range was set, so all pages print.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        // The range is clamped to the report: asking for pages 3–99 of a 5-page report prints
        // pages 3 to 5.
        from = std::min(printer->fromPage(), pageCount()) - 1;
        to = std::clamp(printer->toPage(), printer->fromPage(), pageCount()) - 1;
    }
    for (int i = from; i <= to; ++i) {
        if (i > from && !printer->newPage()) {
            p.end();
            return false;
        }
        paintPage(p, i);
    }
    return p.end();
}

}  // namespace orvia::print
