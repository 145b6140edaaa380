/*
 * Field readers for the receivable screens: each parser trims its text and returns an empty
 * optional when it cannot read it, recusa turns a refusal into a message plus focus, and
 * pedirVencimentoTForm_Data copies the due-date dialog's answer into RespostaVencimento.
 */
#include "receivables/Entrada.h"

#include "core/Formats.h"
#include "ui/Messages.h"
#include "ui/TForm_Data.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace orvia::recebiveis {

std::optional<Decimal> lerValor(const QString& texto) {
    QString t = texto.trimmed();
    // Dots are dropped only when a comma is present, so "1.234,56" becomes "1234,56"; without a
    // comma the text goes to parseDecimal unchanged.
    if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.'));
    return fmt::parseDecimal(t);
}

std::optional<int> lerInteiro(const QString& texto) {
    // At most nine digits, so toInt cannot overflow: "1234567890" is refused rather than misread.
    static const QRegularExpression inteiro(QStringLiteral("^-?\\d{1,9}$"));
    const QString t = texto.trimmed();
    if (!inteiro.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

std::optional<QDate> lerData(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() == 8) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        // Qt reads a two-digit year as 19yy, so adding 100 years moves it into 20yy: "05/03/24"
        // becomes 2024-03-05.
        if (d.isValid()) return d.addYears(100);
        return std::nullopt;
    }
    return fmt::parseDate(t);
}

QString valorInvalido(const QString& rotulo) {
    return QStringLiteral("Valor inválido em \"%1\".").arg(rotulo);
}

QString dataInvalida(const QString& rotulo) { return QStringLiteral("Data inválida em \"%1\".").arg(rotulo); }

bool recusa(QWidget* tela, QLineEdit* campo, const QString& texto) {
    ui::messages().info(tela, texto);
    if (campo) {
        campo->setFocus();
        campo->selectAll();
    }
    return false;
}

RespostaVencimento pedirVencimentoTForm_Data(QWidget* tela, int parcela, const Decimal& valor, bool comBoleto) {
    const ui::Vencimento v = ui::TForm_Data::pedir(parcela, valor.toDouble(), comBoleto, tela);
    RespostaVencimento r;
    r.confirmado = v.confirmado;
    r.cancelouTudo = v.cancelouTudo;
    r.valor = v.valorExato;
    r.data = v.data;
    r.boleto = v.boleto;
    return r;
}

}  // namespace orvia::recebiveis
