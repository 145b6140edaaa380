#pragma once
// Discounts and surcharges of the work list: the 2 % payment discount and the discount/surcharge calculator with
// its release codes. No widgets and no database: the calculator screen feeds the typed texts in, shows what comes
// back, looks releases up and consumes them.
#include "core/Decimal.h"
#include "db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvia::db {
class RecordSet;
}

namespace orvia::counter {

inline const QString kMsgItemConfirmado = QStringLiteral("Item ja foi Confirmado Acréscimo/Desconto!");
inline const QString kMsgConfirmaDesconto2 = QStringLiteral("Confirma o desconto de 2% ?");
inline const QString kMsgOrcamentoAprovado = QStringLiteral("Orçamento ja Foi Aprovado! ");
inline const QString kMsgSemLista = QStringLiteral("Não existe Lista de compras!");
inline const QString kMsgErroAbrirCalculo = QStringLiteral("Erro ao abrir calculo!!");
inline const QString kTituloAutorizacao = QStringLiteral("Autorização de Desconto");
inline const QString kPedeAutorizacao = QStringLiteral("Entre com o codigo de Autorização!");
inline const QString kMsgOrcamentoAnterior =
    QStringLiteral("Orçamento Anterior ja obteve desconto! Solicitar Autorização.");
inline const QString kMsgLiberacaoNaoConfere = QStringLiteral("Codigo de Liberação não confere!!");
inline const QString kMsgLiberacaoDesconhecida = QStringLiteral("Codigo de Liberação não encontrado ou já utilizado!!");
inline const QString kMsgDescontoNaoPermitido = QStringLiteral("Desconto não Permitido:!");
inline const QString kMsgPrecisaValor = QStringLiteral("Precisa de um valor de Acrescimo/Desconto!");
inline const QString kMsgInvalido01 = QStringLiteral("Acréscimo/Desconto inválido:01!!");
inline const QString kMsgInvalido02 = QStringLiteral("Acréscimo/Desconto inválido:02!!");
inline const QString kMsgInvalidoX1 = QStringLiteral("Desconto Inválido:x1!!");
inline const QString kMsgInvalidoX2 = QStringLiteral("Desconto/Acrescimo Inválido:x2!!");
inline const QString kMsgPrecisaConfirmar = QStringLiteral("Precisa de um valor para confirmar!!");
inline const QString kMsgErroConclusao = QStringLiteral("Erro na conclusão do Desconto! ");
inline const QString kMsgValorFinalMaior = QStringLiteral("Valor Final maior que o Preço!");

// The 2 % discount for payment in cash or by PIX on every line not yet discounted ("D"): the unit price loses 2 %
// and is rounded to cents, and DESCONTO is the line's discount, quantity x (PRECO1 - new price). Returns the lines
// changed.
int aplicarDescontoPagamento(db::RecordSet& lista);
// Whether some line can still take the payment discount.
bool aceitaDescontoPagamento(const db::RecordSet& lista);

// Refusal of the whole-DAV calculator, or empty when it may open.
QString recusaPedidoInteiro(const db::RecordSet& lista, const QString& statusDesconto);
// The check every opening makes on the current line: a null DESCONTO becomes 0; true when the line already has a
// confirmed discount the calculator must not touch (a surcharge of table B, "A" in "$", opens normally).
bool itemJaConfirmado(db::RecordSet& lista, int linha);

// The two fixed release codes, from the settings.
struct CodigosLiberacao {
    QString descontoFixo;  // standing value discount: lowers a whole DAV by at most 1.00
    QString valorFinal;    // final value: the salesperson types the price or total to reach
    static CodigosLiberacao lidos();
};

// A row of the release look-up (LIB_VENDA).
struct RegistroLiberacao {
    QString codLib;
    QString codBarras;  // the product it is for; empty for a whole DAV
    QString tipoDesc;   // "%" or "$"
    Decimal valDesc;
    Decimal perDesc;
};

// One value the confirmation writes into the list.
struct Escrita {
    int linha;
    int campo;
    db::Value valor;
};
void aplicarEscritas(db::RecordSet& lista, const QList<Escrita>& escritas);

// What a confirmation came to.
struct Confirmacao {
    QStringList mensagens;        // refusals; the calculator stays open
    bool selecionarValor = false; // the amount went back to "0" and is to be selected
    bool concluida = false;       // the calculator closes
    QList<Escrita> escritas;      // the list's changes
    QString consumir;             // release code to consume before the changes are written; empty for none
    std::optional<QString> statusDesconto;
    std::optional<Decimal> valAtual;
};

// The calculator "% Calcular Desconto/Acrescimo" without its widgets: the texts of its fields, its modes and the
// release in force. The screen copies the typed texts in, calls a command and shows the fields and messages back.
class CalculoDesconto {
public:
    enum class Liberacao { Nenhuma, DescontoFixo, ValorFinal, Registro };
    enum class Foco { Nenhum, Valor, Resultado, ValorFinal };

