#include "print/ImpressoraTexto.h"

#include "core/AtomicFile.h"
#include "core/Formats.h"
#include "print/PreviaTexto.h"
#include "print/SaidaRaw.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvia::print {

namespace {

constexpr char ESC = '\x1B';

QByteArray bytes(std::initializer_list<char> b) { return QByteArray(b.begin(), static_cast<qsizetype>(b.size())); }

// Code page 850, bytes 0x80..0xFF.
constexpr char16_t kPc850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

const QHash<char32_t, char>& mapaPc850() {
    static const QHash<char32_t, char> mapa = [] {
        QHash<char32_t, char> m;
        for (int i = 0; i < 128; ++i) m.insert(kPc850[i], static_cast<char>(0x80 + i));
        return m;
    }();
    return mapa;
}

// Character pitch. 17 and 20 cpi are the condensed forms of pica and elite; a value in between takes the nearest.
QByteArray comandoPasso(int cpi) {
    if (cpi <= 11) return bytes({ESC, 'P'});
    if (cpi <= 13) return bytes({ESC, 'M'});
    if (cpi <= 16) return bytes({ESC, 'g'});
    if (cpi <= 18) return bytes({ESC, 'P', '\x0F'});
    return bytes({ESC, 'M', '\x0F'});
}

// Line spacing: the two usual ones have their own commands; any other is given in 1/216 inch (ESC 3, as the
// 9-pin printers count it).
QByteArray comandoEntrelinha(int lpi) {
    if (lpi == 6) return bytes({ESC, '2'});
    if (lpi == 8) return bytes({ESC, '0'});
    const int n = std::clamp(static_cast<int>(std::lround(216.0 / std::max(lpi, 1))), 1, 255);
    return bytes({ESC, '3', static_cast<char>(n)});
}

// Page length, counted in the line spacing just set; beyond 127 lines it can only be given in whole inches.
QByteArray comandoComprimento(int linhas, int lpi) {
    linhas = std::max(linhas, 1);
    if (linhas <= 127) return bytes({ESC, 'C', static_cast<char>(linhas)});
    const int polegadas = std::clamp(static_cast<int>(std::ceil(double(linhas) / std::max(lpi, 1))), 1, 22);
    return bytes({ESC, 'C', '\0', static_cast<char>(polegadas)});
}

// Code page 850: "assign character table" puts table 850 (id 3, 0) in slot 1, "select character table" makes
// slot 1 current. A printer that ignores the assignment keeps slot 1's factory table (437 on most), which still
// has the common Portuguese lowercase letters at the same bytes.
QByteArray comandoTabela850() {
    return bytes({ESC, '(', 't', '\x03', '\0', '\x01', '\x03', '\0', ESC, 't', '\x01'});
}

QList<QStringList> paginasDe(const DocumentoTexto& documento) {
    QList<QStringList> paginas = documento.paginas();
    if (paginas.isEmpty()) paginas.append(QStringList());
    return paginas;
}

struct EstadoSaida {
    SaidaTextoSink sink;
};

EstadoSaida& estado() {
    static EstadoSaida e;
    return e;
}

// A copy: the sink may replace itself while it runs.
SaidaTextoSink sinkAtual() { return estado().sink; }

}  // namespace

QByteArray paraPc850(const QString& texto) {
    QByteArray bytes;
    const QList<uint> pontos = texto.normalized(QString::NormalizationForm_C).toUcs4();
    bytes.reserve(pontos.size());
    for (const uint c : pontos) {
        if (c < 0x20 || c == 0x7F) bytes.append(' ');
        else if (c < 0x80) bytes.append(static_cast<char>(c));
        else bytes.append(mapaPc850().value(c, '?'));
    }
    return bytes;
}

