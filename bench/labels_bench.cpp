// Label printing as the store waits for it: the whole job built and written to the printer's path, 1,000 labels
// against 100 in each language, the page labels' PDF, and "Enviar Todos" of 1,000 rows against 100 (the list
// rows built and the list file written once).
#include "RatioReporter.h"

#include "labels/LayoutsEtiqueta.h"
#include "labels/ListaEtiquetas.h"
#include "labels/PaginaEtiquetas.h"
#include "print/PageReport.h"
#include "print/SaidaRaw.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvia;
using namespace orvia::labels;
using orvia::bench::RatioReporter;

namespace {

// Builds n label records. Every third record (i % 3 == 0) gets a code such as "PF-0" or "PF-3".
// The others get "7898954" followed by i padded to five digits, so i = 1 gives "789895400001". The
// description holds a double quote, a caret and a tilde, and is cut to 50 characters. The price is
// 1000 + i units at scale 2.
QList<RegistroEtiqueta> registros(int n) {
    QList<RegistroEtiqueta> l;
    for (int i = 0; i < n; ++i) {
        const QString cod = i % 3 == 0 ? QStringLiteral("PF-%1").arg(i) : QStringLiteral("7898954%1").arg(i, 5, 10, QLatin1Char('0'));
        l.append({cod, QStringLiteral("PASTILHA FREIO DIANTEIRA 1/2\" ^TIPO~A MODELO %1").arg(i).left(50),
                  QStringLiteral("LINHA %1").arg(i), QStringLiteral("REF-%1").arg(i), Decimal(1000 + i, 2)});
    }
    return l;
}

// Holds one function-local static temporary directory for every benchmark. It is made on first use
// and removed when the static is destroyed at exit. File names below carry only n, so the four
// languages at the same n write to the same path in turn.
QTemporaryDir& pasta() {
    static QTemporaryDir d;
    return d;
}

// Builds the whole job and writes it to the path on every iteration, so both steps are timed. A
// failed write marks the run as an error and ends its loop.
void BM_Termica(benchmark::State& state, print::LinguagemEtiqueta l, int n) {
    const QList<RegistroEtiqueta> lista = registros(n);
    const QString destino = pasta().filePath(QStringLiteral("etiquetas-%1.prn").arg(n));
    for (auto _ : state) {
        const QByteArray job = montarTrabalho(lista, ModeloEtiqueta::Gondola, {l, 203, 1, 0, true});
        if (!print::enviarRaw(job, destino, QStringLiteral("Etiquetas"))) state.SkipWithError("enviarRaw");
    }
}

// Opens the list file, adds the n records and registers the page report before the loop, so each
// timed iteration only renders the PDF.
void BM_Paginas(benchmark::State& state, int n) {
    ListaEtiquetas lista;
    lista.abrir(pasta().filePath(QStringLiteral("pag-%1.xlm").arg(n)));
    lista.adicionar(registros(n));
    registrarPaginaEtiquetas();
    const QString destino = pasta().filePath(QStringLiteral("etiquetas-%1.pdf").arg(n));
    for (auto _ : state) {
        if (!print::gerarRelatorio(kRelatorioEtiquetas, lista.dados(), {}, print::Output::Pdf, nullptr, destino))
            state.SkipWithError("pdf");
    }
}

// Sends n rows into an already open list file on each iteration.
void BM_EnviarTodos(benchmark::State& state, int n) {
    // The search's rows as the screen holds them.
    const QList<RegistroEtiqueta> linhas = registros(n);
    ListaEtiquetas lista;
    lista.abrir(pasta().filePath(QStringLiteral("lista-%1.xlm").arg(n)));
    for (auto _ : state) {
        // The list is emptied with timing paused. Each iteration then starts from an empty list
        // and measures only the copy of n rows and the save.
        state.PauseTiming();
        lista.dados().emptyDataSet();
        state.ResumeTiming();
        QList<RegistroEtiqueta> novos;
        novos.reserve(n);
        for (const RegistroEtiqueta& r : linhas) novos.append(r);
        // A failed save marks the run as an error and ends its loop.
        if (!lista.adicionar(novos)) state.SkipWithError("save");
    }
}

}  // namespace

// The offscreen platform is set before the application object is built, so the run needs no
// display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    // These names are used both when registering and when printing the ratios, so they must match
    // in both places.
    const std::pair<print::LinguagemEtiqueta, const char*> linguagens[] = {
        {print::LinguagemEtiqueta::Ppla, "PPLA"}, {print::LinguagemEtiqueta::Pplb, "PPLB"},
        {print::LinguagemEtiqueta::ZplII, "ZPL"}, {print::LinguagemEtiqueta::Epl2, "EPL2"}};
    for (const auto& [l, nome] : linguagens)
        for (int n : {100, 1000})
            benchmark::RegisterBenchmark((std::string("BM_Termica_") + nome + "/" + std::to_string(n)).c_str(),
                                         BM_Termica, l, n)
                ->Unit(benchmark::kMicrosecond);
    for (int n : {100, 1000}) {
        // The PDF runs are reported in milliseconds; the other runs are in microseconds.
        benchmark::RegisterBenchmark(("BM_Paginas/" + std::to_string(n)).c_str(), BM_Paginas, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_EnviarTodos/" + std::to_string(n)).c_str(), BM_EnviarTodos, n)
            ->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints the 1,000 / 100 ratio for one benchmark family. A missing run or a run with zero time
    // prints nothing.
    const auto razao = [&](const std::string& base, const char* texto) {
        const auto a = reporter.timesOf(base + "/100"), b = reporter.timesOf(base + "/1000");
        if (a.real > 0 && b.real > 0)
            std::printf("  %s: 1,000 / 100 = %.2fx (%.2fx CPU)   [target <= 12x]\n", texto, b.real / a.real,
                        b.cpu / a.cpu);
    };
    std::printf("\n");
    for (const auto& [l, nome] : linguagens)
        razao(std::string("BM_Termica_") + nome, (std::string("labels built and sent, ") + nome).c_str());
    razao("BM_Paginas", "page labels to PDF");
    razao("BM_EnviarTodos", "\"Enviar Todos\" rows into the list file");
    benchmark::Shutdown();
    return 0;
}
