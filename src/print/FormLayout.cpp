/*
 * Reads a record's fields and report parameters for form elements, expands text patterns, and
 * paints the text, frame and rule elements. expand and fieldsOf scan the same brace syntax, so the
 * fields a FormText reports are those it will read. Each paint saves and restores the painter, so
 * its font, pen and brush never carry into the next element.
 */
#include "print/FormLayout.h"

#include "db/RecordSetModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace orvia::print {

namespace {
const QColor kInk(0x10, 0x10, 0x10);
const QColor kShade(0xEE, 0xEE, 0xEE);
}  // namespace

// A field the data lacks gives a null Value instead of failing.
db::Value FormContext::value(const QString& field) const {
    const int f = data_.fieldIndex(field);
    return f < 0 ? db::Value() : data_.value(row_, f);
}

QString FormContext::text(const QString& field) const {
    const int f = data_.fieldIndex(field);
    if (f < 0) return {};
    return db::RecordSetModel::defaultDisplay(data_.fields()[f], data_.value(row_, f)).trimmed();
}

// Worked example: "{{B} {X} {@N}" gives "{B} " plus X's text, a blank and parameter N. A "{" with
// no later "}" is kept as a literal character.
QString FormContext::expand(const QString& pattern) const {
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('{') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('{')) {
            out += c;
            ++i;
            continue;
        }
        // The closing brace is only looked for after an opening one; any other character is copied
        // as is.
        const qsizetype close = c == QLatin1Char('{') ? pattern.indexOf(QLatin1Char('}'), i + 1) : -1;
        if (close < 0) {
            out += c;
            continue;
        }
        const QString name = pattern.mid(i + 1, close - i - 1);
        out += name.startsWith(QLatin1Char('@')) ? parameter(name.mid(1)) : text(name);
        i = close;
    }
    return out;
}

// Follows expand's rules, but stops at the first unclosed brace, since expand copies the rest
// literally. A field used twice is listed twice.
QStringList FormElement::fieldsOf(const QString& pattern) {
    QStringList names;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('{')) continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('{')) {
            ++i;
            continue;
        }
        const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) break;
        const QString name = pattern.mid(i + 1, close - i - 1);
        if (!name.startsWith(QLatin1Char('@'))) names << name;
        i = close;
    }
    return names;
}

QFont formFont(double points, bool bold, double dotsPerMm) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Points become millimetres (25.4/72) and then dots. For example, 9 points at 12 dots/mm is
    // 3.175 mm, or 38 pixels. The size is never below 1 pixel.
    f.setPixelSize(std::max(1, qRound(points * 25.4 / 72.0 * dotsPerMm)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void FormText::paint(QPainter& p, const QRectF& area, const FormContext& ctx) const {
    const QString text = ctx.expand(pattern_).simplified();
    if (text.isEmpty()) return;
    const QFont font = formFont(points_, bold_, ctx.dotsPerMm());
    const QFontMetricsF fm(font);
    QStringList lines;
    // Text that fits, or a single-line element, is drawn on one line, with an ellipsis when it is
    // too wide.
    if (maxLines_ <= 1 || fm.horizontalAdvance(text) <= area.width()) {
        lines << fm.elidedText(text, Qt::ElideRight, area.width());
    } else {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(area.width());
            // The last allowed line takes all the text that is still left, cut with an ellipsis.
            if (lines.size() == maxLines_ - 1) {
                lines << fm.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, area.width());
                break;
            }
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    // Vertical alignment uses the height of all the lines together.
    const double step = fm.lineSpacing();
    const double height = step * lines.size();
    double y = area.top();
    if (alignment_ & Qt::AlignBottom)
        y = area.bottom() - height;
    else if (alignment_ & Qt::AlignVCenter)
        y = area.top() + (area.height() - height) / 2;
    p.save();
    p.setFont(font);
    p.setPen(kInk);
    for (const QString& line : lines) {
        double x = area.left();
        const double w = fm.horizontalAdvance(line);
        if (alignment_ & Qt::AlignRight)
            x = area.right() - w;
        else if (alignment_ & Qt::AlignHCenter)
            x = area.left() + (area.width() - w) / 2;
        // y is the top of the line, so the baseline sits one ascent below it.
        p.drawText(QPointF(x, y + fm.ascent()), line);
        y += step;
    }
    p.restore();
}

void FormBox::paint(QPainter& p, const QRectF& area, const FormContext& ctx) const {
    p.save();
    if (shaded_) p.fillRect(area, kShade);
    // The pen width is given in millimetres and becomes dots at the page's resolution.
    p.setPen(QPen(kInk, penMm_ * ctx.dotsPerMm()));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    p.restore();
}

void FormRule::paint(QPainter& p, const QRectF& area, const FormContext& ctx) const {
    p.save();
    QPen pen(kInk, penMm_ * ctx.dotsPerMm(), dashed_ ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    // When the area has both a width and a height, the rule is drawn as a diagonal.
    p.drawLine(area.topLeft(), area.bottomRight());
    p.restore();
}

}  // namespace orvia::print
