#pragma once
// The stock of one product in every store of the chain, each store asked over its own branch connection. No widgets.
#include "core/Decimal.h"
#include "db/ConexaoFilial.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orvia::products {

// One row of the branch list, as it is shown.
struct LinhaNivel {
    QString loja;   // trade name, cut to 10
    QString un;     // UNIDADES
    QString qtde;   // stock less reserved, "0.000", blanks to 12
    QString preco;  // "0.00"
};

// What one store answered.
struct RespostaLoja {
    enum class Situacao { Pulada, ForaDoAr, Respondeu, Falhou } situacao = Situacao::Pulada;
    std::optional<LinhaNivel> linha;  // none when the product is not active there
};

// "3,000" + seven blanks for 5 with 2 reserved; a reservation above the stock is not taken off.
QString textoQuantidadeFilial(const Decimal& estoque, const Decimal& reservado);
// The store's price rounded by the store's rule, "0.00".
QString textoPrecoFilial(const Decimal& preco);

// Asks one store, on a connection of its own (settings file `arquivo`, section FBConnection2). Safe to run from any
// thread: it touches no shared connection. A store whose name begins with "_" is skipped without a question.
RespostaLoja consultarLoja(const db::LojaRede& loja, const QString& codBarras, const QString& arquivo);

// The walk's outcome in the store list's order: the rows up to the first store that failed, and that store's name
// (empty when none failed).
struct ResultadoNivel {
    QList<LinhaNivel> linhas;
    QString lojaComErro;
    bool algumaRespondeu = false;
};
ResultadoNivel juntarRespostas(const QList<db::LojaRede>& lojas, const QList<RespostaLoja>& respostas);

}  // namespace orvia::products
