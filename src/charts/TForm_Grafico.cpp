/*
 * Shows a salesperson's sales for the current month against the month's target as a two-line chart
 * in a one-tab dialog, and can print that chart. Generating first asks who the salesperson is
 * through a replaceable function, then reads the month, turns it into one point per day with
 * calcularSeries, and rebuilds both axes on every run. Printing draws the chart view onto the page
 * chosen in the print dialog, in the orientation picked by the radio buttons. abrir hands
 * construction to the screen host, which builds the dialog on the data module's connection.
 */
#include "charts/TForm_Grafico.h"

#include "core/Clock.h"
#include "db/DataModule.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "ui/TForm_Usuariopdv2.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orvia::charts {

// The function is a function-local static returned by reference, so assigning through
// localizarVendedor() replaces it for every later call in the process. The default asks the
// release dialog, with badge, and returns the trimmed user name, or an empty string when release
// is refused.
std::function<QString(QWidget*)>& TForm_Grafico::localizarVendedor() {
    static std::function<QString(QWidget*)> f = [](QWidget* pai) {
        ui::PedidoLiberacao p;
        p.quem = ui::Solicitante::Grafico;
        p.motivo = QStringLiteral("Localiza Vendedor!");
        p.vendedor = ui::Session::atual().usuario;
        p.cracha = true;
        const ui::Liberacao l = ui::TForm_Usuariopdv2::liberar(p, pai);
        return l.liberado ? l.usuario.trimmed() : QString();
    };
    return f;
}

// conexao_ is held as a reference, so the connection must outlive the dialog. Both series are
// children of the chart, and the chart is handed to the view.
TForm_Grafico::TForm_Grafico(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("TForm_Grafico"));
    setWindowTitle(QStringLiteral("Grafico Comisão "));
    auto* abas = new QTabWidget(this);
    auto* pagina = new QWidget(abas);
    auto* chart = new QChart;
    vendas_ = new QLineSeries(chart);
    vendas_->setName(QStringLiteral("Vendas"));
    vendas_->setPointLabelsFormat(QStringLiteral("@yPoint"));
    meta_ = new QLineSeries(chart);
    meta_->setName(QStringLiteral("Meta"));
    chart->addSeries(vendas_);
    chart->addSeries(meta_);
    chart->legend()->setAlignment(Qt::AlignBottom);
    vista_ = new QChartView(chart, pagina);
    vista_->setRenderHint(QPainter::Antialiasing);
    auto* gerar = new QPushButton(QStringLiteral("Gerar Gráfico"), pagina);
    gerar->setObjectName(QStringLiteral("SpGerar"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), pagina);
    imprimir->setObjectName(QStringLiteral("SpImprimir"));
    auto* layout = new QGroupBox(QStringLiteral("Layout da Impressão"), pagina);
    horizontal_ = new QRadioButton(QStringLiteral("Horizontal"), layout);
    vertical_ = new QRadioButton(QStringLiteral("Vertical"), layout);
    horizontal_->setChecked(true);
    auto* ll = new QHBoxLayout(layout);
    ll->addWidget(horizontal_);
    ll->addWidget(vertical_);
    auto* barra = new QHBoxLayout;
    barra->addWidget(gerar);
    barra->addWidget(imprimir);
    barra->addWidget(layout);
    barra->addStretch();
    auto* lp = new QVBoxLayout(pagina);
    lp->addLayout(barra);
    lp->addWidget(vista_, 1);
    abas->addTab(pagina, QStringLiteral("Meta por Vendedor"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(abas);
    connect(gerar, &QPushButton::clicked, this, &TForm_Grafico::GerarGrafico);
    connect(imprimir, &QPushButton::clicked, this, &TForm_Grafico::Imprimir);
    // Enter in a box moves on or does what that box does; it never clicks a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(900, 600);
}

QChart* TForm_Grafico::grafico() const { return vista_->chart(); }

void TForm_Grafico::GerarGrafico() {
    // Cleared first, so a lookup that throws or is refused leaves vendedor() empty rather than
    // naming the previous salesperson.
    vendedor_.clear();
    try {
        vendedor_ = localizarVendedor()(this);
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro ao exibir!!"));
        return;
    }
    if (vendedor_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Vendedor!"));
        return;
    }
    // Today's date is read once, so the reading, the day count and the title all use the same
    // month even if midnight passes during the query.
    const QDate hoje = clock::today();
    ui::protegido(this, [&] {
        const LeituraMes l = lerMes(conexao_, vendedor_, hoje);
        const int dias = hoje.daysInMonth();
        const SeriesGrafico s = calcularSeries(l.vendas, l.meta, dias);
        QChart* c = grafico();
        c->setTitle(tituloGrafico(vendedor_, hoje));
        QList<QPointF> pv, pm;
        // The Y axis ends 5% above the highest point of either line. For example, a highest point
        // of 2000 gives a range of 0 to 2100. Starting the maximum at 1 keeps the range above zero
        // when every point is lower.
        double maximo = 1;
        for (int i = 0; i < dias; ++i) {
            // Points on screen only: the amounts themselves stay exact up to here.
            pv.append(QPointF(i + 1, s.vendas[i].toDouble()));
            pm.append(QPointF(i + 1, s.meta[i].toDouble()));
            maximo = std::max({maximo, pv.last().y(), pm.last().y()});
        }
        vendas_->replace(pv);
        meta_->replace(pm);
        // axes() returns a list, so removing inside the loop is fine; deleting the old axes keeps
        // repeated generations from piling axes onto the chart.
        for (QAbstractAxis* a : c->axes()) {
            c->removeAxis(a);
            delete a;
        }
        auto* eixoX = new QCategoryAxis;
        // One labelled category per day, placed on its own value: a 30-day month gets labels 1 to
        // 30 at x = 1 to 30, matching the points' x values.
        for (int d = 1; d <= dias; ++d) eixoX->append(QString::number(d), d);
        eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        eixoX->setRange(1, dias);
        auto* eixoY = new QValueAxis;
        eixoY->setRange(0, maximo * 1.05);
        eixoY->setLabelFormat(QStringLiteral("%.0f"));
        c->addAxis(eixoX, Qt::AlignBottom);
        c->addAxis(eixoY, Qt::AlignLeft);
        // Each series is attached only after the axes have been added to the chart, since
        // attaching needs axes the chart already holds.
        for (QLineSeries* sr : {vendas_, meta_}) {
            sr->attachAxis(eixoX);
            sr->attachAxis(eixoY);
        }
    });
}

void TForm_Grafico::Imprimir() {
    QPrinter impressora(QPrinter::HighResolution);
    // The orientation is set before the dialog opens, so the dialog starts with it; the user can
    // still change it there.
    impressora.setPageOrientation(horizontal_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialogo(&impressora, this);
    if (dialogo.exec() != QDialog::Accepted) return;
    QPainter p(&impressora);
    // The chart view is scaled into the printable area of the page, measured in device pixels at
    // the printer's resolution, from the painter's origin.
    const QRect area = impressora.pageLayout().paintRectPixels(impressora.resolution());
    vista_->render(&p, QRectF(QPointF(0, 0), area.size()));
}

// parent is captured by value; the factory runs only when the screen host decides to build the
// dialog, and the text is the error message the host gets.
void TForm_Grafico::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Grafico"),
        [parent]() -> QDialog* { return new TForm_Grafico(db::TDM::instance().conexao(), parent); },
        QStringLiteral("Erro ao Gerar Gráfico."));
}

}  // namespace orvia::charts
