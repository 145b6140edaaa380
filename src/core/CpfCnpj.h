#pragma once
// Tax numbers: CPF (11 digits, a person) and CNPJ (14 characters, a firm).
#include <QString>

namespace orvia {

// The digit characters 0-9 of the text, in order.
QString apenasDigitos(const QString& text);

// True when the text holds a CPF or CNPJ with correct check digits. Punctuation and blanks are ignored, and
// sequences of one repeated digit pass ("111.111.111-11"). A text with letters is read as an alphanumeric CNPJ:
// twelve characters 0-9/A-Z (lower case taken as upper case) followed by two numeric check digits.
bool Valida_CPF_CNPJ(const QString& text);

}  // namespace orvia
