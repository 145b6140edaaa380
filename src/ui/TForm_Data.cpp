/*
 * Asks for one instalment's value, an optional bank slip and a due date. The constructor proposes
 * the date from clock::today() through vencimentoProposto. pedir runs the dialog through
 * ScreenHost and copies resultado_ in the after-close hook, while the dialog still exists.
 * Confirmar checks the value, then the date, before it fills the result and accepts; reject asks
 * first. When the screen is already open, pedir returns a default Vencimento that is neither
 * confirmed nor cancelled.
 */
#include "TForm_Data.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "ui/CalculadoraMesa.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvia::ui {

QDate vencimentoProposto(const QDate& hoje, int parcela) {
    // addMonths carries the year and cuts the day to the end of a shorter month.
    QDate d = hoje.addMonths(parcela);
    // Example: from the 31st of January, parcela 1 gives the last day of February. If that day is
    // a Saturday, it moves two days forward into March.
    if (d.dayOfWeek() == Qt::Saturday)
        d = d.addDays(2);
    else if (d.dayOfWeek() == Qt::Sunday)
        d = d.addDays(1);
    // Receivables are never due on the last days of a month, even when that puts one back on a weekend.
    const int limite = d.month() == 2 ? 28 : 30;
    // Example: a 31st that falls on a weekday becomes the 30th, and 29 February becomes the 28th.
    // This cut runs after the weekend move.
    if (d.day() > limite) d.setDate(d.year(), d.month(), limite);
    return d;
}

namespace {

QPushButton* botao(const QString& texto, const QString& nome, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    // Enter in a field must never press a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

TForm_Data::TForm_Data(int parcela, double valor, bool comBoleto, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm_Data"));
    setWindowTitle(QStringLiteral("Data de Vencimento "));

    auto* numero = new QLabel(QString::number(parcela), this);
    numero->setObjectName(QStringLiteral("L_Parcela"));

    valor_ = new QLineEdit(fmt::formatMoney(valor), this);
    valor_->setObjectName(QStringLiteral("E_Valor"));
    // Each user edit passes through fmt::amountKeyText. Only a changed result is written back,
    // with the cursor put back because setText moves it to the end.
    connect(valor_, &QLineEdit::textEdited, valor_, [this](const QString& texto) {
        const QString trocado = fmt::amountKeyText(texto);
        if (trocado == texto) return;
        const int pos = valor_->cursorPosition();
        valor_->setText(trocado);
        valor_->setCursorPosition(pos);
    });

    auto* rotuloBoleto = new QLabel(QStringLiteral("Boleto"), this);
    boleto_ = new QLineEdit(this);
    boleto_->setObjectName(QStringLiteral("E_Boleto"));
    rotuloBoleto->setVisible(comBoleto);
    boleto_->setVisible(comBoleto);

    // A single proposal seeds both the masked text field and the calendar's selected day.
    const QDate proposta = vencimentoProposto(clock::today(), parcela);
    data_ = new QLineEdit(this);
    data_->setObjectName(QStringLiteral("E_Data"));
    // The mask takes eight digits around fixed slashes and shows blanks as underscores. Only
    // parseDate in Confirmar decides whether the text is a real date.
    data_->setInputMask(QStringLiteral("99/99/9999;_"));
    data_->setText(fmt::formatDate(proposta));

    calendario_ = new QCalendarWidget(this);
    calendario_->setObjectName(QStringLiteral("Calendario"));
    calendario_->setSelectedDate(proposta);
    // Double click (or Enter) on a day takes it.
    connect(calendario_, &QCalendarWidget::activated, this,
            [this](const QDate& dia) { data_->setText(fmt::formatDate(dia)); });

    auto* confirmar = botao(QStringLiteral("Confirmar F1"), QStringLiteral("SpConfirmar"), this);
    auto* cancelar = botao(QStringLiteral("Cancelar ESC"), QStringLiteral("SpCancelar"), this);
    auto* calculadora = botao(QStringLiteral("Calculadora"), QStringLiteral("SpCalculadora"), this);
    // With NoFocus, clicking Calculadora does not take focus away from the field being edited.
    calculadora->setFocusPolicy(Qt::NoFocus);
    connect(confirmar, &QPushButton::clicked, this, &TForm_Data::Confirmar);
    connect(cancelar, &QPushButton::clicked, this, &TForm_Data::reject);
    connect(calculadora, &QPushButton::clicked, this, [this] { CalculadoraMesa::abrir(this); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // WindowShortcut lets F1 confirm from any widget in this dialog.
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TForm_Data::Confirmar);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Parcela Nº:"), this), 0, 0);
    campos->addWidget(numero, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Valor Parcela($)"), this), 1, 0);
    campos->addWidget(valor_, 1, 1);
    campos->addWidget(calculadora, 1, 2);
    campos->addWidget(rotuloBoleto, 2, 0);
    campos->addWidget(boleto_, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("Vencimento"), this), 3, 0);
    campos->addWidget(data_, 3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(calendario_);
    layout->addLayout(botoes);

    // Focus starts on the calendar, so the arrow keys pick a day and Enter copies it into the date
    // field.
    calendario_->setFocus();
}

Vencimento TForm_Data::pedir(int parcela, double valor, bool comBoleto, QWidget* parent) {
    Vencimento resultado;
    ScreenHost::instance().open(
        QStringLiteral("TForm_Data"), [&] { return new TForm_Data(parcela, valor, comBoleto, parent); }, {},
        [&](QDialog* d) { resultado = static_cast<TForm_Data*>(d)->resultado(); });
    return resultado;
}

void TForm_Data::Confirmar() {
    QString texto = valor_->text().trimmed();
    // "1.234,56" as well as "1234,56": dots before a comma only group thousands.
    if (texto.contains(QLatin1Char(','))) texto.remove(QLatin1Char('.'));
    // The value is checked before the date. The first failure shows its message, focuses its field
    // and leaves the dialog open with the text kept.
    const auto valor = fmt::parseAmount(texto);
    if (!valor) {
        messages().info(this, QStringLiteral("Entre com o valor da parcela!!"));
        valor_->setFocus();
        return;
    }
    const auto data = fmt::parseDate(data_->text());
    if (!data) {
        messages().info(this, QStringLiteral("Data de vencimento inválida!"));
        data_->setFocus();
        return;
    }
    resultado_.confirmado = true;
    resultado_.cancelouTudo = false;
    resultado_.valor = *valor;
    // valorExato is parsed from the same cleaned text. If parseDecimal fails where parseAmount
    // succeeded, it is left as a default Decimal.
    resultado_.valorExato = fmt::parseDecimal(texto).value_or(Decimal());
    resultado_.data = *data;
    // isVisibleTo(this) reflects comBoleto even before the dialog itself is shown, so a slip is
    // kept only when the field was offered.
    resultado_.boleto = boleto_->isVisibleTo(this) ? boleto_->text().trimmed() : QString();
    accept();
}

void TForm_Data::reject() {
    // Esc, the Cancelar button and closing the window all come here. Answering Não keeps the
    // dialog and its fields. Sim clears any earlier result and sets cancelouTudo.
    if (!messages().question(this, QStringLiteral("Deseja Cancelar?..."))) return;
    resultado_ = Vencimento{};
    resultado_.cancelouTudo = true;
    QDialog::reject();
}

}  // namespace orvia::ui
