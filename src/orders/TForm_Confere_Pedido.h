#pragma once
// "Conferência de Pedido": a checker confirms item by item that the goods picked for an order match it, then
// identifies himself and the order is marked as checked. "Confirma Produto" (TForm_Confirma_Conf) confirms one item.
#include "orders/ListaPedidos.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace orvia::orders {

class TForm_Confirma_Conf : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Confirma_Conf"); }
    // Works on the checking list's current row; with the reader option the code typed chooses the row.
    TForm_Confirma_Conf(db::RecordSet& lista, bool leitor, QWidget* parent = nullptr);

    bool esc() const { return esc_; }  // the checker pressed Esc: the checking loop ends
    QLineEdit* E_Codigo() const { return codigo_; }
    QLineEdit* E_Descricao() const { return descricao_; }
    QLineEdit* E_Qtde() const { return qtde_; }

    void EnterCodigo();
    void EnterQtde();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool localizar();
    void testar();

    db::RecordSet& lista_;
    bool leitor_;
    bool esc_ = false;
    QLineEdit *codigo_, *descricao_, *qtde_;
};

class TForm_Confere_Pedido : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Confere_Pedido"); }
    explicit TForm_Confere_Pedido(QWidget* parent = nullptr);
    ~TForm_Confere_Pedido() override;
    static int abrir(QWidget* parent);

    // Commands.
    void Carregar();            // Enter in "Nº Pedido"
    void Conferir();            // double click on the checking grid
    void Confirma();
    void ConfereAutomatico();
    void ListarAguardando();    // "F1-" / F1
    void ListarConferidos();    // "F2-" / F2
    void EscolherAguardando(int linha);  // double click on an awaiting order
    void ItensConferidos(int linha);     // double click on a checked order
    void AbrirImpressao();      // the button beside "Nº Pedido"

    // Tests make a step of the save fail.
    static void definirAntesDoPasso(std::function<void(const QString&)> antes);

    db::RecordSet& lista() { return lista_; }
    db::RecordSet& itensConferidos() { return itensConferidos_; }
    ListaPedidos& aguardando() { return aguardando_; }
    ListaPedidos& conferidos() { return conferidos_; }
    QLineEdit* E_Pedido() const { return ePedido_; }
    QLineEdit* E_USUARIO_Conf() const { return eConferente_; }
    QCheckBox* CheckLeitor() const { return leitor_; }
    QTabWidget* Abas() const { return abas_; }
    QTableView* Grade() const { return grade_; }
    QDateEdit* DataInicialAguardando() const { return dataI1_; }
    QDateEdit* DataInicialConferidos() const { return dataI2_; }
    QLabel* Vendedor() const { return vendedor_; }
    QString arquivo() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    void esvaziarLista();
    void salvarLista();
    bool abrirConfirmacao();

    db::RecordSet lista_;
    db::RecordSet itensConferidos_;
    ListaPedidos aguardando_, conferidos_;
    QTabWidget* abas_;
    QLineEdit *ePedido_, *eConferente_;
    QLabel *numero_, *vendedor_, *vendedorConferidos_;
    QCheckBox* leitor_;
    QTableView* grade_;
    QDateEdit *dataI1_, *dataF1_, *dataI2_, *dataF2_;
};

}  // namespace orvia::orders
