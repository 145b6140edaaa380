#pragma once
// "Controle de Serviços": service orders for vehicles, their service and part lines with the mechanic, each line
// mirrored in the quote of the order's "B" number; orders sent to quote, reversed, excluded, listed and printed.
#include "db/RecordSet.h"
#include "products/TForm_PRapida.h"
#include "services/OrdemServico.h"
#include "ui/Session.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orvia::db {
class Connection;
}

namespace orvia::services {

class Grade;

class TForm_LServicos : public QDialog, public products::ReceptorOrdemServico {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_LServicos"); }

    TForm_LServicos(db::Connection& conexao, const ui::Session& sessao, QWidget* parent = nullptr);
    ~TForm_LServicos() override;

    // Opens the screen once at a time ("Erro ao Exibir Serviços!!" when it cannot be made). The caller checks the
    // user's right A46.
    static void abrir(QWidget* parent);

    // What the screen opens in other subsystems; registered at start-up.
    struct Aberturas {
        std::function<void(TForm_LServicos*)> pesquisaEstoque;  // the quick product search, picks to receberItem
    };
    static Aberturas& aberturas();

    // The quick product search's pick.
    void receberItem(const products::ItemOrdemServico& item) override;

    // Pages.
    enum Pagina { Lancamento, Baixa, ParaOrcamento, Exclusao, Pagos, Excluidos };

    // Header commands.
    void Inserir();         // "Inserir F1"
    void Salvar();          // "Salvar F2"
    void Alterar();         // "Alterar" (header)
    void Cancelar();        // "Cancelar" (header)
    void BuscarCliente();   // Enter in "CPF/CNPJ:"
    void ChecarPlaca();     // Enter in "Placa :"
    void PesquisarCliente();
    void CadastroCliente();
    void OrdemAnterior();
    void OrdemSeguinte();
    // Line commands.
    void InserirLinha();    // "Inserir F3"
    void SalvarLinha();     // "Salvar F4"
    void AlterarLinha();
    void CancelarLinha();
    void ExcluirLinha();    // "Excluir "
    void PesquisaEstoque(); // "E F5"
    void PesquisaMecanico();
    void Calculadora();
    // Searches and lists.
    void PesquisarPlaca();               // "Pesquisa  Placa:"
    void PesquisarOs(Pagina pagina);     // "Nº OS" of a page
    void VisualizarRegistros();
    void PesquisarCpfOrcamento();        // "Pesq CPF/CNPJ:" of "Ordem p/ Orçamento"
    void PesquisarPlacaOrcamento();      // "Pesq Placa:" of "Ordem p/ Orçamento"
    void VisualizarPagos();
    void PesquisarExcluidosPeriodo();
    // State changes.
    void GeraOrcamento();
    void EstornoOrcamento();
    void ExcluiOs();
    // Printing.
    void Imprimir();              // "Rp_OS" of the current order
    void ImprimirOrcamento();     // "Rp_OS_ORC" of the selected order in quote
    void ImprimirPago(bool porPlaca);

    // Widgets by name, for the tests.
    QLineEdit* campo(const QString& nome) const { return campos_.value(nome); }
    QPushButton* botao(const QString& nome) const { return botoes_.value(nome); }
    QTabWidget* Paginas() const { return paginas_; }
    QLabel* LbTotal() const { return lbTotal_; }
    Grade* GradeLinhas() const { return gradeLinhas_; }
    Grade* GradeAbertas() const { return gradeAbertas_; }
    Grade* GradeOrcamento() const { return gradeOrcamento_; }
    const db::RecordSet& ordens() const { return ordens_; }
    const db::RecordSet& linhas() const { return linhas_; }
    const db::RecordSet& orcamento() const { return orcamento_; }
    const OrdemAtual& ordemAtual() const { return atual_; }
    // Who the orders and lines are written for: the logged-in user, or the salesperson chosen at "Inserir F1".
    const QString& usuarioDocumentos() const { return vendedor_; }
    OrdensServico& ordensServico() { return os_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* novoCampo(const QString& nome, int tamanho = 0);
    QPushButton* novoBotao(const QString& nome, const QString& texto);
    QWidget* montarLancamento();
    QWidget* montarBaixa();
    QWidget* montarOrcamento();
    QWidget* montarExclusao();
    QWidget* montarPagos();
    QWidget* montarExcluidos();
    CabecalhoOrdem cabecalho() const;
    void focar(CampoOrdem c);
    void mostrarOrdem(const db::RecordSet& rs, int linha);  // copies an order's columns into the header
    void carregarOrdens(const QString& sql, const db::Params& params);
    void lerLinhas();
    void lerTotal();
    void limparCabecalho();
    void limparLinha();
    void habilitarLinhas(bool sim);
    void listarAbertasEOrcamento();
    bool podeExcluir();
    void imprimir(const QString& relatorio, const QString& sql, const db::Value& param, const QString& vazio);
    void mostrarPagina(Pagina p);

    db::Connection& conexao_;
    ui::Session sessao_;
    QString vendedor_;
    OrdensServico os_;
    OrdemAtual atual_;

    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QPushButton*> botoes_;
    QTabWidget* paginas_ = nullptr;
    QLabel* lbTotal_ = nullptr;
    QLabel* lbOs_ = nullptr;

    db::RecordSet ordens_, linhas_, baixa_, abertas_, linhasAbertas_, orcamento_, exclusao_, pagos_, linhasPagos_,
        excluidos_;
    Grade* gradeLinhas_ = nullptr;
    Grade* gradeBaixa_ = nullptr;
    Grade* gradeAbertas_ = nullptr;
    Grade* gradeLinhasAbertas_ = nullptr;
    Grade* gradeOrcamento_ = nullptr;
    Grade* gradeExclusao_ = nullptr;
    Grade* gradePagos_ = nullptr;
    Grade* gradeLinhasPagos_ = nullptr;
    Grade* gradeExcluidos_ = nullptr;
};

}  // namespace orvia::services
