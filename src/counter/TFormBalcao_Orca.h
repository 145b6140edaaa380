#pragma once
// The counter screen " DAV Pedido/Orçamento": one DAV at a time, from the first item to the customer.
#include "core/Decimal.h"
#include "counter/AberturasBalcao.h"
#include "counter/ConsultasBalcao.h"
#include "counter/GravacaoDav.h"
#include "counter/ListaDav.h"
#include "counter/LoteBalcao.h"
#include "counter/Precos.h"
#include "db/RecordSet.h"
#include "products/TForm_PRapida.h"

#include <QDialog>
#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace orvia::db {
class RecordSetJournal;
class RecordSetModel;
class RecordSetChangeHook;
}  // namespace orvia::db

namespace orvia::counter {

// The screen's state that the closing, printing and import steps read and write.
struct EstadoBalcao {
    Decimal Total{0, 2};       // running total of the list
    Decimal soma{0, 2};        // total of the item being entered
    Decimal A{0, 4};           // unit price of the item being entered
    Decimal B{0, 3};           // its quantity, to 3 decimals
    Decimal SOMA_BRUTO{0, 2};  // its gross total
    Decimal VAL_ATUAL{0, 2};   // target total of a whole-DAV adjustment; 0 = none
    Decimal QUANT_PROD{0, 3};
    int Cod = 0;
    int Contador = 0;
    QString Tipo_desc = QStringLiteral("N");
    QString Tipo_Pag;
    QString QUANT1;
    QString N, NN;
    QChar Status_PRECO = kPrecoVista;
    QString QUANT_TIPO;
    QString PG;
    QString Status_Desconto = QStringLiteral("0");
    QString Status_Desconto2 = QStringLiteral("0");
    QString Status_Desconto3 = QStringLiteral("0");
    QString Status_Desconto4 = QStringLiteral("0");
    QString Status_Credito = QStringLiteral("0");
    QString NIVEL_ESTOQUE;
    QString Status_Atacado;
    QString Codigo_Desconto = QStringLiteral("0");
    QString NUM_ORCA_ANTERIOR = QStringLiteral("0");
    QString CODIGO_CREDITO;
    QString Mensagem;
    QString CB_BLOQUEIO = QStringLiteral("N");
    QString Pedido1A, Pedido2A;
    QString IMP_PED_EXTRATO, IMP_CODIGO, IMP_REDE_EXTRATO, IMP_REDE_CODIGO, IMP_PED_LX300, IMP_REDE_LX300,
        IMP_PED_LASER, IMPRIME_2VIAS, IMPRIME_AUTOMATICO, IMPRIME_DESTINO;
    QString SERIE_DANFOS;
    QString STATUS_KIT = QStringLiteral("0");
    QString ID_SENHA;
    Decimal QTDE_ATACADO{0, 3};
    Tabela tabela = Tabela::A;
    QString descontoPagamento;     // "SIM" after the 2 % cash or PIX discount
    QString motivoLiberacao;       // reason shown in the manager-release dialog
    QString notaGarantia;          // "Emitir DANF p/ Garantia" or empty
    QString produtoControlado;     // "IBAMA" when the list holds a controlled product
    QString autorizacaoControlado; // "SIM" when the customer may buy controlled products
    QString bloqueioCliente;       // CB_BLOQUEADO of the customer last checked
    Decimal VALO_ANT{0, 2};           // list total when the discount calculator was opened
};

// The chain's own documents and the salesperson that sells to them.
struct ContaCasa {
    QStringList documentos;        // the whole list (customer check)
    QStringList documentosFiliais; // the branches (`Filial`)
    QString vendedor;
};

// Which CB_BLOQUEADO blocks which payment: the reason to show, or empty when the payment is not blocked.
QString motivoBloqueio(const QString& cbBloqueado, const QString& tipoPag);

class TFormBalcao_Orca : public QDialog, public products::ReceptorBalcao {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TFormBalcao_Orca"); }

    explicit TFormBalcao_Orca(QWidget* parent = nullptr);
    ~TFormBalcao_Orca() override;

    // Opens the screen modally unless it is open; `textoErro` is shown when it cannot be opened.
    static int abrir(QWidget* parent = nullptr, const QString& textoErro = {});
    static TFormBalcao_Orca* aberto();

    // The screens of other subsystems (AberturasBalcao.h).
    using Aberturas = AberturasBalcao;
    static Aberturas& aberturas();

    EstadoBalcao& estado() { return estado_; }
    db::RecordSet& lista() { return lista_; }
    const Agregados& totais() const { return totais_; }

    // What an entry attempt came to.
    enum class Entrada { Adicionado, Vazio, Kit, Duplicado, NaoEncontrado, QuantidadeInvalida, Desistiu, Erro };