    // One item: "Preço " is the item's base price, "Preço Prazo" its instalment price when it has one.
    static CalculoDesconto umItem(const QString& codBarra, const Decimal& preco1, std::optional<Decimal> precoPrazo);
    // Whole DAV: both fields show the list total.
    static CalculoDesconto pedidoInteiro(const Decimal& total);

    // Fields as shown.
    QString E_Preco;
    QString E_Desc_Item;  // the amount
    QString E_Minimo;     // the result
    QString E_A_D = QStringLiteral("A");
    QString E_PERC = QStringLiteral("$");
    QString E_Valor;      // final value
    bool valorFinalVisivel = false;
    bool valorSomenteLeitura = false;
    bool resultadoSomenteLeitura = false;
    Foco foco = Foco::Nenhum;

    bool ehUmItem() const { return umItem_; }
    QString statusSub() const { return umItem_ ? QStringLiteral("0") : QStringLiteral("1"); }
    QString codBarra() const { return codBarra_; }
    QString codProduto() const { return codProduto_; }
    Liberacao liberacao() const { return liberacao_; }
    const std::optional<RegistroLiberacao>& registro() const { return registro_; }
    QString codigo() const { return codigo_; }  // the code typed last (`Codigo_Desconto`)
    bool valorFinalLiberado() const { return valorFinalLiberado_; }  // `Status_Desconto2` := "1"

    void F1();
    void F3();
    void F4();
    // F2 with the answer typed; `pesquisar` looks a code up (nullopt: no unused release of that code). Returns the
    // messages to show.
    using Pesquisa = std::function<std::optional<RegistroLiberacao>(const QString& codigo)>;
    QStringList liberar(const QString& resposta, bool orcamentoComDesconto, const CodigosLiberacao& codigos,
                        const Pesquisa& pesquisar);
    // Enter in "Valor Final": the amount becomes the percentage that takes the price to it.
    QStringList valorFinal();
    // Enter in the amount: the result.
    QStringList calcular();
    // Enter in the result, against the work list and its current line.
    Confirmacao confirmar(const db::RecordSet& lista, int linhaAtual);

private:
    CalculoDesconto() = default;
    QStringList validar(bool* parar);
    bool d() const { return E_A_D == QLatin1String("D"); }
    bool a() const { return E_A_D == QLatin1String("A"); }
    bool pct() const { return E_PERC == QLatin1String("%"); }
    bool valor() const { return E_PERC == QLatin1String("$"); }

    bool umItem_ = true;
    QString codBarra_;
    QString codProduto_;
    QString codigo_;
    Liberacao liberacao_ = Liberacao::Nenhuma;
    std::optional<RegistroLiberacao> registro_;
    bool valorFinalLiberado_ = false;
    bool invalido_ = false;
    std::optional<Decimal> valAtual_;
};

}  // namespace orvia::counter
