/*
 * Shows a DocumentoTexto one page at a time on a FolhaTexto inside a scroll area, with zoom, page
 * navigation, a printer choice, printing and PDF saving. The dialog keeps the current page and the
 * zoom percent. mostrarPagina is the one place that redraws the sheet, updates the page label and
 * enables the arrows; definirZoom clamps the zoom and then calls it. FolhaTexto sizes itself from
 * the page configuration (margins in millimetres, columns over cpi, lines over lpi) and the zoom,
 * paints the paper and its bands, and leaves the text to desenharPagina. Printing first runs the
 * optional antesDeImprimir hook under ui::protegido, then calls enviarDocumento.
 */
#include "print/PreviaTexto.h"

#include "print/ImpressoraTexto.h"
#include "print/SaidaRaw.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvia::print {

namespace {

// The stores keep colours as decimal numbers with red in the low byte.
QColor corDeNumero(qlonglong n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }

// The paper colour in the stores' decimal colour format, converted by corDeNumero when painting.
constexpr qlonglong kCorPapel = 16768959;
// Zoom limits and step, in percent: definirZoom clamps to kZoomMinimo..kZoomMaximo, so pressing
// "-" at the minimum leaves the zoom unchanged.
constexpr int kZoomMinimo = 30;
constexpr int kZoomMaximo = 400;
constexpr int kPassoZoom = 10;

}  // namespace

// One page on paper: the page grid plus its margins, at the preview's zoom.
class FolhaTexto : public QWidget {
public:
    // Keeps its own copy of the page configuration; the widget gets its size only when definir is
    // first called.
    FolhaTexto(const ConfigPagina& config, QWidget* parent) : QWidget(parent), config_(config) {
        setObjectName(QStringLiteral("W_Folha"));
    }

    // zoom is a factor (1.3 for 130 %). The widget is resized to the zoomed paper, so the scroll
    // area shows scroll bars when the paper is larger than the view.
    void definir(const QStringList& linhas, QList<QList<TrechoTexto>> trechos, double zoom) {
        linhas_ = linhas;
        trechos_ = std::move(trechos);
        zoom_ = zoom;
        setFixedSize(tamanhoPapel().toSize());
        update();
    }
    const QStringList& linhas() const { return linhas_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // From here on, coordinates are unzoomed pixels; the painter's scale applies the zoom.
        p.scale(zoom_, zoom_);
        // tamanhoPapel already includes the zoom, so dividing by it gives the paper size in
        // unscaled units.
        const QRectF papel(QPointF(0, 0), tamanhoPapel() / zoom_);
        const QColor cor = corDeNumero(kCorPapel);
        p.fillRect(papel, cor);
        // Alternate line bands, as on continuous form paper, guide the eye along the long lines.
        const QRectF grade = areaGrade();
        // Height of one text line of the grid; max(...,1) keeps a zero-line configuration from
        // dividing by zero.
        const double altura = grade.height() / std::max(config_.linhas, 1);
        // Each channel sits halfway between the paper's channel and 1.0, giving a lighter shade of
        // the paper: a red of 0.6 becomes 0.8.
        const QColor faixa = QColor::fromRgbF((cor.redF() + 1) / 2, (cor.greenF() + 1) / 2, (cor.blueF() + 1) / 2);
        // Bands go on the odd-numbered lines counted from 0 (the second, fourth, ...) and run
        // across the whole paper width, margins included.
        for (int i = 1; i < config_.linhas; i += 2)
            p.fillRect(QRectF(papel.left(), grade.top() + i * altura, papel.width(), altura), faixa);
        desenharPagina(p, grade, trechos_, config_);
    }

private:
    // Falls back to 96 dpi when the widget reports no logical dpi.
    double dpiX() const { return logicalDpiX() > 0 ? logicalDpiX() : 96.0; }
    double dpiY() const { return logicalDpiY() > 0 ? logicalDpiY() : 96.0; }
    // Margins are in millimetres.
    QRectF areaGrade() const {
        // Millimetres to pixels: 10 mm at 96 dpi is 10 / 25.4 * 96 ≈ 37.8 px. Negative margins
        // count as 0.
        const double x = std::max(config_.margemEsquerda, 0) / 25.4 * dpiX();
        const double y = std::max(config_.margemSuperior, 0) / 25.4 * dpiY();
        // Grid width is columns divided by characters per inch: 80 columns at 10 cpi is 8 inches,
        // 768 px at 96 dpi. Zero values are raised to 1.
        const double l = double(std::max(config_.colunas, 1)) / std::max(config_.cpi, 1) * dpiX();
        // Height works the same way: 66 lines at 6 lpi is 11 inches.
        const double a = double(std::max(config_.linhas, 1)) / std::max(config_.lpi, 1) * dpiY();
        return QRectF(x, y, l, a);
    }
    QSizeF tamanhoPapel() const {
        const QRectF g = areaGrade();
        // The left and top margins are repeated on the right and bottom, so the paper is symmetric
        // around the grid before the zoom is applied.
        return QSizeF(g.width() + 2 * g.left(), g.height() + 2 * g.top()) * zoom_;
    }

