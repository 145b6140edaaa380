#pragma once
// "Pesquisa de Clientes": finds clients by name, trade name, telephone, CPF/CNPJ or code, hands the picked client
// back to the screen that opened it, blocks a client (F5) and opens the client register (F6).
//
// An opener says who it is and reads the pick once the window has closed:
//
//     if (auto c = clients::pesquisarCliente(clients::Destino::Balcao, this, QStringLiteral("Erro ao ...")))
//         E_CPF->setText(c->cpfCnpj()), ...;
#include "clients/ClientSearch.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvia::clients {

class TForm_PCli : public QDialog {
    Q_OBJECT
public:
    // The name the screen host knows the search by.
    static QString nomeTela() { return QStringLiteral("TForm_PCli"); }

    // Reads through the shared data module's connection (opened here when it is not yet).
    explicit TForm_PCli(Destino destino, QWidget* parent = nullptr);
    ~TForm_PCli() override;

    Destino destino() const { return destino_; }
    // The client picked; set when the window closed on a pick.
    const std::optional<ClienteEscolhido>& escolhido() const { return escolhido_; }

    // How F6 makes the client register it opens; empty (the default) makes a TForm_Cliente.
    using FabricaCadastro = std::function<QDialog*(QWidget* parent)>;
    static void setFabricaCadastro(FabricaCadastro fabrica);

    // Commands (the keys and the grid call them).
    void mostrarCampo(ChavePesquisa chave);  // F1 .. F4
    void pesquisar(ChavePesquisa chave);     // Enter in a search field
    void escolher(bool duploClique);         // Enter or double click in the grid
    void Bloqueio();                         // F5
    void Cadastro();                         // F6: the client register, for users whose right A3 allows it
    void ordenarPorColuna(int coluna);       // click on a column title

    PesquisaClientes& pesquisa() { return *pesquisa_; }

    QLineEdit* campo(ChavePesquisa chave) const;
    QTableView* Grade() const { return grade_; }
    QLineEdit* DBE_CB_BLOQUEADO() const { return bloqueado_; }
    QLineEdit* DBE_CB_INATIVO() const { return inativo_; }
    QLineEdit* DBE_CR_SALDO() const { return saldo_; }
    QLineEdit* DBE_CR_ULTIMA_COMPRA() const { return ultimaCompra_; }
    QPushButton* SpSair() const { return sair_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Modelo;

    void esconderCampos();
    void atualizarStatus();
    int linhaAtual() const;

    Destino destino_;
    std::unique_ptr<PesquisaClientes> pesquisa_;
    std::optional<ClienteEscolhido> escolhido_;
    struct Campo {
        QLabel* rotulo = nullptr;
        QLineEdit* edit = nullptr;
    };
    Campo campos_[5];  // by ChavePesquisa
    QTableView* grade_ = nullptr;
    Modelo* modelo_ = nullptr;
    QLineEdit* bloqueado_ = nullptr;
    QLineEdit* inativo_ = nullptr;
    QLineEdit* saldo_ = nullptr;
    QLineEdit* ultimaCompra_ = nullptr;
    QPushButton* bloqueio_ = nullptr;
    QPushButton* cadastro_ = nullptr;
    QPushButton* sair_ = nullptr;
};

// Opens the search modally for an opener and returns the client picked; nothing when the window closed without a
// pick, when the search was already open, or when it could not open (then `textoErro` is shown when given).
std::optional<ClienteEscolhido> pesquisarCliente(Destino destino, QWidget* parent = nullptr,
                                                 const QString& textoErro = {});

}  // namespace orvia::clients
