#pragma once
// "Notas de Saida": the store's outgoing invoices on pre-printed forms. Header with the recipient, product and
// service lines with their taxes, carrier, totals, instalments and the printed/cancelled/billed boxes, and the
// list of the notes registered. Every save goes through the invoice record (NotasSaida), one transaction each.
#include "invoices/ReceptorNota.h"
#include "invoices/saida/ImportacaoNota.h"
#include "invoices/saida/NotasSaida.h"
#include "ui/Session.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class QFrame;

namespace orvia::notas {

class TForm_Notafiscal6 : public QDialog, public DestinoNota, public ReceptorCfop, public ReceptorTransportadora {
    Q_OBJECT
public:
    TForm_Notafiscal6(db::Connection& conexao, const ui::Session& sessao, QWidget* parent = nullptr);
    ~TForm_Notafiscal6() override;

    // Opens the screen once at a time from the main window ("Erro ao tentar exibir o formulário de Notas
    // Fiscais!!" when it cannot be made).
    static void abrir(QWidget* parent);

    // What the screen opens; the screens of the other subsystems register here as they land.
    struct Aberturas {
        std::function<void(TForm_Notafiscal6*)> cfops;            // the CFOP list
        std::function<void(TForm_Notafiscal6*)> transportadoras;  // the carrier search
        std::function<void(TForm_Notafiscal6*)> pesquisaClientes;
        std::function<void(TForm_Notafiscal6*)> pesquisaEstoque;
        std::function<void(TForm_Notafiscal6*)> importaPedido;
        std::function<void(TForm_Notafiscal6*)> importaGarantia;
        std::function<void(TForm_Notafiscal6*)> duplicatas;
        std::function<void(TForm_Notafiscal6*)> cheques;
    };
    static Aberturas& aberturas();

    // Picks handed back by the CFOP list and the carrier search. Refused (Recusa) when the header is neither
    // being inserted nor edited.
    void Recebe_CFOP(const QString& CF_CODIGO_TRIB, const QString& CF_DESCRICAO) override;
    void Recebe_Transportadora(const TransportadorEscolhido& t) override;

    // Header commands.
    void Inserir();
    void Alterar();
    void Cancelar();
    void Salvar();
    void Excluir();
    void Justificar();
    void ConfirmaJustificativa();
    // Enter in "CPF/CNPJ:", in "Nº Nota:", in "CFOP", in "Pesq Nº Nota:".
    void BuscarDestinatario(bool validar = true);
    void ChecarNumero();
    void BuscarCfop();
    void PesquisarNumero();
    // Item commands.
    void InserirItem();
    void AlterarItem();
    void CancelarItem();
    void SalvarItem();
    void ExcluirItem();
    void BuscarProduto(bool porFabricante);
    void BaseIcmsEnter();
    // Service commands ("Serviços" page) and whether that page is offered as a tab (F5/F6 only then).
    void InserirServico();
    void AlterarServico();
    void CancelarServico();
    void SalvarServico();
    void ExcluirServico();
    void ValorServicoEnter();
    void oferecerServicos(bool oferecer);
    // "Consulta NCM": the approximate-tax rows of an NCM or of a description.
    void ConsultarNcm();
    void ConsultarNcmDescricao();
    // Status boxes: clicking one of a saved note ticks it; the "Desbloqueio" buttons lift it.
    void MarcarCaixa(const QString& coluna);
    void Desbloquear(const QString& coluna);
    void Renumerar();
    // Receivables page.
    void ParcelaEnter();
    void DiasEnter();
    void ConfirmaParcela();
    void ExcluirParcela();
    void EscolherPrazo(int escolha);
    void Duplicatas();
    void Cheques();
    // "Imprime Notafiscal" (page "Imprime Nota"): the note shown on the chosen form model, through the preview.
    void ImprimeNotafiscal();
    // List page.
    void PesquisarLista(bool porCnpj);
    void ListarTodas();
    void PesquisarDatas();

    // DestinoNota.
    QString cpfCnpjNota() const override;
    bool importarOrcamento(const QString& numeroOrcamento, const QList<LinhaImportada>& linhas,
                           const QList<ParcelaImportada>& parcelas) override;
    bool importarGarantia(const QList<LinhaImportada>& linhas) override;
    std::optional<DadosPagamentoNota> dadosPagamento() const override;
    void registrarPagamento(int parcelas, const QString& pago, const QString& tipoPagamento) override;

