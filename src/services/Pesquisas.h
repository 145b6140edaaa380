#pragma once
// The service-type, employee and salesperson searches as the other screens use them. The screen that
// asks says what it is; the search runs modally and what was chosen comes back to that screen only,
// which fills its own fields with it after the search has closed.
#include "db/Value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QWidget;

namespace orvia::services {

// The screens that open these searches.
enum class Solicitante { OrdemServico, NotaFiscal, Balcao, Duplicata, Cheque, Mensagens, ListaPedidos };

// A service type chosen in the service-type search, with its columns as stored (nulls stay null).
struct TipoServicoEscolhido {
    Solicitante para = Solicitante::OrdemServico;
    db::Value COD_SERVICO;
    db::Value DESCRICAO_SERVICO;
    db::Value VALOR;
    db::Value CUSTO_SERVICO;
    db::Value COD_SERV_ESTOQUE;
    db::Value SERV_ALIQUOTA;

    QString valorTexto() const;  // "0.00", decimal comma
    QString custoTexto() const;
    // What the invoice's current service line receives, field by field: a column that is null leaves its field
    // as it was, and the quantity is always one.
    QList<QPair<QString, QString>> linhaServicoNota() const;
};

// An employee chosen in the employee search (the mechanic of a service order line).
struct FuncionarioEscolhido {
    Solicitante para = Solicitante::OrdemServico;
    QString CODIGO;
    QString NOME;
};

// A salesperson chosen in the salesperson search: the user name the asking screen writes on its
// documents. The logged-in user stays who he is.
struct VendedorEscolhido {
    Solicitante para = Solicitante::OrdemServico;
    QString USUARIO;
    QString LOJA;
};

// Each search opens once at a time on the shared connection; while it is open another request does
// nothing. When it cannot be shown, the opener's `erroAoAbrir` is shown. Empty when nothing was chosen.
std::optional<TipoServicoEscolhido> pesquisarTipoServico(Solicitante quem, const QString& erroAoAbrir,
                                                         QWidget* parent = nullptr);
std::optional<FuncionarioEscolhido> pesquisarFuncionario(Solicitante quem, const QString& erroAoAbrir,
                                                         QWidget* parent = nullptr);
std::optional<VendedorEscolhido> pesquisarVendedor(Solicitante quem, const QString& erroAoAbrir,
                                                   QWidget* parent = nullptr);

// The service-type register, which hands nothing back.
void abrirTiposServico(const QString& erroAoAbrir, QWidget* parent = nullptr);

}  // namespace orvia::services
