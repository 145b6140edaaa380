#pragma once
// "Pesquisa de produtos no Estoque": finds active products by eleven keys, shows them in the price table the counter
// uses, and hands the chosen one to the counter, the service order or the invoice (a kit as its components).
#include "core/Decimal.h"
#include "products/PesquisaRapida.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvia::db {
class ConexaoFilial;
class RecordSetModel;
}  // namespace orvia::db

namespace orvia::counter {
class TFormBalcao_Orca;
enum class Tabela;
struct ComponenteKit;
}  // namespace orvia::counter

namespace orvia::products {

// The service order's item fields, as a pick fills them.
struct ItemOrdemServico {
    QString E_COD_ESTOQUE, E_Codigo, E_Descricao, E_CODFABLICA, E_Localizacao, E_Aliquota, E_Mecanico, E_Quant,
        E_Val_Unit, E_Valor;
};

// What the service-order screen offers the search while it is open.
class ReceptorOrdemServico {
public:
    virtual ~ReceptorOrdemServico() = default;
    // Fills the item fields and puts the focus in E_Mecanico.
    virtual void receberItem(const ItemOrdemServico& item) = 0;
};

// What the invoice screen offers the search while it is open.
class ReceptorNotaFiscal {
public:
    virtual ~ReceptorNotaFiscal() = default;
    // Its item record is being inserted and its items tab is showing.
    virtual bool recebendoItem() const = 0;
    // DBE_NFabrica and DBE_CODBARRA (each only when given); the focus ends in DBE_CODBARRA.
    virtual void receberProduto(const std::optional<QString>& nFabrica, const std::optional<QString>& codBarra) = 0;
};

// What the counter offers the search while it is open.
class ReceptorBalcao {
public:
    virtual ~ReceptorBalcao() = default;
    // The price table the counter sells under (the search shows that column).
    virtual counter::Tabela tabelaBalcao() const = 0;
    // A product picked, by its barcode, with the quantity as typed and the price type ('0' cash, '1' instalment);
    // `entrar` enters the item at once, else it waits in the counter's code field for Enter.
    virtual void receberProduto(const QString& codBarras, const QString& quantidade, QChar tipoPreco, bool entrar) = 0;
    // The wholesale pick (price type '2'): waits in the code field; `minimo` is the product's wholesale quantity.
    virtual void receberAtacado(const QString& codBarras, const QString& quantidade, const Decimal& minimo) = 0;
    // A kit: its components, each quantity per kit, times `kits`.
    virtual void receberKit(const QList<counter::ComponenteKit>& componentes, const Decimal& kits) = 0;
};

class TForm_PRapida : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_PRapida"); }

    // Reads through the shared data module's connection.
    explicit TForm_PRapida(QWidget* parent = nullptr);
    ~TForm_PRapida() override;

    // The screens that receive a pick register themselves while they are open (nullptr when they close).
    static void definirOrdemServico(ReceptorOrdemServico* receptor);
    static void definirNotaFiscal(ReceptorNotaFiscal* receptor);
    // The counter receives picks while it is open; another receiver may stand in for it (nullptr: the counter).
    static void definirBalcao(ReceptorBalcao* receptor);

    // The screens of other parts the side buttons open; each is optional.
    struct Aberturas {
        std::function<void(TForm_PRapida*)> fotos;               // "Pesquisa Imagem do Produto"
        std::function<void(TForm_PRapida*)> estoqueFiliais;      // "Localiza Nivel de Estoque nas Filiais"
        std::function<void(TForm_PRapida*)> pesquisaFornecedor;  // the supplier-search button (F11)
    };
    static Aberturas& aberturas();

    // Commands (keys, buttons and grids call them).
    void pesquisar(Chave chave);            // Enter in a search field
    void focarCampo(Chave chave);           // the function key of a field
    void procurarFornecedorPorNome();       // Enter in "Fornecedor: F9"
    void escolher(bool duploClique, int tecla = 0);  // a pick in the main grid
    void escolherComposicao();              // double click in the composition grid
    void escolherSegundaGrade();            // double click or a key in the second grid
    void escolherAtacado();                 // double click on the wholesale price
    void situacaoCompra();                  // "Pesquisa se o Item esta em cotação ou em andamento!!!"
    void Compras();
    void Encomenda();
    void Ncm();
    void ordenarPorColuna(int coluna);
    void atualizarAtual();                  // the current product changed

    PesquisaProdutos& pesquisa() { return *pesquisa_; }
    // The barcode of the current product (empty when none).
    QString codBarrasAtual() const { return texto(QStringLiteral("CODBARRAS")); }
    db::RecordSet& composicao() { return composicao_; }
    db::RecordSet& kitAtual() { return kit_; }
    db::ConexaoFilial& conexaoMatriz();

    QLineEdit* campo(Chave chave) const;
    QLineEdit* segundoCampo(Chave chave) const;  // F10 / F8 of the combined keys, else nullptr
    QCheckBox* MudarPesquisa() const { return mudar_; }
    QTableView* DBGrid1() const { return grade_; }
    QTableView* DBGrid2() const { return grade2_; }
    QTableView* DBGrid3() const { return gradeKit_; }
    QFrame* PainelComposicao() const { return painelKit_; }
    QLabel* LbTotalKit() const { return totalKit_; }
    QLabel* LbTabela() const { return marcador_; }
    QFrame* PainelLateral() const { return painelLateral_; }
    QLabel* LbFornecedor() const { return fornecedor_; }
    QLineEdit* DBE_PRECO_ATACADO() const { return atacado_; }
    QLineEdit* DBE_APLICACAO() const { return aplicacao_; }
    QLineEdit* DBE_COD_FABLICANTE() const { return codFab_; }
    QTabWidget* Abas() const { return abas_; }
    QPushButton* Botao(const QString& nome) const;
    db::RecordSetModel* modelo() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Modelo;

    int linhaAtual() const;
    db::Value valor(const QString& coluna) const;
    QString texto(const QString& coluna) const;
    bool teclaCampo(QLineEdit* campo, int tecla);
    void aplicarTabela();
    void dimensionarGrades();
    void lerListas(bool composicao);
    void entregarKit(bool arredondar, bool duploClique);
    QString perguntarQuantidade();

    std::unique_ptr<PesquisaProdutos> pesquisa_;
    std::unique_ptr<db::ConexaoFilial> matriz_;
    db::RecordSet composicao_;
    db::RecordSet kit_;
    db::RecordSet fornecedores_;
    Modelo* modelo_ = nullptr;
    db::RecordSetModel* modelo2_ = nullptr;
    db::RecordSetModel* modeloKit_ = nullptr;

    QLineEdit* campos_[kChaves] = {};
    QLineEdit* fornecedorDescricao_ = nullptr;  // F10
    QLineEdit* aplicacao2_ = nullptr;           // F8
    QCheckBox* mudar_ = nullptr;
    QTabWidget* abas_ = nullptr;
    QTableView *grade_, *grade2_, *gradeKit_;
    QFrame *painelKit_, *painelLateral_;
    QLabel *totalKit_, *marcador_, *fornecedor_;
    QLineEdit *atacado_, *aplicacao_, *codFab_;
    QPlainTextEdit *inf1_, *inf2_, *infComp_;
    QList<QPushButton*> botoes_;
    bool destruindo_ = false;
};

// Opens the search unless it is open ("Erro ao tentar exibir Pesquisa Estoque!!" when it cannot be shown).
void abrirPesquisaRapida(QWidget* parent = nullptr);
// Makes Space and "Pesquisa &Estoque" of the counter open the search.
void instalarPesquisaRapida();

}  // namespace orvia::products
