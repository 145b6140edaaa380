#pragma once
// "Gerador de código de Barras EAN para Produtos ": collects the label list (EAN14.xlm) from a stock search, a typed
// code, store transfers, incoming invoices or a DAV, and prints it on a thermal label printer, a dot-matrix
// printer, a sheet, or as page labels.
#include "core/Settings.h"
#include "db/RecordSet.h"
#include "labels/LayoutsEtiqueta.h"
#include "labels/ListaEtiquetas.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace orvia::db {
class Connection;
}
namespace orvia::services {
class Grade;
}

namespace orvia::labels {

// The settings panel's access code: a value of the installation (no default; empty keeps the panel shut).
inline constexpr settings::Key kSenhaEtiqueta{settings::kChaveIni, false, "ETIQUETA", "SENHA", ""};

// Which of the product's codes a label carries.
enum class EscolhaCodigo { Loja, Fabrica, Ean };

class TForm_GeraCodigoEAN : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_GeraCodigoEAN"); }

    // arquivoLista: the label list file (EAN14.xlm in the program folder by default).
    explicit TForm_GeraCodigoEAN(db::Connection& conexao, QWidget* parent = nullptr,
                                 const QString& arquivoLista = ListaEtiquetas::arquivoPadrao());
    ~TForm_GeraCodigoEAN() override;

    // Opens the screen through the screen host (one at a time).
    static void abrir(db::Connection& conexao, QWidget* parent);

    // The DAV command "Gerar Codigo de Barras" hands its items here: one label per unit of quantity.
    // Rows carry CODBARRAS, DESCRICAO, COD_FABLICANTE, PRECO, QUANTIDADE (and CODIGO_EAN when known).
    void receberDav(const db::RecordSet& itens);

    // Commands.
    void Pesquisar();            // Enter in "Descrição da Pesquisa:"
    void EnviarSelecionado();    // "Enviar  selecionado"
    void EnviarTodos();          // "Enviar Todos"
    void EscolherPesquisa();     // double click on a search row
    void CopiarPesquisa();       // right click on a search row
    void BuscarCodigo();         // Enter in "Codigo"
    void EnviarDigitados();      // "Enviar  digitados"
    void Excluir();
    void LimparHistorico();      // "Limpar Histórico"
    void PesquisarTransferencias();
    void PesquisarPedido();      // Enter in "Pedido"
    void EscolherTransferencia();
    void PesquisarNotas();       // NF-e Entrada search
    void EscolherItemNota();     // double click on an invoice item
    void ImportaDav();
    void ImprimirTermica(ModeloEtiqueta modelo);
    void GerarTexto();           // "Gerar Código selecionado"
    void Ean14();                // "EAN14"
    void AbrirConfiguracao();    // "Configurar" → "Abrir"

    // The label printer settings: the current row's model, port, resolution and advance.
    ConfigEtiquetadora configAtual() const;
    QString portaAtual() const;

    ListaEtiquetas& lista() { return lista_; }
    db::RecordSet& pesquisa() { return pesquisa_; }
    db::RecordSet& transferencias() { return transf_; }
    db::RecordSet& notas() { return notas_; }
    db::RecordSet& itensNota() { return itensNota_; }
    db::RecordSet& configuracoes() { return config_; }

