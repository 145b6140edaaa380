// Recomputing an invoice after one line changed ("Salvar F4 " on that line: the line, the header copy, the
// note base, services and totals), on a note of 30 and of 300 lines. The ratio between them is what a person
// waits for on a long note; the computation reads every line's sums once.
#include "RatioReporter.h"
#include "invoices/CalculoNota.h"

#include <cstdio>
#include <string>

using namespace orvia;
using namespace orvia::notas;
using orvia::bench::RatioReporter;

namespace {

Decimal d(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

Nota notaDe(int linhas) {
    Nota n;
    const char* precos[] = {"10.005", "49.99", "163.20", "0.995", "26.98", "116.10", "23.73"};
    FonteIbpt fonte;
    LinhaIbpt r;
    r.ALIQUOTA_NACIONAL = d("13.45");
    r.ALIQUOTA_INTERNACIONAL = d("16.08");
    r.ALIQUOTA_ESTADUAL = d("18");
    const Ibpt ibpt{r, {}, {}};
    for (int i = 0; i < linhas; ++i) {
        ItemNota l;
        l.I_CODBARRA = QString::number(7898954000000LL + i);
        l.I_QTDE = Decimal::inteiro(1 + i % 5);
        l.I_VALUNIT = d(precos[i % 7]);
        l.I_ALIQICMS = d("18");
        l.I_BASEICMS = d("100");
        l.I_ALIQIPI = i % 3 == 0 ? d("10") : d("0");
        l.I_INCIDICMS = i % 3 == 0;
        l.I_PESOLIQUIDO = d("0.350");
        l.I_PESOBRUTO = d("0.400");
        Calcula_Produtos(l, ibpt, fonte);
        n.itens.push_back(l);
    }
    n.cab.P_VFRETE = d("35");
    n.cab.P_CK_INCIDE_FRETE = n.cab.P_CK_FRETE_TOTAL_NOTA = true;
    n.servicos.push_back(ServicoNota{d("1"), d("1000"), d("1000"), d("5")});
    n.cab.S_ISS = d("5");
    n.cab.S_CKISS = true;
    return n;
}

void BM_Recalcula(benchmark::State& state, int linhas) {
    Nota n = notaDe(linhas);
    LinhaIbpt r;
    r.ALIQUOTA_NACIONAL = d("13.45");
    r.ALIQUOTA_ESTADUAL = d("18");
    const Ibpt ibpt{r, {}, {}};
    FonteIbpt fonte;
    n.linhaAtual = n.itens.size() / 2;
    int passo = 0;
    for (auto _ : state) {
        // The user changed the quantity of one line and saved it.
        n.itens[n.linhaAtual].I_QTDE = Decimal::inteiro(1 + (++passo % 7));
        benchmark::DoNotOptimize(Ao_Salvar_Item(n, ibpt, fonte).calculado);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    for (int n : {30, 300})
        benchmark::RegisterBenchmark(("BM_Recalcula/" + std::to_string(n)).c_str(), BM_Recalcula, n)
            ->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto a = reporter.timesOf("BM_Recalcula/30"), b = reporter.timesOf("BM_Recalcula/300");
    if (a.real > 0 && b.real > 0)
        std::printf("\n  recomputing a 300-line note / a 30-line note after one line: %.2fx (%.2fx CPU)   [target <= 12x]\n",
                    b.real / a.real, b.cpu / a.cpu);
    benchmark::Shutdown();
    return 0;
}