    // Commands.
    Entrada EntrarItem();        // Enter in the product code field
    // Adds a product as looked up with an accepted quantity: typed entry, the product search, kits and importers
    // all come through here.
    Entrada AdicionarProduto(const Produto& p, const Decimal& quantidade);
    // A batch of items (a stored DAV brought back, a sheet, a replenishment list): every product is looked up first,
    // and a failed look-up leaves the list and its files as they were; then the rows are added, the list is priced
    // once and Orcamento2.xml written once. ModoLote::Venda prices with the counter's price type and table.
    ResultadoLote AdicionarLote(const QList<ItemLote>& itens, const BuscaProduto& busca, OpcoesLote opcoes);

    // What the product search hands over.
    counter::Tabela tabelaBalcao() const override { return estado_.tabela; }
    void receberProduto(const QString& codBarras, const QString& quantidade, QChar tipoPreco, bool entrar) override;
    void receberAtacado(const QString& codBarras, const QString& quantidade, const Decimal& minimo) override;
    void receberKit(const QList<ComponenteKit>& componentes, const Decimal& kits) override;
    void AlterarQuantidade();    // Enter in the quantity field
    void Altera_Preco();         // re-price the whole list
    void Tabela(counter::Tabela t);  // the buttons "A ", "B ", "C "
    void MarcarTabela(counter::Tabela t);  // the tick boxes
    void SpNovacompra();
    void Limpar();
    void CancelaOrcamento();
    void CancelaItem();
    void NovaLista();
    void SalvarInstantaneo();    // Orcamento2.xml
    void ClienteCodigo();        // Enter in the customer code field
    void PesquisaCliente();      // F9
    void CadastroCliente();      // F10
    void PesquisaVendedor();
    void ObservacaoPedido();
    void PesquisaEstoque();
    void AbrirAumentoManual();   // right click on an item
    void ConfirmarAumentoManual();
    void AbrirCalculadoraDesconto(bool duploClique);
    // Closing a DAV: F1 saves a quote; F2 prepares an order and shows the payment panel, whose buttons check,
    // confirm and save it. Each returns whether the DAV was stored.
    bool Orcamento();
    bool Pedido();
    bool PagarDinheiro(bool pix);
    bool PagarCartao();
    bool PagarRequisicao();
    void AbrirParcelas(FormaPagamento forma);  // cheque, duplicata
    void ParcelaNumero();                      // Enter in "Nº Parcela"
    void ParcelaDias();                        // Enter in "Dias"
    void ParcelaData();                        // a date picked
    void ExcluirParcela();
    void FecharParcelas();
    bool ConfirmarParcelas();
    // The release dialog for the DAV; true when the block was lifted (CB_BLOQUEIO "N").
    bool Liberar(const QString& motivo);
    // The workstation's address stored with each order (the main window sets it at start).
    static void definirIpEstacao(const QString& ip);
    // The DAV as the save reads it from the screen.
    DadosDav dadosDav() const;
    db::RecordSet& plano() { return plano_; }
    // After an order was stored by any closing command: links the release request, prints, clears the screen.
    void concluirGravacao(const QString& numero, const QString& titulo);
    // The discount release the order about to be saved uses up (asked by the order command).
    QString liberacaoDescontoPedido() const { return codigoLiberacaoPedido_; }
    // The number of the DAV stored last by this screen.
    QString ultimoDav() const { return ultimoDav_; }

    // The customer check the closing steps run with `Tipo_Pag` set; `Filial` applies the house-account rule alone.
    void Consulta_CPF_CNPJ();
    void Filial();
    bool numeroDavZero() const;
    bool painelPagamentoVisivel() const;

