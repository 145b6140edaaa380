#pragma once
// The client register "Clientes": creates, edits, blocks and deletes the store's clients.
#include "clients/ClientRegisterData.h"
#include "db/RecordSet.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace orvia::db {
class RecordSetModel;
}

namespace orvia::clients {

class TForm_Cliente : public QDialog {
    Q_OBJECT
public:
    // Name under which the screen host keeps the open register.
    static QString nomeTela() { return QStringLiteral("TForm_Cliente"); }

    explicit TForm_Cliente(QWidget* parent = nullptr);
    ~TForm_Cliente() override;

    // Opens the register modally unless it is already open (then nothing happens and -1 comes back).
    // Callers check the user's right first; `textoErro` is what they show when it cannot be opened.
    // The register hands nothing back.
    static int abrir(const QString& textoErro = {});
    // The register open at this moment, or nullptr.
    static TForm_Cliente* aberto();

    // What a client search leaves here: the client's CPF/CNPJ in "Pesq Clientes ", which the user
    // loads with Enter.
    void receberCliente(const QString& cpfCnpj);

    // How the photo button picks a file (tests answer without a dialog); empty = the file dialog.
    static void definirEscolhaDeFoto(std::function<QString(QWidget*)> escolher);

    // Commands, as the buttons and keys run them.
    void Inserir();
    void Alterar();
    void Salvar();
    void Cancelar();
    void Excluir();
    void Bloqueio();
    void Inativo();
    void Desbloqueio();
    void Ativo();

    // Button modes: Habilita = browsing a record, Desabilita = editing one.
    void Habilita();
    void Desabilita();

    const db::RecordSet& CDS_Cliente() const { return cds_; }
    // The data-bound field of a column ("DBE_" + column), for tests and callers.
    QWidget* campo(const QString& coluna) const { return campos_.value(coluna); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Tipo { Texto, Inteiro, Valor, Data, DataCurta, Memo, Lista };
    struct Campo {
        QString coluna;
        QWidget* widget = nullptr;
        Tipo tipo = Tipo::Texto;
        int limite = 0;  // characters that may be typed; loaded values may be longer
        bool somenteLeitura = false;
    };

    void montarCadastro(QWidget* pagina);
    void montarHistorico(QWidget* pagina);
    void montarComplementares(QWidget* pagina);
    void montarReferencias(QWidget* pagina);
    void montarPesquisa(QWidget* pagina);
    QWidget* criarCampo(const QString& coluna, Tipo tipo, int limite, bool maiusculas = false,
                        const QString& mascara = {}, const QStringList& itens = {});
    void sequencia(const QStringList& colunas);
    void seguir(const QString& de, const QString& para);
    void focar(const QString& coluna);
    // The field's name as the screen labels it, for messages.
    QString rotulo(const QString& coluna) const;

    void mostrarRegistro();
    void mostrarStatus();
    QWidget* coletar();  // the field whose text is not a value of its column, or nullptr
    void aoDigitar();
    void marcarEdicao(bool editando);
    bool temRegistro() const;

    void enterNoCampo(QWidget* w);
    void enterCpfCnpj();
    void pesquisarCliente();
    void abrirPesquisaClientes();
    void escolherFoto();
    void pesquisarTexto();
    void navegar(void (db::RecordSet::*mover)());
    bool comandoDeStatusPermitido() const;
    void alterarStatus(const QList<std::pair<QString, QString>>& flags, const QStringList& datas);

    CadastroClientes cadastro_;
    db::RecordSet cds_;
    db::RecordSet pesquisa_;
    db::RecordSetModel* modeloPesquisa_ = nullptr;

    QList<Campo> lista_;
    QHash<QString, QWidget*> campos_;
    QHash<QWidget*, QString> colunaDe_;
    QHash<QString, QString> proximo_;
    QHash<QWidget*, QWidget*> donoDe_;  // a combo's inner line edit -> the combo
    bool carregando_ = false;

    QTabWidget* abas_ = nullptr;
    QLineEdit* pesqCliente_ = nullptr;
    QLineEdit* pesqTexto_ = nullptr;
    QTableView* gradePesquisa_ = nullptr;
    QLabel* foto_ = nullptr;
    QRadioButton* fisica_ = nullptr;
    QRadioButton* juridica_ = nullptr;
    QButtonGroup* pessoa_ = nullptr;
    QFrame* status_ = nullptr;
    QPushButton* inserir_ = nullptr;
    QPushButton* alterar_ = nullptr;
    QPushButton* salvar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* excluir_ = nullptr;
    QList<QPushButton*> navegacao_;
    QPushButton* sair_ = nullptr;
};

}  // namespace orvia::clients
