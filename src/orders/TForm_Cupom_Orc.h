#pragma once
// "Imprime Orçamento/Pré Venda": finds a stored DAV, shows its items and instalments, and acts on it: reprints it,
// brings it back to the counter (as is, as an order, at cost), prints the formatted quote as PDF and exports its
// items to a sheet.
#include "db/RecordSet.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvia::counter {
class TFormBalcao_Orca;
}
namespace orvia::db {
class RecordSetModel;
}
namespace orvia::print {
class DocumentoTexto;
}

namespace orvia::orders {

// The screen that opened this one: several commands act only for it.
enum class Solicitante { Balcao, NotaFiscal, Etiquetas, Conferencia };

// The formatted quote's report name and file.
inline const QString kRelOrcamento = QStringLiteral("Rel_Orcamento_Formatado");
inline const QString kArquivoPdfOrcamento = QStringLiteral("REL1.PDF");

class TForm_Cupom_Orc : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Cupom_Orc"); }

    explicit TForm_Cupom_Orc(Solicitante solicitante, QWidget* parent = nullptr);
    ~TForm_Cupom_Orc() override;

    // Opens the screen through the screen host (one at a time).
    static int abrir(Solicitante solicitante, QWidget* parent = nullptr);

    // Where a reprinted DAV goes (the preview by default); tests replace it.
    using SaidaReimpressao = std::function<void(print::DocumentoTexto& doc, const QString& numero, QWidget* parent)>;
    static void definirSaida(SaidaReimpressao saida);
    // The order-checking screen's order field (set by that screen while it is open).
    using ReceptorConferencia = std::function<void(const QString& numero)>;
    static void definirReceptorConferencia(ReceptorConferencia receptor);
    // The label screen's list ("Gerar Codigo de Barras"; set by that screen while it is open).
    using ReceptorEtiquetas = std::function<void(const db::RecordSet& itens)>;
    static void definirReceptorEtiquetas(ReceptorEtiquetas receptor);
    // The sending screen of "Mult Loja" (until it exists the command says it cannot be shown).
    using AberturaEnvio = std::function<void(QWidget* parent, const QString& numero)>;
    static void definirEnvio(AberturaEnvio abertura);
    // The store register the store button opens (shown only when installed; used only with permission A135).
    static void definirCadastroFilial(std::function<void(TForm_Cupom_Orc*)> abertura);

    // Commands.
    void Listar();             // F1
    bool Carregar();           // F2: true when the DAV was loaded with items
    void CarregarEImprimir();  // Enter in the number field
    void Reimprimir();         // F3
    void Converter();          // "Exporta Orçamento F4"
    void ConverterCusto();     // F6
    void NotaFiscal();         // F5
    void Etiquetas();          // "Gerar Codigo de Barras"
    void OrcamentoPdf();       // "Orçamento"
    QString ExportarItens();   // the sheet button: the file written, or empty
    void Mensagem();           // the message button
    void MultLoja();           // menu "Mult Loja"
    void PesquisaPedido();     // "Pesquisa Pedido"
    void Troco();              // Enter in the change field

    // The DAV loaded last (the shared record set the counter prints from), its number as the database returned it,
    // and whether that load returned rows.
    static db::RecordSet& davCarregado();
    QString numeroCarregado() const { return numeroCarregado_; }
    bool carregado() const { return carregado_; }
    db::RecordSet& lista() { return lista_; }
    db::RecordSet& parcelas() { return parcelas_; }

    QLineEdit* E_NOrc() const { return eNorc_; }
    QDateEdit* Data() const { return data_; }
    QTableView* GradeLista() const { return gradeLista_; }
    QTableView* GradeItens() const { return gradeItens_; }
    QLineEdit* E_PG() const { return ePg_; }
    QCheckBox* CheckPedido() const { return checkPedido_; }
    QCheckBox* CheckCredito() const { return checkCredito_; }
    QCheckBox* CheckImpConf() const { return checkImpConf_; }
    QCheckBox* CheckMultLoja() const { return checkMultLoja_; }
    QLineEdit* E_COF_CNPJ() const { return eCnpj_; }
    QLineEdit* E_Troco() const { return eTroco_; }
    QLabel* Nome() const { return lNome_; }
    QLabel* Total() const { return lTotal_; }
    QLabel* TotalConvertido() const { return lConvertido_; }
    QLabel* LabelTroco() const { return lTroco_; }
    QPushButton* SpConverter() const { return spConverter_; }
    QPushButton* SpImprimir() const { return spImprimir_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    void limparCarga();
    void lerPagamento();
    void imprimir(const QString& titulo);
    bool carregarSemGuarda();
    void copiarDaLista();
    counter::TFormBalcao_Orca* balcao() const;

    Solicitante solicitante_;
    db::RecordSet lista_;     // the DAV list
    db::RecordSet parcelas_;  // the loaded DAV's instalments
    db::RecordSetModel *modeloLista_, *modeloItens_, *modeloParcelas_;
    QString numeroCarregado_;
    QString formaPagamento_;  // I_FORMA_PAG of the loaded order
    bool carregado_ = false;
    bool convertido_ = false;  // the DAV has a conversion record

    QLineEdit *eNorc_, *ePg_, *eCnpj_, *eTroco_, *ePrazo_, *eCondicao_, *eObs_;
    QDateEdit* data_;
    QTableView *gradeLista_, *gradeItens_, *gradeParcelas_;
    QCheckBox *checkPedido_, *checkCredito_, *checkImpConf_, *checkMultLoja_;
    QLabel *lNome_, *lTotal_, *lConvertido_, *lTroco_;
    QPushButton *spListar_, *spCarregar_, *spImprimir_, *spConverter_, *spNota_, *spCusto_, *spPdf_, *spEtiquetas_,
        *spPesquisa_, *spPlanilha_, *spMensagem_, *spLoja_;
    QAction* multLoja_ = nullptr;
};

// Installs the counter's "&Pesquisa Orçamento " and the formatted quote's layout.
void instalarPedidos();

}  // namespace orvia::orders
