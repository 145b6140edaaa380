/*
 * Shows a ReportDocument in a dialog one page at a time as a screen-resolution image, and offers
 * printing through the system print dialog and saving to PDF. The buttons reach the free functions
 * printWithDialog and savePdf through imprimir and salvarPdf, and both report failure with the
 * same report error text, except a cancelled print dialog, which shows nothing. showPage is the
 * only place that sets page_, the image, the page label and the navigation buttons' enabled state,
 * so buttons and keys all turn pages through it.
 */
#include "print/ReportPreview.h"

#include "core/AtomicFile.h"
#include "ui/Messages.h"

#include <QBuffer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvia::print {

bool printWithDialog(const ReportDocument& document, QWidget* parent, bool* cancelled) {
    if (cancelled) *cancelled = false;
    // The printer starts as A4 in the report's orientation so the dialog opens on paper matching
    // the layout; the page range is limited to 1 through the document's page count.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(document.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(document.title());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) {
        if (cancelled) *cancelled = true;
        return false;
    }
    return document.print(&printer);
}

bool savePdf(const ReportDocument& document, const QString& path) {
    if (path.isEmpty()) return false;
    // The whole PDF is rendered into memory first, so a failing writePdf leaves the file at path
    // untouched; only a complete PDF is handed to the atomic write.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!document.writePdf(&buffer)) return false;
    return writeFileAtomically(path, buffer.data());
}

ReportPreview::ReportPreview(ReportDocument document, const QString& reportName, QWidget* parent)
    : QDialog(parent), document_(std::move(document)), reportName_(reportName) {
    setObjectName(QStringLiteral("TForm_Visualizar"));
    setWindowTitle(QStringLiteral("Visualizar Relatório"));

    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("SpImprimir"));
    auto* salvar = new QPushButton(QStringLiteral("Salvar PDF"), this);
    salvar->setObjectName(QStringLiteral("SpSalvarPdf"));
    anterior_ = new QPushButton(QStringLiteral("< Anterior"), this);
    anterior_->setObjectName(QStringLiteral("SpAnterior"));
    anterior_->setToolTip(QStringLiteral("Page Up"));
    proxima_ = new QPushButton(QStringLiteral("Próxima >"), this);
    proxima_->setObjectName(QStringLiteral("SpProxima"));
    proxima_->setToolTip(QStringLiteral("Page Down"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("SpFechar"));
    pagina_ = new QLabel(this);
    pagina_->setObjectName(QStringLiteral("L_Pagina"));
    pagina_->setAlignment(Qt::AlignCenter);
    pagina_->setMinimumWidth(pagina_->fontMetrics().horizontalAdvance(QStringLiteral("Página 0000 de 0000")));
    // Enter must not print or save by surprise: nothing is the default button.
    for (QPushButton* b : {imprimir, salvar, anterior_, proxima_, fechar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    image_ = new QLabel;
    image_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(image_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The page keys belong to the dialog (page turning), not to the scroll area.
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* bar = new QHBoxLayout;
    bar->addWidget(imprimir);
    bar->addWidget(salvar);
    bar->addStretch();
    bar->addWidget(anterior_);
    bar->addWidget(pagina_);
    bar->addWidget(proxima_);
    bar->addStretch();
    bar->addWidget(fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(imprimir, &QPushButton::clicked, this, &ReportPreview::imprimir);
    connect(salvar, &QPushButton::clicked, this, &ReportPreview::salvarPdf);
    connect(anterior_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(proxima_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    // Must run before sizing: the window size is read from the first page's pixmap. For example,
    // an 800×1100 page asks for 860 by 1160 plus the button bar, then shrinks to 90% of the
    // screen's available area when that is smaller.
    showPage(0);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize page = image_->pixmap().deviceIndependentSize().toSize();
    QSize wanted(page.width() + 60, page.height() + bar->sizeHint().height() + 60);
    if (screen) wanted = wanted.boundedTo(screen->availableSize() * 0.9);
    resize(wanted);
    imprimir->setFocus();
}

void ReportPreview::showPage(int page) {
    // Out-of-range requests are pinned rather than ignored. With 3 pages, showPage(5) shows index
    // 2. With no pages, max(0, -1) is 0, so page_ stays 0.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    page_ = page;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Logical DPI sizes the page as the desktop scales text, and the pixel ratio keeps the pixmap
    // sharp on high-density screens; deviceIndependentSize in the constructor undoes that ratio.
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    image_->setPixmap(QPixmap::fromImage(document_.pageImage(page, dpi, ratio)));
    pagina_->setText(QStringLiteral("Página %1 de %2").arg(page + 1).arg(pageCount()));
    anterior_->setEnabled(page > 0);
    proxima_->setEnabled(page + 1 < pageCount());
    // Each page turn starts at the top of the new page, whatever the scroll position on the
    // previous one.
    scroll_->verticalScrollBar()->setValue(0);
}

bool ReportPreview::savePdfTo(const QString& path) {
    if (savePdf(document_, path)) return true;
    ui::messages().error(this, erroAoGerarRelatorio());
    return false;
}

void ReportPreview::imprimir() {
    bool cancelled = false;
    // A cancelled dialog is silent; only a print that was accepted and then failed shows the
    // error.
    if (!printWithDialog(document_, this, &cancelled) && !cancelled) ui::messages().error(this, erroAoGerarRelatorio());
}

void ReportPreview::salvarPdf() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), reportName_ + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // The check ignores case, so "Relatorio.PDF" is kept as typed, while "Relatorio" becomes
    // "Relatorio.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    savePdfTo(path);
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    QScrollBar* vertical = scroll_->verticalScrollBar();
    switch (event->key()) {
    // Page keys turn pages through showPage, so Home, End and the edges are clamped the same way
    // as the buttons.
    case Qt::Key_PageDown: showPage(page_ + 1); return;
    case Qt::Key_PageUp: showPage(page_ - 1); return;
    case Qt::Key_Home: showPage(0); return;
    case Qt::Key_End: showPage(pageCount() - 1); return;
    // Up and Down scroll within the page by three steps, because the scroll area takes no focus
    // and never sees these keys.
    case Qt::Key_Down: vertical->setValue(vertical->value() + vertical->singleStep() * 3); return;
    case Qt::Key_Up: vertical->setValue(vertical->value() - vertical->singleStep() * 3); return;
    // Other keys go to QDialog, so Escape still closes the preview.
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace orvia::print
