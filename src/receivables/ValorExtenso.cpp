/*
 * Converts a monetary amount into Portuguese words with "Real/Reais" and "Centavo(s)". The amount
 * is rounded to whole centavos and written as a fixed "000000.00" string. That string is cut into
 * a thousands group, a units group and a centavos group; `grupo` turns each into words, and
 * `textoPorExtenso` joins them. Amounts outside 0 to 999.999,99 return empty text and set a flag,
 * which `Valor_Por_Extenso` turns into a warning message.
 */
#include "receivables/ValorExtenso.h"

#include "ui/Messages.h"

#include <array>

namespace orvia::recebiveis {

namespace {

using Palavras = std::array<const char*, 10>;
constexpr Palavras kUnidades{"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
constexpr Palavras kOnzeADezenove{"",        "Onze",      "Doze",      "Treze",   "Quatorze",
                                  "Quinze",  "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
constexpr Palavras kDezenas{"",         "Dez",       "Vinte",    "Trinta",  "Quarenta",
                            "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
constexpr Palavras kCentenas{"",           "Cento",      "Duzentos",   "Trezentos", "Quatrocentos",
                             "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

// The words of three digits "htu".
QString grupo(const QString& digitos) {
    // Positional digits, e.g. "234" gives h=2, t=3, u=4, which becomes "Duzentos e Trinta e
    // Quatro".
    const int h = digitos[0].digitValue();
    const int t = digitos[1].digitValue();
    const int u = digitos[2].digitValue();
    QString dezena;
    QString unidade;
    // Only tens digit 1 with a non-zero unit uses the eleven-to-nineteen words: "115" gives "Cento
    // e Quinze", while "110" takes the first branch and gives "Cento e Dez".
    if (t != 1 || u == 0) {
        if (t != 0) dezena = QString::fromUtf8(kDezenas[t]);
        if (u != 0) unidade = QString::fromUtf8(kUnidades[u]);
    } else {
        unidade = QString::fromUtf8(kOnzeADezenove[u]);
    }
    QString centena;
    // Exactly one hundred is "cem". Any hundred followed by other words uses "Cento".
    if (h == 1 && dezena.isEmpty() && unidade.isEmpty())
        centena = QStringLiteral("cem");
    else if (h != 0)
        centena = QString::fromUtf8(kCentenas[h]);
    QString r = centena;
    if (!centena.isEmpty() && (!dezena.isEmpty() || !unidade.isEmpty())) r += QStringLiteral(" e ");
    r += dezena;
    if (!dezena.isEmpty() && !unidade.isEmpty()) r += QStringLiteral(" e ");
    r += unidade;
    return r;
}

}  // namespace

QString avisoForaDoIntervalo() {
    return QStringLiteral("O valor está fora do intervalo permitido.") +
           QStringLiteral("O número deve ser maior ou igual a zero e menor que 999.999,99.") +
           QStringLiteral(" Se não for corrigido o número não será escrito por extenso.");
}

QString textoPorExtenso(const Decimal& valor, bool* foraDoIntervalo) {
    if (foraDoIntervalo) *foraDoIntervalo = false;
    // Compared after rounding to the cent, so 999999,995 does not slip past as seven digits.
    const std::int64_t centavos = valor.rescaled(2).units();
    if (centavos > 99999999 || centavos < 0) {
        if (foraDoIntervalo) *foraDoIntervalo = true;
        return {};
    }
    // Zero returns empty text without setting the out-of-range flag.
    if (centavos == 0) return {};
    // "000000.00" with 1-based positions: [1..3] thousands, [4..6] units, [8..9] centavos.
    const QString s = QStringLiteral("%1.%2")
                          .arg(centavos / 100, 6, 10, QLatin1Char('0'))
                          .arg(centavos % 100, 2, 10, QLatin1Char('0'));
    // Positions are 1-based and inclusive: trecho(4,6) of "001234.56" is "234".
    auto trecho = [&](int de, int ate) { return s.mid(de - 1, ate - de + 1); };
    const QString a = grupo(trecho(1, 3));
    const QString b = grupo(trecho(4, 6));
    // The centavos are padded to three digits so `grupo` can read them: "56" becomes "056", which
    // gives "Cinquenta e Seis".
    const QString c = grupo(QStringLiteral("0") + trecho(8, 9));

    QString r = a;
    // For 1000,00 this gives "Um Mil Reais". For 1234,56 it gives "Um Mil, " and the units group
    // follows.
    if (!a.isEmpty()) r += trecho(4, 6) == QLatin1String("000") ? QStringLiteral(" Mil Reais") : QStringLiteral(" Mil, ");
    if (!b.isEmpty() &&
        (c.isEmpty() || (trecho(4, 5) == QLatin1String("00") && !a.isEmpty() && trecho(6, 6) != QLatin1String("0"))))
        r += QStringLiteral("  ");
    if (!a.isEmpty() || !b.isEmpty()) r += b;
    // "Real" in the singular is used only for exactly one real with no thousands. The units "000"
    // add no currency word here, since " Mil Reais" already carries it.
    if (a.isEmpty() && trecho(4, 6) == QLatin1String("001"))
        r += QStringLiteral(" Real");
    else if (trecho(4, 6) != QLatin1String("000"))
        r += QStringLiteral(" Reais");
    if (c.isEmpty()) return r + QStringLiteral(".");
    // With no reais, the centavos stand alone: 0,50 gives "Cinquenta Centavos.". Otherwise 1234,56
    // gives "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos.".
    r = a.isEmpty() && b.isEmpty() ? c : r + QStringLiteral(", e ") + c;
    return r + (trecho(8, 9) == QLatin1String("01") ? QStringLiteral(" Centavo.") : QStringLiteral(" Centavos."));
}

QString Valor_Por_Extenso(const Decimal& valor, QWidget* parent) {
    bool fora = false;
    const QString texto = textoPorExtenso(valor, &fora);
    // The warning is shown only for an out-of-range amount. Zero and out-of-range amounts both
    // return empty text.
    if (fora) ui::messages().info(parent, avisoForaDoIntervalo());
    return texto;
}

}  // namespace orvia::recebiveis
