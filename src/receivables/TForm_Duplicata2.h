#pragma once
// "Lançamento e atualização de Duplicata/Carne": enters a duplicata for the open invoice and splits it into dated
// instalments ("Lançamento"), finds, corrects and writes off instalments ("Atualiza/Exclui Parcelas"), prints the
// duplicata and the carnê ("Gera Carnê/Parcelas"). Opened from the invoice screen only.
#include "db/RecordSet.h"
#include "print/PageReport.h"
#include "receivables/Entrada.h"
#include "receivables/Recebiveis.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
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

class TForm_Duplicata2 : public QDialog {
    Q_OBJECT
public:
    // `nota` is the open invoice screen (nullptr: nothing is taken from or recorded on an invoice).
    TForm_Duplicata2(db::Connection& conexao, notas::DestinoNota* nota, QWidget* parent = nullptr);
    ~TForm_Duplicata2() override;

    // Once at a time, modal; "Erro ao tentar exibir o formulário Duplicata!!" when it cannot be shown.
    static void abrir(notas::DestinoNota* nota, QWidget* parent);
    // The one open screen, or nullptr (the account-type and bank searches hand their pick to it).
    static TForm_Duplicata2* aberta();

    // Commands.
    void Inserir();
    void Cancelar();
    void Salvar();
    void CalculaParcela();   // Enter in "Nº Parcelas:"
    void MostraBanco();      // Enter in "Nº Banco/ Cobrador"
    void MostraBancoParcela();  // Enter in the instalment's "Nº Banco/Cobrador"
    void Pesquisar(FiltroDuplicata filtro);
    void ConfereCpfParcela();   // Enter in the instalment's "CPF/CNPJ:"
    void Alterar();
    void Exclui();
    void ImprimeDuplicata();
    void ImprimeCarne();
    void PesquisaPlano();
    void PesquisaBanco();
    void PesquisaVendedor();
    void PesquisaCliente();

    // What the account-type and bank searches hand over.
    void recebePlano(const QString& codigo, const QString& descricao);
    void recebeBanco(const QString& codigo);

    // Fields by label, for the tests and the searches.
    QLineEdit* campo(const QString& rotulo) const { return campos_.value(rotulo); }
    QComboBox* Tipo() const { return tipo_; }
    QComboBox* TipoParcela() const { return tipoParcela_; }
    QPushButton* botao(const QString& texto) const { return botoes_.value(texto); }
    QTabWidget* Paginas() const { return paginas_; }
    services::Grade* Grade() const { return grade_; }
    services::Grade* GradeCarne() const { return gradeCarne_; }
    QLabel* NomeBanco() const { return nomeBanco_; }
    const db::RecordSet& Parcelas() const { return rs_; }

    // Tests: the due-date dialog, the save's failure hook, where reports go.
    void definirPedirVencimento(PedirVencimento p) { pedirVencimento_ = std::move(p); }
    void definirAntesDoPasso(AntesDoPasso a) { antes_ = std::move(a); }
    void definirSaida(print::Output saida, const QString& pdf = {}) { saida_ = saida, pdf_ = pdf; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* novoCampo(const QString& rotulo, QWidget* pai, int tamanho = 0);
    void habilita(bool entrando);
    bool confere(LancamentoDuplicata& l);
    void mostraParcela(int linha);
    void recarregar();
    int chaveAtual() const;

    db::Connection& c_;
    notas::DestinoNota* nota_;
    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QPushButton*> botoes_;
    QComboBox* tipo_ = nullptr;
    QComboBox* tipoParcela_ = nullptr;
    QTabWidget* paginas_ = nullptr;
    QLabel* nomeBanco_ = nullptr;
    QLabel* nomeBancoParcela_ = nullptr;
    services::Grade* grade_ = nullptr;
    services::Grade* gradeCarne_ = nullptr;
    db::RecordSet rs_;
    int codigo_ = 0;
    PedirVencimento pedirVencimento_;
    AntesDoPasso antes_;
    print::Output saida_ = print::Output::Preview;
    QString pdf_;
};

}  // namespace orvia::recebiveis