    QTabWidget* Abas() const { return abas_; }
    QComboBox* Criterio() const { return criterio_; }
    QLineEdit* E_Pesquisa() const { return ePesquisa_; }
    QRadioButton* CodigoLoja() const { return rbLoja_; }
    QRadioButton* CodigoFabrica() const { return rbFabrica_; }
    QRadioButton* CodigoEan() const { return rbEan_; }
    services::Grade* GradePesquisa() const { return gradePesquisa_; }
    services::Grade* GradeTransf() const { return gradeTransf_; }
    services::Grade* GradeLista() const { return gradeLista_; }
    services::Grade* GradeNotas() const { return gradeNotas_; }
    services::Grade* GradeItensNota() const { return gradeItens_; }
    QLineEdit* E_Codigo() const { return eCodigo_; }
    QLineEdit* E_Descricao() const { return eDescricao_; }
    QLineEdit* E_Fabrica() const { return eFabrica_; }
    QLineEdit* E_Preco() const { return ePreco_; }
    QLineEdit* E_Quant() const { return eQuant_; }
    QLineEdit* E_Pedido() const { return ePedido_; }
    QDateEdit* DataTransfI() const { return dataTI_; }
    QDateEdit* DataTransfF() const { return dataTF_; }
    QDateEdit* DataNotaI() const { return dataNI_; }
    QDateEdit* DataNotaF() const { return dataNF_; }
    QLabel* Quantidade() const { return lbQuantidade_; }
    QRadioButton* Colunas(int n) const;
    QCheckBox* JatoTinta() const { return cbJato_; }
    QWidget* PainelParametros() const { return painelParametros_; }
    QComboBox* Modelo() const { return cbModelo_; }
    QComboBox* Porta() const { return cbPorta_; }
    QComboBox* Dpi() const { return cbDpi_; }
    QLineEdit* E_Copias() const { return eCopias_; }
    QCheckBox* LimparMemoria() const { return cbLimpar_; }
    QLineEdit* E_Avanco() const { return eAvanco_; }
    QLineEdit* E_Temperatura() const { return eTemperatura_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    QWidget* montarSeleciona();
    QWidget* montarNotas();
    QWidget* montarMatriciais();
    QWidget* montarParametros();
    services::Grade* novaGradeLista(QWidget* pai);
    void abrirConfiguracoes();
    void posicionarModelo(const QString& modelo);
    void mostrarConfiguracao();
    void gravarConfiguracao(const QString& campo, const QString& valor);
    EscolhaCodigo escolha() const;
    // The label of a product row (search, stock look-up or transfer).
    RegistroEtiqueta registroDe(const db::RecordSet& rs, int linha, bool doisIguais = false,
                                bool eanUsaCodBarras = false) const;
    // Asks how many labels (default `padrao`); nullopt when cancelled or not a whole number (told).
    std::optional<int> perguntarQuantidade(const QString& padrao);
    bool adicionar(const QList<RegistroEtiqueta>& novos);
    void atualizarQuantidade();
    // Looks a code up with the stock look-up; the row lands in estoque_.
    bool buscarEstoque(const QString& codigo);

    db::Connection& conexao_;
    ListaEtiquetas lista_;
    db::RecordSet pesquisa_, transf_, notas_, itensNota_, config_, estoque_;
    // The last stock search's parameters ("Fornecedor" runs it again).
    QString ultimoParam_, ultimoParam2_;
    int ultimoParam3_ = 0;
    bool temUltima_ = false;
    QString modeloIni_;
    bool carregandoConfig_ = false;

    QTabWidget* abas_ = nullptr;
    QComboBox* criterio_ = nullptr;
    QLineEdit *ePesquisa_ = nullptr, *eCodigo_ = nullptr, *eDescricao_ = nullptr, *eFabrica_ = nullptr,
              *ePreco_ = nullptr, *eQuant_ = nullptr, *ePedido_ = nullptr;
    QRadioButton *rbLoja_ = nullptr, *rbFabrica_ = nullptr, *rbEan_ = nullptr;
    QRadioButton* rbColunas_[3] = {nullptr, nullptr, nullptr};
    QCheckBox *cbJato_ = nullptr, *cbLimpar_ = nullptr;
    services::Grade *gradePesquisa_ = nullptr, *gradeTransf_ = nullptr, *gradeLista_ = nullptr,
                    *gradeLista2_ = nullptr, *gradeNotas_ = nullptr, *gradeItens_ = nullptr;
    QDateEdit *dataTI_ = nullptr, *dataTF_ = nullptr, *dataNI_ = nullptr, *dataNF_ = nullptr;
    QLabel *lbQuantidade_ = nullptr, *lbQuantidade2_ = nullptr;
    QWidget* painelParametros_ = nullptr;
    QComboBox *cbModelo_ = nullptr, *cbPorta_ = nullptr, *cbDpi_ = nullptr;
    QLineEdit *eCopias_ = nullptr, *eAvanco_ = nullptr, *eTemperatura_ = nullptr;
    QList<QLineEdit*> margens_;
};

}  // namespace orvia::labels