namespace {

QByteArray cabecalhoEscp(const ConfigPagina& config) {
    QByteArray saida;
    saida += bytes({ESC, '@'});
    saida += comandoPasso(config.cpi);
    saida += comandoEntrelinha(config.lpi);
    saida += comandoComprimento(config.linhas, config.lpi);
    saida += comandoTabela850();
    return saida;
}

QByteArray textoEscp(const QString& texto, const ConfigPagina& config) {
    return paraPc850(config.semAcentos ? semAcentos(texto) : texto);
}

// A line with styles: every run goes to its own column by absolute position (1/60 inch from the left margin), so
// a condensed or double-width run never moves the next one; each style is switched on for its run only. On a
// condensed page the condensed style is the page's own.
QByteArray linhaComEstilos(const QList<TrechoTexto>& trechos, const ConfigPagina& config) {
    const int cpi = std::max(config.cpi, 1);
    const bool paginaCondensada = cpi > 16;
    QByteArray r;
    for (const TrechoTexto& t : trechos) {
        const int posicao = std::clamp(static_cast<int>(std::lround((t.coluna - 1) * 60.0 / cpi)), 0, 0xFFFF);
        r += bytes({ESC, '$', static_cast<char>(posicao & 0xFF), static_cast<char>(posicao >> 8)});
        const QByteArray texto = textoEscp(t.texto, config);
        switch (t.estilo) {
        case EstiloTexto::Normal: r += texto; break;
        case EstiloTexto::Condensado:
            if (paginaCondensada) r += texto;
            else r += '\x0F' + texto + '\x12';
            break;
        case EstiloTexto::Negrito: r += bytes({ESC, 'E'}) + texto + bytes({ESC, 'F'}); break;
        case EstiloTexto::NegritoExpandido:
            r += bytes({ESC, 'E', ESC, 'W', '\x01'}) + texto + bytes({ESC, 'W', '\0', ESC, 'F'});
            break;
        }
    }
    return r;
}

}  // namespace

QByteArray codificarEscp(const QList<QStringList>& paginas, const ConfigPagina& config) {
    QByteArray corpo;
    for (const QStringList& pagina : paginas) {
        // Blank lines at the foot of the page are left to the form feed.
        qsizetype fim = pagina.size();
        while (fim > 0 && pagina.at(fim - 1).trimmed().isEmpty()) --fim;
        for (qsizetype i = 0; i < fim; ++i) {
            corpo += textoEscp(pagina.at(i), config);
            corpo += "\r\n";
        }
        corpo += '\f';
    }
    QByteArray saida = cabecalhoEscp(config);
    for (int i = 0; i < std::max(config.copias, 1); ++i) saida += corpo;
    return saida;
}

QByteArray codificarEscp(const DocumentoTexto& documento) {
    const ConfigPagina& config = documento.config();
    const QList<QStringList> paginas = paginasDe(documento);
    if (documento.pagina() == 0) return codificarEscp(paginas, config);
    QByteArray corpo;
    for (qsizetype p = 0; p < paginas.size(); ++p) {
        const QStringList& pagina = paginas.at(p);
        qsizetype fim = pagina.size();
        while (fim > 0 && pagina.at(fim - 1).trimmed().isEmpty()) --fim;
        for (qsizetype i = 0; i < fim; ++i) {
            // A line all at the page's pitch prints as it stands; one with styles is placed run by run.
            const int np = static_cast<int>(p) + 1;
            const int nl = static_cast<int>(i) + 1;
            corpo += documento.linhaSoNormal(np, nl) ? textoEscp(pagina.at(i), config)
                                                     : linhaComEstilos(documento.trechos(np, nl), config);
            corpo += "\r\n";
        }
        corpo += '\f';
    }
    QByteArray saida = cabecalhoEscp(config);
    for (int i = 0; i < std::max(config.copias, 1); ++i) saida += corpo;
    return saida;
}

void desenharPagina(QPainter& pintor, const QRectF& area, const QStringList& linhas, const ConfigPagina& config) {
    QList<QList<TrechoTexto>> trechos;
    trechos.reserve(linhas.size());
    for (const QString& l : linhas) {
        QList<TrechoTexto> t;
        if (!l.isEmpty()) t << TrechoTexto{1, l, EstiloTexto::Normal, {}};
        trechos << t;
    }
    desenharPagina(pintor, area, trechos, config);
}

