#pragma once
// What the two receivable screens share when reading their fields: amounts with the decimal comma (dots before a
// comma only group thousands), whole numbers, dates, and the message that names a field that does not hold one.
#include "core/Decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace orvia::recebiveis {

std::optional<Decimal> lerValor(const QString& texto);
std::optional<int> lerInteiro(const QString& texto);
// "dd/MM/yyyy", or "dd/MM/yy" read in this century.
std::optional<QDate> lerData(const QString& texto);

// "Valor inválido em "Nº Parcelas:"." and the like.
QString valorInvalido(const QString& rotulo);
QString dataInvalida(const QString& rotulo);

// Shows `texto`, puts the focus on `campo` and returns false: the screens' one way of refusing a field.
bool recusa(QWidget* tela, QLineEdit* campo, const QString& texto);

// The due-date dialog as the receivable screens use it (tests replace it): instalment i of the entry, the value
// it proposes, and whether it asks for a bank slip.
struct RespostaVencimento {
    bool confirmado = false;
    bool cancelouTudo = false;
    Decimal valor;
    QDate data;
    QString boleto;
};
using PedirVencimento = std::function<RespostaVencimento(QWidget* tela, int parcela, const Decimal& valor,
                                                         bool comBoleto)>;
// The real dialog (TForm_Data).
RespostaVencimento pedirVencimentoTForm_Data(QWidget* tela, int parcela, const Decimal& valor, bool comBoleto);

}  // namespace orvia::recebiveis