    // The coded cost of a list cost, as the screen shows it.
    static QString textoCustoCodificado(const Decimal& totalCusto);
    ContaCasa contaCasa() const;

    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QLineEdit* Edit3() const { return edit3_; }
    QLineEdit* Edit4() const { return edit4_; }
    QLineEdit* Edit6() const { return edit6_; }
    QLineEdit* Edit8() const { return edit8_; }
    QLineEdit* E_Nome() const { return eNome_; }
    QLineEdit* E_CPF_CNPJCli() const { return eCpf_; }
    QLineEdit* E_COD_CLIENTE() const { return eCodCliente_; }
    QLineEdit* E_USUARIO() const { return eUsuario_; }
    QLineEdit* E_CUSTO() const { return eCusto_; }
    QLineEdit* E_Desconto() const { return eDesconto_; }
    QTableView* DBGrid1() const { return grade_; }
    QLabel* TotalBruto() const { return totalBruto_; }
    QLabel* TotalLiquido() const { return totalLiquido_; }
    QPushButton* SpOrcamento() const { return spF1_; }
    QFrame* PainelPagamento() const { return painelPagamento_; }
    QGroupBox* PainelParcelas() const { return painelParcelas_; }
    QLineEdit* E_Num() const { return eNum_; }
    QLineEdit* E_ValorParcela() const { return eValorParcela_; }
    QLineEdit* E_Dia() const { return eDia_; }
    QPushButton* BotaoPagamento(const QString& nome) const;
    QPushButton* SpPedido() const { return spF2_; }
    QFrame* Panel4() const { return panel4_; }
    QPlainTextEdit* Panel4Texto() const { return panel4Texto_; }
    QFrame* PainelValor() const { return painelValor_; }
    QLineEdit* EditValor() const { return editValor_; }
    QCheckBox* CheckTabela(counter::Tabela t) const;
    // Ticked, the house salesperson's orders ask for serial numbers too.
    QCheckBox* CheckSerieGarantia() const { return checkSerie_; }
    QPushButton* BotaoTabela(counter::Tabela t) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void montarTela();
    void montarMenu(QMenuBar* menu);
    void abrirListaDeTrabalho();
    void lerConfiguracoes();
    void esvaziarLista();
    void limparCamposItem();
    void atualizarTotais();
    void mostrarTotais();
    void mostrarF1F2(bool visivel);
    void arrumacao();  // housekeeping after an entry attempt
    Entrada expandirKit(const QList<ComponenteKit>& componentes);
    void entrarComponentes(const QList<ComponenteKit>& componentes, const Decimal& kits);
    // The quantity rules for a product: the accepted quantity, or nullopt after the rule's message.
    std::optional<Decimal> quantidadeAceita(const Produto& p, const QString& texto);
    // Adds to the line that already holds the product; the list is priced again.
    void somarNaLinha(int linha, const Decimal& quantidade);
    ConsultasBalcao consultas();
    void tick(counter::Tabela t);
    void perguntarFechar();
    void mostrarHora();
    void gravarAoFechar();

    EstadoBalcao estado_;
    db::RecordSet lista_;
    std::unique_ptr<db::RecordSetJournal> instantaneo_;  // Orcamento2.xml and its journal of changes
    Agregados totais_;
    Decimal fatorCusto_{1, 0};  // the coded cost's factor, read with the other settings when the screen opens
    db::RecordSetModel* modelo_ = nullptr;
    std::unique_ptr<db::RecordSetChangeHook> gancho_;
    bool restaurando_ = false;  // "Nova Lista": no duplicate or stock check, no dialog, no snapshot
    bool fechado_ = false;
    int colunaOrdem_ = -1;
    bool ordemDescendente_ = false;

    QLineEdit *edit1_, *edit2_, *edit3_, *edit4_, *edit5_, *edit6_, *edit7_, *edit8_, *edit9_, *edit10_;
    QLineEdit *eNome_, *eCpf_, *eCodCliente_, *eUsuario_, *eCusto_, *eDesconto_;
    QLabel *lHora_, *totalBruto_, *totalLiquido_;
    QTableView* grade_;
    QPushButton *spF1_, *spF2_, *spSair_;
    QCheckBox* checks_[3];
    QCheckBox* checkSerie_ = nullptr;
    QPushButton* botoesTabela_[3];
    QFrame* panel4_;
    QPlainTextEdit* panel4Texto_;
    QFrame* painelValor_;
    QLineEdit* editValor_;
    QLabel* lbPrecoBase_;
    QTimer* relogio_;

    // Closing.
    void montarFechamento(QBoxLayout* raiz);
    bool inicioPagamento(FormaPagamento forma);
    bool verificaIbama();
    bool verificaCredito(FormaPagamento forma);
    bool gravar(Pagamento pagamento);
    void aposGravar(const QString& numero, const QString& titulo);
    void mostrarPagamento(bool visivel);
    void habilitarPagamentos(bool habilitar);
    QString vendedorCasa() const;
    QString codigoLiberacaoPedido_;
    QString ultimoDav_;
    bool ultimoSemEstoque_ = false;  // discount release consumed with the order
    db::RecordSet plano_;
    int parcelasPlano_ = 0;
    QFrame* painelPagamento_ = nullptr;
    QList<QPushButton*> botoesPagamento_;
    QGroupBox* painelParcelas_ = nullptr;
    QLineEdit *eNum_, *eValorParcela_, *eDia_;
    QDateEdit* vencimento_;
    QTableView* gradePlano_;
    db::RecordSetModel* modeloPlano_ = nullptr;
    QPushButton *spFinaliza1_, *spFinaliza2_;
    FormaPagamento formaParcelas_ = FormaPagamento::Cheque;
};

}  // namespace orvia::counter
