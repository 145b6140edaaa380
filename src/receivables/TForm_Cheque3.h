#pragma once
// "Lançamento de Cheque": the post-dated cheques that pay the open invoice, one per instalment with its own
// deposit date ("Lançamentos"), and a client's cheques listed, corrected or written off ("Alteração").
#include "db/RecordSet.h"
#include "receivables/Entrada.h"
#include "receivables/Recebiveis.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orvia::db {
class Connection;
}
namespace orvia::notas {
class DestinoNota;
}
namespace orvia::services {
class Grade;
}

namespace orvia::recebiveis {

class TForm_Cheque3 : public QDialog {
    Q_OBJECT
public:
    TForm_Cheque3(db::Connection& conexao, notas::DestinoNota* nota, QWidget* parent = nullptr);

    // Once at a time, modal; "Erro ao tentar exibir o formulário!!" when it cannot be shown.
    static void abrir(notas::DestinoNota* nota, QWidget* parent);

    void Inserir();
    void Cancelar();
    void Salvar();
    void CalculaParcela();  // Enter in "Nº Parcelas:"
    void MostraBanco();     // Enter in "Nº Banco/ Cobrador"
    void MostraBancoAlteracao();
    void Pesquisar();       // Enter in "Pesq CPF/CNPJ:"
    void Altera();
    void Exclui();
    void PesquisaCliente();
    void PesquisaVendedor();
    // The navigation buttons over the cheque headers loaded at opening (and again after a save).
    void Navegar(int passo);  // -2 first, -1 previous, 1 next, 2 last
    const db::RecordSet& Cabecalhos() const { return cabecalhos_; }

    QLineEdit* campo(const QString& rotulo) const { return campos_.value(rotulo); }
    QComboBox* Estado() const { return estado_; }
    QComboBox* TipoCheque() const { return tipoCheque_; }
    QPushButton* botao(const QString& texto) const { return botoes_.value(texto); }
    QTabWidget* Paginas() const { return paginas_; }
    services::Grade* Grade() const { return grade_; }
    const db::RecordSet& Cheques() const { return rs_; }

    void definirPedirVencimento(PedirVencimento p) { pedirVencimento_ = std::move(p); }
    void definirAntesDoPasso(AntesDoPasso a) { antes_ = std::move(a); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* novoCampo(const QString& rotulo, QWidget* pai, int tamanho = 0);
    void habilita(bool entrando);
    bool confere(LancamentoCheque& l);
    void mostraCheque(int linha);
    void recarregar();
    void carregarCabecalhos();
    void mostraCabecalho();

    db::Connection& c_;
    notas::DestinoNota* nota_;
    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QPushButton*> botoes_;
    QComboBox* estado_ = nullptr;
    QComboBox* tipoCheque_ = nullptr;
    QTabWidget* paginas_ = nullptr;
    services::Grade* grade_ = nullptr;
    db::RecordSet rs_;
    db::RecordSet cabecalhos_;
    int cabecalho_ = -1;
    int codigo_ = 0;
    PedirVencimento pedirVencimento_;
    AntesDoPasso antes_;
};

}  // namespace orvia::recebiveis