void desenharPagina(QPainter& pintor, const QRectF& area, const QList<QList<TrechoTexto>>& linhas,
                    const ConfigPagina& config) {
    QPaintDevice* dispositivo = pintor.device();
    const double dpiX = dispositivo ? dispositivo->logicalDpiX() : 96.0;
    const double dpiY = dispositivo ? dispositivo->logicalDpiY() : 96.0;
    const int colunas = std::max(config.colunas, 1);
    const int nLinhas = std::max(config.linhas, 1);
    const int cpi = std::max(config.cpi, 1);
    double passo = dpiX / cpi;
    double altura = dpiY / std::max(config.lpi, 1);
    const double escala = std::min({1.0, area.width() / (passo * colunas), area.height() / (altura * nLinhas)});
    passo *= escala;
    altura *= escala;

    // The font's own advance decides its size; what rounding leaves is made up by letter spacing, so column n
    // always falls at n steps from the left however the glyphs were hinted.
    QFont modelo(QStringLiteral("DejaVu Sans Mono"));
    modelo.setStyleHint(QFont::TypeWriter);
    modelo.setFixedPitch(true);
    modelo.setKerning(false);
    modelo.setPointSizeF(72.0);
    const double avanco72 = QFontMetricsF(modelo, dispositivo).horizontalAdvance(u'M');
    auto fonteComAvanco = [&](double avanco, bool negrito) {
        QFont f = modelo;
        f.setBold(negrito);
        double pontos = avanco72 > 0 ? 72.0 * avanco / avanco72 : 10.0;
        const double em = pontos * dpiY / 72.0;
        if (em > altura) pontos *= altura / em;  // close line spacing: lines must not run into each other
        f.setPointSizeF(std::max(pontos, 1.0));
        f.setLetterSpacing(QFont::AbsoluteSpacing, avanco - QFontMetricsF(f, dispositivo).horizontalAdvance(u'M'));
        return f;
    };
    // The styles as the printer shows them: condensed runs at the condensed pitch (the page's own on a condensed
    // page), double width at twice the step, bold in bold.
    const double passoCondensado = cpi > 16 ? passo : passo * cpi / (cpi <= 11 ? 17.0 : 20.0);
    const QFont normal = fonteComAvanco(passo, false);
    const QFont fontes[4] = {normal, fonteComAvanco(passoCondensado, false), fonteComAvanco(passo, true),
                             fonteComAvanco(passo * 2, true)};
    const QFontMetricsF medidas(normal, dispositivo);

    pintor.save();
    const double base = (altura - (medidas.ascent() + medidas.descent())) / 2 + medidas.ascent();
    for (int i = 0; i < std::min<int>(linhas.size(), nLinhas); ++i) {
        for (const TrechoTexto& t : linhas.at(i)) {
            pintor.setFont(fontes[static_cast<int>(t.estilo) & 3]);
            pintor.setPen(t.cor.isValid() ? t.cor : QColor(Qt::black));
            pintor.drawText(QPointF(area.left() + (t.coluna - 1) * passo, area.top() + i * altura + base), t.texto);
        }
    }
    pintor.restore();
}

QList<QList<TrechoTexto>> trechosDaPagina(const DocumentoTexto& documento, int pagina) {
    QList<QList<TrechoTexto>> r;
    const int linhas = documento.config().linhas;
    r.reserve(linhas);
    for (int l = 1; l <= linhas; ++l) r << documento.trechos(pagina, l);
    return r;
}

QByteArray renderizarPdf(const DocumentoTexto& documento, const QString& titulo) {
    const ConfigPagina& config = documento.config();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setTitle(titulo);
        pdf.setCreator(ui::applicationTitle());
        const QMarginsF margens(std::max(config.margemEsquerda, 0), std::max(config.margemSuperior, 0),
                                std::max(config.margemEsquerda, 0), std::max(config.margemSuperior, 0));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      config.retrato ? QPageLayout::Portrait : QPageLayout::Landscape, margens,
                                      QPageLayout::Millimeter));
        QPainter pintor;
        if (!pintor.begin(&pdf)) return {};
        const QRectF area(0, 0, pdf.width(), pdf.height());
        const int paginas = std::max(documento.pagina(), 1);
        for (int i = 1; i <= paginas; ++i) {
            if (i > 1 && !pdf.newPage()) return {};
            desenharPagina(pintor, area, trechosDaPagina(documento, i), config);
        }
        if (!pintor.end()) return {};
    }
    return buffer.data();
}

