#pragma once
// The panel "Informações para Laudo": the end customer's data of a technical report, shown on the counter screen
// by the technical-report button and kept until a report is saved or the screen closes.
#include "counter/Garantia.h"

#include <QGroupBox>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvia::counter {

class PainelLaudo : public QGroupBox {
    Q_OBJECT
public:
    static QString nome() { return QStringLiteral("PainelLaudo"); }

    // `confirmar` runs on "Confirma Laudo".
    explicit PainelLaudo(std::function<void()> confirmar, QWidget* parent = nullptr);

    // The screen's panel, created (hidden, at the bottom of its layout) the first time it is asked for.
    static PainelLaudo* de(TFormBalcao_Orca& tela, std::function<void()> confirmar);
    static PainelLaudo* existente(const TFormBalcao_Orca& tela);

    DadosLaudo dados() const;
    void limpar();
    // The field named as in the panel's table (E_L_NOME ...) or Memo_OBS.
    QWidget* campo(const QString& nome) const;
    void focar(const QString& nome);

    QPushButton* BotaoConfirma() const { return confirma_; }
    QPushButton* BotaoFechar() const { return fechar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* linha(const QString& nome, int largura);

    QList<QWidget*> ordem_;  // the order Enter moves through
    QLineEdit *cnpj_, *nome_, *telefone_, *lojaVendeu_, *vendedorVendeu_, *dataGarantia_, *dataFabricacao_, *email_,
        *lote_, *numFabrica_;
    QPlainTextEdit* obs_;
    QPushButton *confirma_, *fechar_;
};

}  // namespace orvia::counter
