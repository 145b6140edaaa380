#pragma once
// The counter's discount steps that work on the screen: the 2 % payment discount and the calculator
// "% Calcular Desconto/Acrescimo" for one item or the whole DAV, with the manager's release codes.
#include "counter/Descontos.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace orvia::counter {

class TFormBalcao_Orca;

// What the 2 % payment discount came to. Once given, the payment panel keeps only `pagamento` and the other
// payment's "%" button off.
struct DescontoPagamento {
    bool concedido = false;
    QString mensagem;   // the refusal shown, or empty
    QString pagamento;  // "Dinheiro" or "PIX"
};
// The "%" buttons beside "Dinheiro" (pix false) and "PIX" (pix true): asks "Confirma o desconto de 2% ?", discounts
// every line not yet discounted and re-prices the list.
DescontoPagamento descontoPagamento(TFormBalcao_Orca& tela, bool pix);

class TForm_CalculoDesconto : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_CalculoDesconto"); }

    TForm_CalculoDesconto(TFormBalcao_Orca& tela, CalculoDesconto modelo, int linhaAtual);

    // The calculator for the grid's current item (umItem) or for the whole DAV ("Desc/Acres %"), modal through the
    // screen host. The list is re-priced when it closes, whatever happened.
    static void abrir(TFormBalcao_Orca& tela, bool umItem);

    const CalculoDesconto& modelo() const { return modelo_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool tecla(QObject* origem, int key);
    void ler();
    void mostrar();
    void avisar(const QStringList& mensagens);
    void pedirCodigo();
    void calcular();
    void confirmar();
    void entrarValorFinal();
    std::optional<RegistroLiberacao> pesquisar(const QString& codigo);

    TFormBalcao_Orca& tela_;
    CalculoDesconto modelo_;
    int linhaAtual_;
    QLabel *lbPreco_, *lbResultado_, *lbValorFinal_;
    QLineEdit *ePreco_, *eValor_, *eResultado_, *eAD_, *ePerc_, *eValorFinal_;
};

}  // namespace orvia::counter
