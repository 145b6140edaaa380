#pragma once
// The quick product search without its window: the eleven keys and what each sends to PESQ_RAPIDA_ESTOQUE_P2, the
// rows read a page at a time, the purchase status kept at the head office, the NCM, the replenishment and
// customer-order lines, and the number texts the hand-overs write.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QString>
#include <memory>
#include <optional>

namespace orvia::products {

// The search keys, each with its field on the screen.
enum class Chave {
    Codigo,              // "Codigo  F4:"                      01
    Referencia,          // "Nº Referencia/Fabrica F1:"        02
    Descricao,           // "Descrição F2:"                    03
    Marca,               // "Marca:" (F3)                      04
    Localizacao,         // "Localização:" (F6)                05
    Aplicacao,           // "Aplicação: F5"                    07
    InfAdicional,        // "Informação Adicional"             08
    CodigoFornecedor,    // supplier code field                10
    FornecedorDescricao, // "Fornecedor: F9" + "Descrição do Produto F10"   11
    DescricaoAplicacao,  // "Descrição  F7:" + "Aplicação  F8:"            12
    InfComplementar,     // the field of "Informações Complementares"      13
};
inline constexpr int kChaves = 11;

// "01" .. "13".
QString modo(Chave chave);
// What an empty field says.
QString mensagemCampoVazio(Chave chave);
// Whether a search without rows says "Nenhum registro encontrado com nome de: ".
bool avisaSemResultado(Chave chave);
// Whether the composition table is read again after the search.
bool releComposicao(Chave chave);
QString mensagemNenhumRegistro(const QString& texto);

// The procedure's parameters for a key: `texto` is the key's field, `texto2` the second field of the combined keys
// ("Descrição do Produto F10", "Aplicação  F8:"); `mudarPesquisa` is "Mudar Pesquisa" (F2 only).
struct ParametrosPesquisa {
    QString param;
    QString param2;
    db::Value param3;  // null for the single-field keys
};
ParametrosPesquisa parametros(Chave chave, const QString& texto, const QString& texto2 = {}, bool mudarPesquisa = false);

// The orders a click on a main grid's column title gives, the database's own numbers; 0 is the key's own order.
enum class Ordem { DaChave = 0, Codigo, Referencia, Descricao, Preco, PrecoB, PrecoC, Estoque };
// The order of a result column (CODBARRAS, COD_FABLICANTE, DESCRICAO, PRECO, PRECOB, PRECOC, ESTOQUE); nullopt for
// any other name, which is never sent to the database.
std::optional<Ordem> ordemDaColuna(const QString& coluna);

// Whether a search has rows the index cannot give ("CHOQUE" inside "PARACHOQUE"): a "%TEXT%" on the description or
// the reference, whose other matches are read after the index's rows, by the scan (the database answers at once
// when the index settles the search).
bool temVarredura(const ParametrosPesquisa& p);

// One page of a search. The typed text only ever travels as a bound value. `varrerDesde` asks for the rows the
// index cannot give, in code order after that code ("" from the start).
struct ConsultaProdutos {
    QString sql;
    db::Params params;
};
ConsultaProdutos montarConsulta(const ParametrosPesquisa& p, int inicio, int quantidade, Ordem ordem = Ordem::DaChave,
                                const std::optional<QString>& varrerDesde = std::nullopt);

// A search's rows read a page at a time: the first rows show at once, the others as the grid scrolls to them. The
// rows the index gives come first, in the key's order (or the column chosen); the rows only a scan finds come after,
// in code order, a page per request (the database reads the register once per request, in its stored order), and
// only as the grid scrolls past the others.
class PesquisaProdutos {
public:
    static constexpr int kPagina = 50;
    // The most products the database may read per scan request (sent as LIMITE; a database that reads the register
    // in one pass ignores it, and the stop rows it would return are still understood).
    static constexpr int kLimiteVarredura = 20000;
    explicit PesquisaProdutos(db::Connection& conexao, int tamanhoPagina = kPagina,
                              int limiteVarredura = kLimiteVarredura);
    ~PesquisaProdutos();

