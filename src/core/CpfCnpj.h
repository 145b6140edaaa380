#pragma once
// Tax numbers: CPF (11 digits, a person) and CNPJ (14 characters, a firm).
#include <QString>

namespace orvia {

// The digit characters 0-9 of the text, in order.
QString apenasDigitos(const QString& text);

// The key a CPF/CNPJ is compared by: its letters A-Z and digits 0-9, in order, letters in upper case; every
// other character (punctuation, blanks, accented letters) is dropped. "452.817.390-50" and "45281739050" have
// one key, and so have "12.abc.345/01de-35" and "12ABC34501DE35". The database keeps the same key of every
// client in CLIENTES.CPF_CNPJ_CHAVE, by the same rule (function CHAVE_CPF_CNPJ).
QString chaveCpfCnpj(const QString& text);

// True when the text holds a CPF or CNPJ with correct check digits. Punctuation and blanks are ignored, and
// sequences of one repeated digit pass ("111.111.111-11"). A text with letters is read as an alphanumeric CNPJ:
// twelve characters 0-9/A-Z (lower case taken as upper case) followed by two numeric check digits.
bool Valida_CPF_CNPJ(const QString& text);

}  // namespace orvia
