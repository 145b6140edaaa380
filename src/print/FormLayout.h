#pragma once
// Form reports: every record of the data is drawn as a box of positioned elements (texts, frames, rules, and
// whatever other element kind a report needs), and the boxes are tiled on the page, row by row. Slips, carnês and
// labels are forms; lists stay tabular. Positions are millimetres from the record box's top-left corner.
//
// A new kind of element derives from FormElement: it names the fields it reads (so a report over data that lacks
// one fails before anything is drawn) and paints itself into the rectangle it is given, in the page's dots.
#include "db/RecordSet.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;

namespace orvia::print {

// What an element may read while it paints one record.
class FormContext {
public:
    FormContext(const db::RecordSet& data, int row, const QMap<QString, QString>& parameters, double dotsPerMm)
        : data_(data), row_(row), parameters_(parameters), dotsPerMm_(dotsPerMm) {}

    const db::RecordSet& data() const { return data_; }
    int row() const { return row_; }
    db::Value value(const QString& field) const;
    // The field's text as the grids show it: decimals with comma, dates dd/MM/yyyy, trimmed.
    QString text(const QString& field) const;
    QString parameter(const QString& name) const { return parameters_.value(name); }
    // "{FIELD}" becomes the field's text and "{@NAME}" the parameter's; "{{" is a literal brace.
    QString expand(const QString& pattern) const;
    double dotsPerMm() const { return dotsPerMm_; }

private:
    const db::RecordSet& data_;
    int row_;
    const QMap<QString, QString>& parameters_;
    double dotsPerMm_;
};

// The font every form element uses for `points`, sized in the page's dots so it measures the same on the screen,
// the printer and the PDF.
QFont formFont(double points, bool bold, double dotsPerMm);

class FormElement {
public:
    explicit FormElement(QRectF areaMm) : area_(areaMm) {}
    virtual ~FormElement() = default;

    QRectF areaMm() const { return area_; }
    // The record-set fields the element reads; the report fails when the data lacks one.
    virtual QStringList fields() const { return {}; }
    // Draws the element for ctx's record inside `area` (dots, already placed on the page).
    virtual void paint(QPainter& p, const QRectF& area, const FormContext& ctx) const = 0;

    // The field names "{FIELD}" of a pattern (parameters "{@NAME}" are not fields).
    static QStringList fieldsOf(const QString& pattern);

private:
    QRectF area_;
};

// Text: fixed words, fields and parameters mixed ("Vencimento: {DP_DATA_VENCIMENTO}"). It wraps at word
// boundaries up to maxLines lines; what does not fit ends in an ellipsis.
class FormText : public FormElement {
public:
    FormText(QRectF areaMm, QString pattern, double points = 9, bool bold = false,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, int maxLines = 1)
        : FormElement(areaMm), pattern_(std::move(pattern)), points_(points), bold_(bold), alignment_(alignment),
          maxLines_(maxLines) {}
    QStringList fields() const override { return fieldsOf(pattern_); }
    void paint(QPainter& p, const QRectF& area, const FormContext& ctx) const override;

private:
    QString pattern_;
    double points_;
    bool bold_;
    Qt::Alignment alignment_;
    int maxLines_;
};

// A rectangle, drawn as a frame and optionally filled grey.
class FormBox : public FormElement {
public:
    explicit FormBox(QRectF areaMm, double penMm = 0.25, bool shaded = false)
        : FormElement(areaMm), penMm_(penMm), shaded_(shaded) {}
    void paint(QPainter& p, const QRectF& area, const FormContext& ctx) const override;

private:
    double penMm_;
    bool shaded_;
};

// A straight rule from the area's top-left to its bottom-right corner (a zero width or height gives a vertical or
// horizontal rule); dashed for a line where the paper is cut.
class FormRule : public FormElement {
public:
    explicit FormRule(QRectF areaMm, double penMm = 0.25, bool dashed = false)
        : FormElement(areaMm), penMm_(penMm), dashed_(dashed) {}
    void paint(QPainter& p, const QRectF& area, const FormContext& ctx) const override;

private:
    double penMm_;
    bool dashed_;
};

// The paper, the record box and how the boxes repeat. The boxes fill the printable area left to right, then top
// to bottom, `gapMm` apart; as many as fit unless columns/rows limit them.
struct FormLayout {
    QString title;                 // the PDF's title
    QSizeF paperMm{210, 297};      // A4 portrait unless a label roll says otherwise
    QMarginsF marginsMm{10, 10, 10, 10};
    QSizeF recordMm{190, 90};
    QSizeF gapMm{0, 0};
    int columns = 0;               // 0: as many as fit across
    int rows = 0;                  // 0: as many as fit down
    // A whole-number field giving how many copies of each record to draw (labels); a null or non-positive count
    // draws none. Empty: one box per record.
    QString copiesField;
    QList<std::shared_ptr<const FormElement>> elements;

    template <typename E, typename... Args>
    FormLayout& add(Args&&... args) {
        elements << std::make_shared<const E>(std::forward<Args>(args)...);
        return *this;
    }
};

}  // namespace orvia::print
