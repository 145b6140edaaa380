#pragma once
// An amount written out in Portuguese reais and centavos, as printed on a duplicata ("Um Mil, Duzentos e Trinta e
// Quatro Reais, e Cinquenta e Seis Centavos.").
#include "core/Decimal.h"

#include <QString>

class QWidget;

namespace orvia::recebiveis {

// The amount's words; empty for zero. `foraDoIntervalo` (when given) tells whether the value was refused for
// being negative or above 999999,99 (the words are empty then too).
QString textoPorExtenso(const Decimal& valor, bool* foraDoIntervalo = nullptr);

// The text of the out-of-range refusal.
QString avisoForaDoIntervalo();

// The shared function the duplicata print uses: the words, or the refusal shown as a message and an empty text.
QString Valor_Por_Extenso(const Decimal& valor, QWidget* parent = nullptr);

}  // namespace orvia::recebiveis