bool exportarPdf(const DocumentoTexto& documento, const QString& arquivo, QString* erro) {
    if (arquivo.trimmed().isEmpty()) {
        if (erro) *erro = QStringLiteral("Nenhum arquivo informado para o PDF.");
        return false;
    }
    const QByteArray pdf = renderizarPdf(documento);
    if (pdf.isEmpty()) {
        if (erro) *erro = QStringLiteral("Não foi possível gerar o PDF.");
        return false;
    }
    QString motivo;
    if (!writeFileAtomically(arquivo, pdf, &motivo)) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar o PDF em %1: %2").arg(arquivo, motivo);
        return false;
    }
    return true;
}

void setSaidaTextoSink(SaidaTextoSink sink) { estado().sink = std::move(sink); }

bool enviarDocumento(const DocumentoTexto& documento, const QString& destino, const QString& titulo, QString* erro) {
    const QByteArray dados = codificarEscp(documento);
    if (const SaidaTextoSink sink = sinkAtual()) {
        QString motivo;
        const bool ok = sink(documento, {Dispositivo::Impressora, destino, titulo, dados}, &motivo);
        if (!ok && erro) *erro = motivo;
        return ok;
    }
    return enviarRaw(dados, destino, titulo, erro);
}

bool salvarDocumentoPdf(const DocumentoTexto& documento, const QString& arquivo, QString* erro) {
    if (const SaidaTextoSink sink = sinkAtual()) {
        QString motivo;
        const bool ok = sink(documento, {Dispositivo::Pdf, arquivo, {}, {}}, &motivo);
        if (!ok && erro) *erro = motivo;
        return ok;
    }
    return exportarPdf(documento, arquivo, erro);
}

ImpressoraTexto::ImpressoraTexto(ConfigPagina config)
    : documento_(std::move(config)), titulo_(ui::applicationTitle()) {}

void ImpressoraTexto::definirModo(Modo modo, const QString& arquivoPdf) {
    modo_ = modo;
    arquivoPdf_ = arquivoPdf;
}

bool ImpressoraTexto::imprimir(QWidget* parent) {
    ultimoErro_.clear();
    if (antesDeImprimir) {
        // The event may reach the database (the print queue): a failure is shown and nothing is printed.
        bool segue = false;
        if (!ui::protegido(parent, [&] { segue = antesDeImprimir(); })) return false;
        if (!segue) return true;
    }
    if (enviarDocumento(documento_, impressora(), titulo_, &ultimoErro_)) return true;
    ui::messages().error(parent, ultimoErro_);
    return false;
}

bool ImpressoraTexto::concluir(QWidget* parent) {
    if (documento_.aberto()) documento_.fechar();
    ultimoErro_.clear();
    switch (modo_) {
    case Modo::Direta: return imprimir(parent);
    case Modo::Pdf:
        if (salvarDocumentoPdf(documento_, arquivoPdf_, &ultimoErro_)) return true;
        ui::messages().error(parent, ultimoErro_);
        return false;
    case Modo::Previa: break;
    }
    if (const SaidaTextoSink sink = sinkAtual()) {
        QString ignorado;
        sink(documento_, {Dispositivo::Previa, impressora(), titulo_, {}}, &ignorado);
        if (aoAbrirPrevia) ui::protegido(parent, aoAbrirPrevia);
        return true;
    }
    PreviaTexto previa(documento_, impressora(), titulo_, parent);
    // The preview prints as imprimir() would: the same before-print event, the printer chosen there.
    previa.antesDeImprimir = [this] { return !antesDeImprimir || antesDeImprimir(); };
    // The open event runs from the event loop: a failure of its database work becomes a message over the preview,
    // which stays open.
    QTimer::singleShot(0, &previa, [this, &previa] {
        if (aoAbrirPrevia) ui::protegido(&previa, aoAbrirPrevia);
    });
    previa.exec();
    return true;
}

}  // namespace orvia::print
