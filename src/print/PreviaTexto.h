#pragma once
// "Visualização de Impressão": a text document's pages on screen as the printer will lay them out (monospaced grid
// on light blue striped paper), moved through page by page and zoomed, printed on a chosen printer or saved as PDF.
#include "print/DocumentoTexto.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace orvia::print {

class FolhaTexto;

class PreviaTexto : public QDialog {
    Q_OBJECT
public:
    // impressora: the printer offered first (empty: the default printer); titulo: the job name.
    PreviaTexto(DocumentoTexto documento, const QString& impressora, const QString& titulo,
                QWidget* parent = nullptr);

    // Runs when "Imprimir" is pressed, before anything reaches the printer; false cancels the print.
    std::function<bool()> antesDeImprimir;

    int paginaAtual() const { return pagina_; }  // from 1
    int totalPaginas() const { return static_cast<int>(paginas_.size()); }
    void mostrarPagina(int pagina);
    int zoom() const { return zoom_; }  // percent
    void definirZoom(int percentual);
    QString impressoraEscolhida() const;

    // What "Imprimir" does: the before-print event, then the ESC/P bytes to the chosen printer; a failure is shown.
    // True when the document went out or the event took it elsewhere.
    bool imprimir();
    // What "Salvar PDF" does once a file is chosen; a failure is shown.
    bool salvarPdfEm(const QString& arquivo);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void salvarPdf();

    DocumentoTexto documento_;
    QList<QStringList> paginas_;
    QString titulo_;
    int pagina_ = 1;
    int zoom_ = 130;
    FolhaTexto* folha_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
    QComboBox* impressora_ = nullptr;
    QLabel* rotuloPagina_ = nullptr;
    QLabel* rotuloZoom_ = nullptr;
    QPushButton* anterior_ = nullptr;
    QPushButton* proxima_ = nullptr;
};

}  // namespace orvia::print
