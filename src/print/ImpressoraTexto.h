#pragma once
// The text-page printer the documents print through: a DocumentoTexto filled line by line, then shown in the
// preview, sent to a printer in ESC/P text mode, or saved as PDF. Also the device layer those outputs share.
#include "print/DocumentoTexto.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QPainter;
class QRectF;
class QWidget;

namespace orvia::print {

// ESC/P bytes of the document: reset, pitch for cpi (10, 12, 15, 17 condensed, 20 condensed elite), line spacing
// for lpi, page length in lines, code page 850, then each page's lines (CR LF) ended by a form feed, the pages
// repeated `copias` times. Text is sent in code page 850 (letters it lacks become "?"), or without accents when
// the page asks for it. Margins are the printer's business: column 1 is the first printable column.
QByteArray codificarEscp(const QList<QStringList>& paginas, const ConfigPagina& config);
QByteArray codificarEscp(const DocumentoTexto& documento);

// A line's text in code page 850, one byte per character; control characters become blanks.
QByteArray paraPc850(const QString& texto);

// The document as PDF, one PDF page per document page, monospaced so the page's columns fit the width (A4, the
// page's margins in millimetres). Empty on failure.
QByteArray renderizarPdf(const DocumentoTexto& documento, const QString& titulo = {});
// Writes the PDF to arquivo, replacing it whole; false with the reason in erro.
bool exportarPdf(const DocumentoTexto& documento, const QString& arquivo, QString* erro = nullptr);

// Draws one page's lines on the grid the page defines (1/cpi inch per column, 1/lpi inch per line at the
// device's resolution), shrunk evenly when the grid is larger than area.
void desenharPagina(QPainter& pintor, const QRectF& area, const QStringList& linhas, const ConfigPagina& config);
// The same for a page's runs (one list per line): each run at its column in its style and colour.
void desenharPagina(QPainter& pintor, const QRectF& area, const QList<QList<TrechoTexto>>& linhas,
                    const ConfigPagina& config);
// The runs of every line of a page (from 1), as desenharPagina draws them.
QList<QList<TrechoTexto>> trechosDaPagina(const DocumentoTexto& documento, int pagina);

// Where a finished document goes.
enum class Dispositivo { Previa, Impressora, Pdf };

// What reached a device: the printer name or PDF file, and for the printer the ESC/P bytes.
struct ChamadaDispositivo {
    Dispositivo dispositivo = Dispositivo::Previa;
    QString destino;
    QString titulo;
    QByteArray dados;
};

// Tests watch the devices: while a sink is set, the preview is not shown and nothing is printed or written; the
// sink gets the document and the call, and its answer (with erro) stands for the device's. Empty restores them.
using SaidaTextoSink =
    std::function<bool(const DocumentoTexto& documento, const ChamadaDispositivo& chamada, QString* erro)>;
void setSaidaTextoSink(SaidaTextoSink sink);

// Sends the document's ESC/P bytes to destino (a printer name; empty for the default one), through the sink
// when one is set.
bool enviarDocumento(const DocumentoTexto& documento, const QString& destino, const QString& titulo,
                     QString* erro = nullptr);
// Saves the document as PDF, through the sink when one is set.
bool salvarDocumentoPdf(const DocumentoTexto& documento, const QString& arquivo, QString* erro = nullptr);

class ImpressoraTexto {
public:
    enum class Modo { Previa, Direta, Pdf };

    explicit ImpressoraTexto(ConfigPagina config = {});

    // The document being built; its antesNovaPagina / aoNovaPagina events are the page hooks.
    DocumentoTexto& documento() { return documento_; }
    const DocumentoTexto& documento() const { return documento_; }
    ConfigPagina& config() { return documento_.config(); }

    // The printer the ESC/P bytes go to: a spooler queue, a device path, or empty for the default printer.
    void definirImpressora(const QString& nome) { documento_.config().impressora = nome; }
    QString impressora() const { return documento_.config().impressora; }
    // Job name in the spooler and PDF title.
    void definirTitulo(const QString& titulo) { titulo_ = titulo; }
    QString titulo() const { return titulo_; }
    // Preview (the default), straight to the printer, or PDF into arquivoPdf.
    void definirModo(Modo modo, const QString& arquivoPdf = {});
    Modo modo() const { return modo_; }

    void abrir() { documento_.abrir(); }
    void texto(int linha, int coluna, const QString& t, EstiloTexto estilo = EstiloTexto::Normal,
               const QColor& cor = {}) {
        documento_.texto(linha, coluna, t, estilo, cor);
    }
    void valor(int linha, int coluna, const QString& mascara, double numero, EstiloTexto estilo = EstiloTexto::Normal,
               const QColor& cor = {}) {
        documento_.valor(linha, coluna, mascara, numero, estilo, cor);
    }
    // Drops the open document: nothing is shown or printed.
    void abortar() { documento_.abortar(); }
    void novaPagina() { documento_.novaPagina(); }

    // Ends the last page (when still open) and hands the document to the mode's device: the preview (modal; its
    // "Imprimir" prints as imprimir() does), the printer, or the PDF file. False only when a device failed; the
    // reason was shown and stays in ultimoErro().
    bool concluir(QWidget* parent = nullptr);
    // The before-print event, then the ESC/P bytes to the chosen printer. A cancelled print is no failure.
    bool imprimir(QWidget* parent = nullptr);
    QString ultimoErro() const { return ultimoErro_; }

    // The preview is on screen (runs once it shows).
    std::function<void()> aoAbrirPrevia;
    // Runs before anything reaches the printer; false cancels the physical print (the job went elsewhere).
    std::function<bool()> antesDeImprimir;

private:
    DocumentoTexto documento_;
    QString titulo_;
    Modo modo_ = Modo::Previa;
    QString arquivoPdf_;
    QString ultimoErro_;
};

}  // namespace orvia::print
