#pragma once
// The serial numbers of one item sold under warranty, typed for the warranty invoice. The dialog cannot be closed
// before "Confirma F1" has been pressed once.
#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvia::counter {

class TForm_SerieGarantia : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Serie_Danfos"); }

    TForm_SerieGarantia(const QString& codigo, const QString& descricao, const QString& serieAtual,
                        QWidget* parent = nullptr);

    // "0" until "Confirma F1" is pressed, then "1".
    QString flag() const { return flag_; }
    // The numbers confirmed (trimmed, at most 2000 characters); empty unless the dialog was accepted.
    QString serie() const { return serie_; }

    void Confirma();

    QPlainTextEdit* E_Serie() const { return serieEdit_; }
    QPushButton* BotaoConfirma() const { return confirma_; }

    // Opens the dialog modally for an item (unless one is open) and returns the numbers confirmed, or nothing.
    static std::optional<QString> pedir(const QString& codigo, const QString& descricao, const QString& serieAtual,
                                        QWidget* parent = nullptr);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString flag_ = QStringLiteral("0");
    QString serie_;
    QPlainTextEdit* serieEdit_;
    QPushButton* confirma_;
};

}  // namespace orvia::counter