    // Replaces the rows with the first page; a database error leaves the previous rows and reaches the caller.
    // When the index finds nothing, the scan goes on until it finds a row or reaches the end of the register, so
    // that "nothing found" is true.
    int pesquisar(const ParametrosPesquisa& p, Ordem ordem = Ordem::DaChave);
    // The same search again in another order, from its first page (one page read, not the whole result).
    int ordenar(Ordem ordem);
    Ordem ordem() const { return ordem_; }
    bool temMais() const { return temMais_; }
    int buscarMais();
    void buscarTudo();

    db::RecordSet& linhas() { return linhas_; }
    db::Connection& conexao() { return conexao_; }

private:
    db::RecordSet ler(const ConsultaProdutos& c);
    db::RecordSet pagina(int inicio);
    int varrer(db::RecordSet& destino);

    db::Connection& conexao_;
    std::unique_ptr<db::Statement> consulta_;  // prepared once: the search runs at every key typed
    std::unique_ptr<db::Statement> varredura_;
    int pagina_;
    int limite_;
    db::RecordSet linhas_;
    ParametrosPesquisa atual_;
    Ordem ordem_ = Ordem::DaChave;
    bool temMais_ = false;
    int linhasIndice_ = 0;                // rows the index gave so far
    std::optional<QString> varrendoDesde_;  // set once the index's rows are all read and the scan goes on
};

// The composition table, read whole ("select * from COMPOSICAO_TOTAL").
db::RecordSet lerComposicao(db::Connection& conexao);
// The components of one product (CP_CODIGO_PRO = code), in the table's order.
void componentesDe(const db::RecordSet& composicao, const QString& codigo, db::RecordSet& destino);

// "select NOME, CNPJ  from FORNECEDORES".
db::RecordSet lerFornecedores(db::Connection& conexao);
// The NOME of the row whose CNPJ is `cnpj`; empty when none.
QString nomeFornecedor(const db::RecordSet& fornecedores, const QString& cnpj);
// The first supplier whose name contains the text: NOME and CODIGO_ESTOQUE, empty when none.
struct FornecedorAchado {
    QString nome;
    QString codigoEstoque;
};
FornecedorAchado procurarFornecedor(db::Connection& conexao, const QString& nome);

// A number as the system writes it ("7,5", "3").
QString textoNumero(double valor);
// A typed amount after "." became ","; nullopt when it is not a number.
std::optional<double> lerNumero(const QString& texto);
// Money as the grids show it: rounded to two decimals, "0,00".
QString textoDinheiro(const db::Value& v);

// The line break of the screen's messages: line feed, then carriage return.
inline const QString kQuebra = QStringLiteral("\n\r");

// The purchase status of a product on the head office's database; `matriz` when this store is the head office.
QString situacaoCompra(db::Connection& conexao, const QString& codigo, bool matriz);
// "NCM !!" + line break + "Nº:" + CLASS_FISCAL + line break; empty when the product is not found.
QString mensagemNcm(db::Connection& conexao, const QString& codigo);

// The replenishment list of a product: QUANT_PEDIDO of its first line, or nullopt when it has none.
std::optional<double> quantidadeNoCompras(db::Connection& conexao, const QString& codigo);

// Who records replenishment and customer-order lines.
struct DadosLoja {
    QString fantasia;
    QString cnpj;
    QString usuario;
    QString loja;
};
// The logged-in user's store (ui::Session), with its trade name and CNPJ from the store list.
DadosLoja dadosLojaAtual(db::Connection& conexao);

struct ItemPedido {
    QString codBarras;
    QString codFabricante;
    QString descricao;
};
void inserePedidoEstoque(db::Connection& conexao, const DadosLoja& loja, const ItemPedido& item, double quantidade);
void insereEncomenda(db::Connection& conexao, const DadosLoja& loja, const ItemPedido& item, double quantidade,
                     const QString& observacao);
void acrescentaPedido(db::Connection& conexao, const QString& codBarras, double quantidade);

}  // namespace orvia::products
