#pragma once
// The due-date dialog the back-office screens open once per instalment: it proposes a due date, takes the
// instalment's value (and the bank slip of a duplicata) and tells the caller whether to go on.
#include "core/Decimal.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvia::ui {

// Today's day of the month, `parcela` months later (day cut to that month's end), moved off the weekend;
// then a day past the 28th in February or past the 30th elsewhere becomes the 28th / 30th.
QDate vencimentoProposto(const QDate& hoje, int parcela);

struct Vencimento {
    bool confirmado = false;
    bool cancelouTudo = false;  // the caller stops asking for the remaining instalments
    double valor = 0;
    Decimal valorExato;  // the same value as typed, exactly (amounts are stored from it)
    QDate data;
    QString boleto;
};

class TForm_Data : public QDialog {
    Q_OBJECT
public:
    TForm_Data(int parcela, double valor, bool comBoleto, QWidget* parent = nullptr);

    // Modal, one at a time; neither confirmed nor cancelled when it was already open.
    static Vencimento pedir(int parcela, double valor, bool comBoleto, QWidget* parent);

    const Vencimento& resultado() const { return resultado_; }

public slots:
    void Confirmar();
    void reject() override;  // "Cancelar ESC": asks first

private:
    Vencimento resultado_;
    QLineEdit* valor_ = nullptr;
    QLineEdit* boleto_ = nullptr;
    QLineEdit* data_ = nullptr;
    QCalendarWidget* calendario_ = nullptr;
};

}  // namespace orvia::ui
