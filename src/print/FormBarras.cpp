/*
 * Paints a form's barcode field. simbologiaPagina chooses the symbology from the field's code, and
 * paint encodes that with zint into vector shapes, then stretches them over the area. When
 * encoding fails, the code is drawn as centred text instead. Simbolo owns the zint symbol for the
 * call.
 */
#include "print/FormBarras.h"

#include "core/Formats.h"
#include "print/Etiquetadora.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace orvia::print {

std::pair<SimbologiaPagina, QString> simbologiaPagina(const QString& codigo) {
    const QString c = codigo.trimmed();
    // Whether the source is 12 digits or 13 with the right check digit, only the first 12 are
    // passed on, so the check digit is computed again at encoding.
    if (ehEan13(c)) return {SimbologiaPagina::Ean13, c.left(12)};
    return {SimbologiaPagina::Code128, c};
}

namespace {

struct Simbolo {
    // Creation may return null, which paint checks before use. The destructor frees the symbol on
    // every return path.
    zint_symbol* s = ZBarcode_Create();
    ~Simbolo() { ZBarcode_Delete(s); }
};

}  // namespace

void FormBarras::paint(QPainter& p, const QRectF& area, const FormContext& ctx) const {
    const auto [simbologia, dados] = simbologiaPagina(ctx.text(field_));
    if (dados.isEmpty()) return;
    Simbolo z;
    if (!z.s) return;
    z.s->symbology = simbologia == SimbologiaPagina::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    z.s->scale = 0.5f;  // one vector unit per module
    z.s->height = 40;
    z.s->show_hrt = 1;
    z.s->output_options |= BARCODE_QUIET_ZONES;
    z.s->input_mode = DATA_MODE;
    const QByteArray bytes = semAcentos(dados).toLatin1();
    // zint return codes of 5 and up are errors; lower ones are warnings and still draw.
    if (ZBarcode_Encode(z.s, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size())) >= 5
        || ZBarcode_Buffer_Vector(z.s, 0) >= 5 || !z.s->vector || z.s->vector->width <= 0
        || z.s->vector->height <= 0) {
        // Not encodable: the code as text keeps the label useful.
        p.setFont(formFont(8, false, ctx.dotsPerMm()));
        p.drawText(area, Qt::AlignCenter, dados);
        return;
    }
    const zint_vector* v = z.s->vector;
    // Each axis scales on its own, so bars fill the area: a vector 100 wide in a 200-wide area
    // gives sx 2.
    const double sx = area.width() / v->width;
    const double sy = area.height() / v->height;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;  // only the foreground (and black) are bars
        p.drawRect(QRectF(area.left() + r->x * sx, area.top() + r->y * sy, r->width * sx, r->height * sy));
    }
    p.setPen(Qt::black);
    // The smaller scale keeps the text from outgrowing the stretched bars.
    const double fonte = std::min(sx, sy);
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        QFont f = p.font();
        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(std::max(1, int(s->fsize * fonte)));
        p.setFont(f);
        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        const double largura = p.fontMetrics().horizontalAdvance(texto);
        double x = area.left() + s->x * sx;
        // The string's x is its anchor: halign 0 centres the text on it, 2 ends the text there.
        if (s->halign == 0) x -= largura / 2;
        else if (s->halign == 2) x -= largura;
        p.drawText(QPointF(x, area.top() + s->y * sy), texto);
    }
    p.restore();
}

}  // namespace orvia::print
