// Printing an invoice on the goods-only form: laying the note out on the page grid (header, lines, page breaks,
// footers) and encoding it as the printer's bytes, for a note of 30 and of 300 lines. The ratio is what a person
// waits for between pressing "Imprime Notafiscal" on a long note and a short one.
#include "RatioReporter.h"
#include "invoices/saida/ImpressaoNota.h"
#include "print/ImpressoraTexto.h"

#include <cstdio>
#include <string>

using namespace orvia;
using namespace orvia::notas;
using orvia::bench::RatioReporter;

namespace {

Decimal d(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// A form with its boxes spread over the page as the stores' forms have them.
LayoutNota layout() {
    LayoutNota l;
    l.encontrado = true;
    for (int k = 1; k <= 70; ++k) {
        l.L[k] = k < 19 ? 3 + k / 2 : 42 + (k - 28) / 3;
        l.C[k] = 2 + (k * 11) % 80;
    }
    for (int k = 19; k <= 28; ++k) l.C[k] = 2 + (k - 19) * 9;
    l.L[69] = 41;
    l.LINHA = 22;
    l.LINHA2 = 40;
    return l;
}

NotaImpressa notaDe(int linhas) {
    NotaImpressa n;
    Registro& c = n.cabecalho;
    c["N_NUM"] = 121;
    c["N_NATUREZA"] = QStringLiteral("VENDA DE MERCADORIA");
    c["N_CFOP"] = QStringLiteral("5102");
    c["N_NOME_RAZAO"] = QStringLiteral("OFICINA MECÂNICA BOA VIAGEM LTDA");
    c["N_CNPJ"] = QStringLiteral("34056712000144");
    c["N_ENDERECO"] = QStringLiteral("AV. JOHN BOYD DUNLOP");
    c["N_NUM_RUA"] = QStringLiteral("3300");
    c["N_DATAEMISSAO"] = QDate(2026, 12, 10);
    c["N_DATASAIDA"] = QDate(2026, 12, 10);
    c["N_CUPOM"] = QStringLiteral("004512");
    c["N_TOTAL_NOTA"] = d("12345.67");
    c["P_DESCONTO"] = d("15.50");
    c["TR_PESOBRUTO"] = d("5.3");
    c["N_TEXTO5"] = QStringLiteral("Trib aprox R$ 12,34 Federal");
    for (int i = 0; i < linhas; ++i) {
        Registro r;
        r["I_CODBARRA"] = QString::number(7898954000000LL + i);
        r["I_DESCRICAO"] = QStringLiteral("PASTILHA DE FREIO DIANTEIRA Nº %1").arg(i);
        r["ICMS_ORIG"] = QStringLiteral("0");
        r["I_SITTRIB"] = QStringLiteral("102");
        r["I_UNIMED"] = QStringLiteral("PC");
        r["I_QTDE"] = Decimal::inteiro(1 + i % 5);
        r["I_VALUNIT"] = d("71.04");
        r["I_VALTOTAL"] = d("142.08");
        r["I_ALIQICMS"] = d("18");
        n.itens << r;
    }
    for (int i = 0; i < 3; ++i) {
        Registro p;
        p["F_VENCIMENTO"] = QDate(2027, 1 + i, 10);
        p["F_VALOR"] = d("1250.00");
        n.parcelas << p;
    }
    return n;
}

void BM_ImprimeNota(benchmark::State& state, int linhas) {
    const NotaImpressa nota = notaDe(linhas);
    const LayoutNota lay = layout();
    EscolhasImpressao e;
    e.cpp12 = true;  // normal and condensed on the same lines: every item placed by its column
    e.digitado = true;
    e.agora = QDateTime(QDate(2026, 12, 14), QTime(15, 42));
    for (auto _ : state) {
        const print::DocumentoTexto doc = paginasNotaProdutos(nota, lay, e);
        benchmark::DoNotOptimize(print::codificarEscp(doc).size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    for (int n : {30, 300})
        benchmark::RegisterBenchmark(("BM_ImprimeNota/" + std::to_string(n)).c_str(), BM_ImprimeNota, n)
            ->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto a = reporter.timesOf("BM_ImprimeNota/30"), b = reporter.timesOf("BM_ImprimeNota/300");
    if (a.real > 0 && b.real > 0)
        std::printf("\n  laying out and encoding a 300-line note / a 30-line note: %.2fx (%.2fx CPU)   [target <= 12x]\n",
                    b.real / a.real, b.cpu / a.cpu);
    benchmark::Shutdown();
    return 0;
}