    ConfigPagina config_;
    QStringList linhas_;
    QList<QList<TrechoTexto>> trechos_;  // what is drawn: the lines' runs with their styles and colours
    double zoom_ = 1.0;
};

// paginas_ is filled from documento_ after the move; this works because members are initialised in
// declaration order and documento_ is declared first.
PreviaTexto::PreviaTexto(DocumentoTexto documento, const QString& impressora, const QString& titulo, QWidget* parent)
    : QDialog(parent), documento_(std::move(documento)), paginas_(documento_.paginas()), titulo_(titulo) {
    // An empty document still gets one blank page, so totalPaginas() is at least 1 and the clamp
    // in mostrarPagina always has a valid range.
    if (paginas_.isEmpty()) paginas_.append(QStringList());
    setObjectName(QStringLiteral("TForm_PreviaTexto"));
    setWindowTitle(QStringLiteral("Visualização de Impressão"));

    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("SpImprimir"));
    impressora_ = new QComboBox(this);
    impressora_->setObjectName(QStringLiteral("CB_Impressora"));
    impressora_->setEditable(true);
    impressora_->setMinimumContentsLength(24);
    impressora_->addItems(impressorasDisponiveis());
    // setEditText shows the given printer even when it is not among the available ones; with an
    // empty name the placeholder shows instead.
    impressora_->setEditText(impressora);
    impressora_->lineEdit()->setPlaceholderText(QStringLiteral("Impressora padrão"));
    auto* salvar = new QPushButton(QStringLiteral("Salvar PDF"), this);
    salvar->setObjectName(QStringLiteral("SpSalvarPdf"));
    auto* menos = new QPushButton(QStringLiteral("-"), this);
    menos->setObjectName(QStringLiteral("SpZoomMenos"));
    rotuloZoom_ = new QLabel(this);
    rotuloZoom_->setObjectName(QStringLiteral("L_Zoom"));
    rotuloZoom_->setAlignment(Qt::AlignCenter);
    // A fixed minimum width keeps the toolbar from shifting as the label's text changes length.
    rotuloZoom_->setMinimumWidth(rotuloZoom_->fontMetrics().horizontalAdvance(QStringLiteral("0000 %")));
    auto* mais = new QPushButton(QStringLiteral("+"), this);
    mais->setObjectName(QStringLiteral("SpZoomMais"));
    anterior_ = new QPushButton(QStringLiteral("< Anterior"), this);
    anterior_->setObjectName(QStringLiteral("SpAnterior"));
    anterior_->setToolTip(QStringLiteral("Page Up"));
    rotuloPagina_ = new QLabel(this);
    rotuloPagina_->setObjectName(QStringLiteral("L_Pagina"));
    rotuloPagina_->setAlignment(Qt::AlignCenter);
    rotuloPagina_->setMinimumWidth(
        rotuloPagina_->fontMetrics().horizontalAdvance(QStringLiteral("Página 0000 de 0000")));
    proxima_ = new QPushButton(QStringLiteral("Próxima >"), this);
    proxima_->setObjectName(QStringLiteral("SpProxima"));
    proxima_->setToolTip(QStringLiteral("Page Down"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("SpFechar"));
    // Enter must not print by surprise: nothing is the default button.
    for (QPushButton* b : {imprimir, salvar, menos, mais, anterior_, proxima_, fechar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The sheet gets the document's page configuration now; its content arrives with the first
    // mostrarPagina call.
    folha_ = new FolhaTexto(documento_.config(), this);
    rolagem_ = new QScrollArea(this);
    rolagem_->setWidget(folha_);
    rolagem_->setAlignment(Qt::AlignCenter);
    rolagem_->setBackgroundRole(QPalette::Dark);
    // The page keys turn pages; the scroll area must not take them.
    rolagem_->setFocusPolicy(Qt::NoFocus);

    auto* barra = new QHBoxLayout;
    barra->addWidget(imprimir);
    barra->addWidget(impressora_);
    barra->addWidget(salvar);
    barra->addStretch();
    barra->addWidget(menos);
    barra->addWidget(rotuloZoom_);
    barra->addWidget(mais);
    barra->addStretch();
    barra->addWidget(anterior_);
    barra->addWidget(rotuloPagina_);
    barra->addWidget(proxima_);
    barra->addStretch();
    barra->addWidget(fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(rolagem_, 1);

    // The slot is reached through this-> because the local button pointer named imprimir hides the
    // method in this scope. The bool result is discarded here.
    connect(imprimir, &QPushButton::clicked, this, [this] { this->imprimir(); });
    connect(salvar, &QPushButton::clicked, this, &PreviaTexto::salvarPdf);
    connect(menos, &QPushButton::clicked, this, [this] { definirZoom(zoom_ - kPassoZoom); });
    connect(mais, &QPushButton::clicked, this, [this] { definirZoom(zoom_ + kPassoZoom); });
    // mostrarPagina clamps the target, so page 0 or totalPaginas()+1 just stays on the edge page.
    connect(anterior_, &QPushButton::clicked, this, [this] { mostrarPagina(pagina_ - 1); });
    connect(proxima_, &QPushButton::clicked, this, [this] { mostrarPagina(pagina_ + 1); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    // First render: sets the zoom label and shows page 1, which gives folha_ the size used just
    // below.
    definirZoom(zoom_);
    const QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The window fits the sheet and the toolbar plus 60 px, is at least as wide as the toolbar
    // plus 40 px, and at most 90 % of the available screen; with no screen found, that last limit
    // is skipped.
    QSize desejado(folha_->width() + 60, folha_->height() + barra->sizeHint().height() + 60);
    desejado = desejado.expandedTo(barra->sizeHint() + QSize(40, 0));
    if (tela) desejado = desejado.boundedTo(tela->availableSize() * 0.9);
    resize(desejado);
    imprimir->setFocus();
}

// Clamps to 1..totalPaginas(), so callers may pass page ± 1 without checks. It re-renders even for
// the same page, which definirZoom relies on to apply a new zoom.
void PreviaTexto::mostrarPagina(int pagina) {
    pagina_ = std::clamp(pagina, 1, totalPaginas());
    // The stored zoom is a percent and is passed as a factor (130 becomes 1.3); trechosDaPagina
    // supplies the page's styled runs.
    folha_->definir(paginas_.at(pagina_ - 1), trechosDaPagina(documento_, pagina_), zoom_ / 100.0);
    rotuloPagina_->setText(QStringLiteral("Página %1 de %2").arg(pagina_).arg(totalPaginas()));
    anterior_->setEnabled(pagina_ > 1);
    proxima_->setEnabled(pagina_ < totalPaginas());
    // Every page change starts at the top of the sheet.
    rolagem_->verticalScrollBar()->setValue(0);
}

void PreviaTexto::definirZoom(int percentual) {
    zoom_ = std::clamp(percentual, kZoomMinimo, kZoomMaximo);
    rotuloZoom_->setText(QStringLiteral("%1 %").arg(zoom_));
    mostrarPagina(pagina_);
}

// The combo box is editable, so this can be a typed name that is not in the list, or empty.
QString PreviaTexto::impressoraEscolhida() const { return impressora_->currentText().trimmed(); }

bool PreviaTexto::imprimir() {
    if (antesDeImprimir) {
        // The event may reach the database (the print queue): a failure is shown, nothing is printed and the
        // preview stays open for another try.
        bool segue = false;
        // When protegido returns false the hook did not complete; the result is false, whereas a
        // hook that returns false normally leads to true below.
        if (!ui::protegido(this, [&] { segue = antesDeImprimir(); })) return false;
        // A hook that says no counts as handled: true, with nothing sent to the printer.
        if (!segue) return true;
    }
    QString erro;
    // enviarDocumento fills erro on failure, and that text is the message shown.
    if (enviarDocumento(documento_, impressoraEscolhida(), titulo_, &erro)) return true;
    ui::messages().error(this, erro);
    return false;
}

bool PreviaTexto::salvarPdfEm(const QString& arquivo) {
    QString erro;
    if (salvarDocumentoPdf(documento_, arquivo, &erro)) return true;
    ui::messages().error(this, erro);
    return false;
}

void PreviaTexto::salvarPdf() {
    // The suggested name is "documento.pdf" without a title, otherwise the title plus ".pdf".
    const QString sugestao = (titulo_.isEmpty() ? QStringLiteral("documento") : titulo_) + QStringLiteral(".pdf");
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), sugestao,
                                                   QStringLiteral("PDF (*.pdf)"));
    // An empty name means the file dialog was cancelled; nothing happens.
    if (arquivo.isEmpty()) return;
    // The extension check ignores case: "Relatorio.PDF" is kept as is, while "Relatorio" becomes
    // "Relatorio.pdf".
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
    salvarPdfEm(arquivo);
}

// Page keys, Home/End, +/- and the up/down arrows are handled here and not passed on; any other
// key goes to QDialog, which handles Escape by rejecting.
void PreviaTexto::keyPressEvent(QKeyEvent* event) {
    QScrollBar* vertical = rolagem_->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageDown: mostrarPagina(pagina_ + 1); return;
    case Qt::Key_PageUp: mostrarPagina(pagina_ - 1); return;
    case Qt::Key_Home: mostrarPagina(1); return;
    case Qt::Key_End: mostrarPagina(totalPaginas()); return;
    case Qt::Key_Plus: definirZoom(zoom_ + kPassoZoom); return;
    case Qt::Key_Minus: definirZoom(zoom_ - kPassoZoom); return;
    // The arrows scroll three single steps of the scroll bar; the scroll area has no focus, so it
    // would never receive them itself.
    case Qt::Key_Down: vertical->setValue(vertical->value() + vertical->singleStep() * 3); return;
    case Qt::Key_Up: vertical->setValue(vertical->value() - vertical->singleStep() * 3); return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace orvia::print