    // Fields by column name (header N_..., TR_..., P_..., item I_..., service S_...), for tests and the hooks.
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    QCheckBox* caixa(const QString& coluna) const { return caixas_.value(coluna); }
    QPushButton* botao(const QString& nome) const;
    QTabWidget* Paginas() const { return paginas_; }
    QTabWidget* PaginasNota() const { return paginasNota_; }
    QWidget* PaginaServicos() const { return paginaServicos_; }
    QWidget* PaginaDadosAdicionais() const { return paginaDados_; }
    QFrame* PainelJustificativa() const { return painelJustificativa_; }
    QPlainTextEdit* Justificativa() const { return justificativa_; }
    QComboBox* UfVeiculo() const { return ufVeiculo_; }
    QComboBox* UfTransportadora() const { return ufTransportadora_; }
    QLineEdit* NumParcelas() const { return nParcela_; }
    QLineEdit* Dias() const { return dias_; }
    QLineEdit* ValorParcela() const { return valorParcela_; }
    QLineEdit* PesqNumero() const { return pesqNumero_; }
    QTableWidget* GradeItens() const { return gradeItens_; }
    QTableWidget* GradeNotas() const { return gradeNotas_; }
    QTableWidget* GradeItensLista() const { return gradeItensLista_; }
    QTableWidget* GradeServicos() const { return gradeServicos_; }
    QTableWidget* GradeNcm() const { return gradeNcm_; }
    const QList<Registro>& servicos() const { return servicos_; }
    bool editandoServico() const { return estadoServ_ != Estado::Navegando; }
    QLabel* TotalFatura() const { return totalFatura_; }
    // The form models of "Modelos de Notas Fiscais"; the pitch boxes are caixa("CPP20") and caixa("CPP12"), the
    // box "Não adicionar Tributo" caixa("NAO_ADICIONAR_TRIBUTO").
    QRadioButton* ModeloProdutos() const { return modeloProdutos_; }
    QRadioButton* ModeloServicos() const { return modeloServicos_; }
    QWidget* PaginaCamposAdicionais() const { return paginaAdicionais_; }
    const Registro& cabecalho() const { return cab_; }
    const QList<Registro>& itens() const { return itens_; }
    bool inserindo() const { return estadoCab_ == Estado::Inserindo; }
    bool editando() const { return estadoCab_ != Estado::Navegando; }
    GravacaoNota& gravacao() { return *g_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Estado { Navegando, Inserindo, Editando };
    QLineEdit* novoCampo(const QString& coluna, QWidget* pai, int largura = 0);
    void montarCabecalho(QWidget* pagina);
    void montarProdutos(QWidget* pagina);
    void montarTotais(QWidget* pagina);
    void montarTransportadora(QWidget* pagina);
    void montarFatura(QWidget* pagina);
    void montarImprime(QWidget* pagina);
    void montarServicos(QWidget* pagina);
    void montarLista(QWidget* pagina);
    void carregarNota(int codNota);
    void mostrarCabecalho();
    void lerCamposCabecalho();
    void mostrarItem(const Registro& item);
    Registro lerCamposItem() const;
    void mostrarItens();
    void mostrarParcelas();
    void habilitar();
    int codNota() const;
    bool fraseEDireito() const;
    void carregarLista(const QString& sql, const db::Params& params);
    void montarConsultaNcm(QWidget* pagina);
    void mostrarServico(const Registro& servico);
    void mostrarServicos();
    bool seguirEnter(QObject* origem);
    void mostrarNcm(const db::RecordSet& rs);
    void confirmarImpressa();

    db::Connection& c_;
    ui::Session sessao_;
    std::unique_ptr<GravacaoNota> g_;
    Estado estadoCab_ = Estado::Navegando;
    Estado estadoItem_ = Estado::Navegando;
    Estado estadoServ_ = Estado::Navegando;
    QList<Registro> servicos_;
    Registro servico_;
    QList<QList<QWidget*>> cadeias_;
    std::optional<int> numeroReservado_;
    Registro cab_;
    Registro item_;
    QList<Registro> itens_;
    QList<Registro> parcelas_;
    QList<int> encontradas_;
    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QCheckBox*> caixas_;
    QMap<QString, QPushButton*> botoes_;
    QTabWidget* paginas_ = nullptr;
    QTabWidget* paginasNota_ = nullptr;
    QWidget* paginaLista_ = nullptr;
    QWidget* paginaServicos_ = nullptr;
    QWidget* paginaDados_ = nullptr;
    QFrame* painelJustificativa_ = nullptr;
    QPlainTextEdit* justificativa_ = nullptr;
    QComboBox* ufVeiculo_ = nullptr;
    QComboBox* ufTransportadora_ = nullptr;
    QComboBox* frete_ = nullptr;
    QComboBox* funcaoReg_ = nullptr;
    QComboBox* statusLista_ = nullptr;
    QLineEdit* nParcela_ = nullptr;
    QLineEdit* dias_ = nullptr;
    QLineEdit* valorParcela_ = nullptr;
    QLineEdit* pesqNumero_ = nullptr;
    QLineEdit* listaNumero_ = nullptr;
    QLineEdit* listaCnpj_ = nullptr;
    QLineEdit* dataInicial_ = nullptr;
    QLineEdit* dataFinal_ = nullptr;
    QPlainTextEdit* adicionais_ = nullptr;
    QTableWidget* gradeItens_ = nullptr;
    QTableWidget* gradeNotas_ = nullptr;
    QTableWidget* gradeParcelas_ = nullptr;
    QTableWidget* gradeItensLista_ = nullptr;
    QTableWidget* gradeServicos_ = nullptr;
    QTableWidget* gradeNcm_ = nullptr;
    QLineEdit* ncmDescricao_ = nullptr;
    QLabel* totalFatura_ = nullptr;
    QWidget* paginaAdicionais_ = nullptr;
    QRadioButton* modeloProdutos_ = nullptr;
    QRadioButton* modeloServicos_ = nullptr;
};

}  // namespace orvia::notas
