/*
 * Builds the data for a seller's monthly sales chart. lerMes reads the month's goal and the daily
 * sales sums through two stored procedures. calcularSeries turns those rows into two series with
 * one value per day, both at four decimals: a running sales total and a straight goal line.
 * nomeMes and tituloGrafico make the caption.
 */
#include "charts/GraficoVendas.h"

#include "db/Connection.h"

namespace orvia::charts {

// Both series start from 1, not 0. The rows must be sorted by day; linha walks them once. A day
// with a row adds its sum, and a day before the next row repeats the total. Once the rows run out,
// each later day gets 0. Example: rows day 2 = 10 and day 3 = 5 over 4 days give 1, 11, 16, 0.
SeriesGrafico calcularSeries(const QList<VendaDia>& vendas, const Decimal& meta, int diasNoMes) {
    SeriesGrafico s;
    const Decimal um = Decimal::inteiro(1).rescaled(4);
    Decimal total = um;
    int linha = 0;
    for (int i = 1; i <= diasNoMes; ++i) {
        if (linha < vendas.size() && vendas[linha].dia == i) {
            total += vendas[linha].soma.rescaled(4);
            s.vendas.append(total);
            ++linha;
        } else if (linha < vendas.size() && vendas[linha].dia > i) {
            s.vendas.append(total);
        } else {
            s.vendas.append(Decimal(0, 4));
            // A row for an earlier day (rows out of order) is passed over, as the cursor would.
            while (linha < vendas.size() && vendas[linha].dia < i) ++linha;
        }
    }
    // A negative goal counts as zero. Example: goal 300 over 30 days gives 1 + 300·10/30 = 101 on
    // day 10.
    const Decimal m = meta.isNegative() ? Decimal(0, 4) : meta.rescaled(4);
    for (int j = 1; j <= diasNoMes; ++j) {
        // Computed from the start every day, so no rounding piles up over the month.
        s.meta.append(um + m.multiplicado(Decimal::inteiro(j), 4).dividido(Decimal::inteiro(diasNoMes), 4));
    }
    return s;
}

QString nomeMes(int mes) {
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Months outside 1..12 give an empty name.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString tituloGrafico(const QString& vendedor, const QDate& dia) {
    return QStringLiteral("Venda mensal do Vendedor: ") + vendedor + QStringLiteral("  ") + nomeMes(dia.month()) +
           QLatin1Char('-') + QString::number(dia.year());
}

LeituraMes lerMes(db::Connection& conexao, const QString& vendedor, const QDate& hoje) {
    LeituraMes l;
    // The month goes as two-digit text (March is "03") and the year as plain digits.
    const db::Row meta = conexao.queryRow(QStringLiteral("select * from  PROC_ACESSO_META2(:PARAM,:MES1,:ANO1)"),
                                          {{QStringLiteral("PARAM"), vendedor},
                                           {QStringLiteral("MES1"), QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0'))},
                                           {QStringLiteral("ANO1"), QString::number(hoje.year())}});
    const Decimal t = meta.value(QStringLiteral("VALOR_META")).toDecimal(4);
    // A goal of zero or below is stored as 0.
    l.meta = t.sign() > 0 ? t : Decimal(0, 4);
    // Reads only the days from the first of the month up to hoje.
    const db::RecordSet dias = conexao.query(QStringLiteral("select * from  COMISSAO_VENDEDOR_DATA_GF2A(:DATAI,:DATAF,:PARAM)"),
                                             {{QStringLiteral("DATAI"), QDate(hoje.year(), hoje.month(), 1)},
                                              {QStringLiteral("DATAF"), hoje},
                                              {QStringLiteral("PARAM"), vendedor}});
    const int cDia = dias.fieldIndex(QStringLiteral("DIA"));
    const int cSoma = dias.fieldIndex(QStringLiteral("SOMA"));
    l.vendas.reserve(dias.recordCount());
    for (int r = 0; r < dias.recordCount(); ++r)
        l.vendas.append({dias.value(r, cDia).toInt(), dias.value(r, cSoma).toDecimal(4)});
    return l;
}

}  // namespace orvia::charts
