#pragma once
// The client search without its window: which procedure each search key runs and with what, the rows read a
// page at a time, what a pick hands back to the screen that asked for a client, and the block command.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orvia::clients {

enum class ChavePesquisa { Nome, Fantasia, Telefone, CpfCnpj, Codigo };

// The statement of one page of a search. The typed text only ever travels as the :PARAM value.
struct ConsultaClientes {
    QString sql;
    db::Params params;
};

// "PESQUISA_CLIENTES5" and so on.
QString procedimentoPesquisa(ChavePesquisa chave);
// The procedure's parameter built from the field's text: a name prefix "TEXT%", a trade-name fragment "%TEXT%"
// (both without the blanks around the text), the other keys as typed.
QString parametroPesquisa(ChavePesquisa chave, const QString& texto);
// Whether the field counts as not filled in (nothing but blanks).
bool campoVazio(const QString& texto);
// What an empty field says.
QString mensagemCampoVazio(ChavePesquisa chave);
// What a search without rows says.
QString mensagemNenhumRegistro(const QString& texto);
// Rows `inicio` .. `inicio + quantidade - 1` of a search, in the procedure's order.
ConsultaClientes montarConsulta(ChavePesquisa chave, const QString& texto, int inicio, int quantidade);

// The columns of a result row, in the grid's order.
const QStringList& colunasResultado();

// A search's rows, read a page at a time: a search that matches thousands of clients shows its first rows at once
// and reads the others as the grid scrolls to them.
class PesquisaClientes {
public:
    static constexpr int kPagina = 50;

    explicit PesquisaClientes(db::Connection& conexao, int tamanhoPagina = kPagina);

    // Replaces the rows with the first page of a search; returns the number of rows read. A database error
    // leaves the previous rows in place and reaches the caller as db::DbError.
    int pesquisar(ChavePesquisa chave, const QString& texto);
    // Whether the last page came back full, so more rows may follow.
    bool temMais() const { return temMais_; }
    // Appends the next page; returns the number of rows added. A page that fails ends the reading (the error
    // reaches the caller once, not at every scroll); a new search starts again.
    int buscarMais();
    // Reads every remaining row (before the rows are sorted on the workstation).
    void buscarTudo();

    db::Connection& conexao() { return conexao_; }
    db::RecordSet& linhas() { return linhas_; }
    const db::RecordSet& linhas() const { return linhas_; }
    int tamanhoPagina() const { return pagina_; }

private:
    db::Connection& conexao_;
    int pagina_;
    db::RecordSet linhas_;
    ChavePesquisa chave_ = ChavePesquisa::Nome;
    QString texto_;
    bool temMais_ = false;
};

// Who opened the search, and so what a pick must hand back.
enum class Destino {
    Nenhum,      // nobody waits for a client: a pick does nothing and the window stays open
    Cadastro,    // client register: the CPF/CNPJ
    Balcao,      // counter: CPF/CNPJ, name and the counter's client code
    NotaFiscal,  // invoice: the recipient's fields
    Cheque,      // cheque screen, opened from the invoice: the invoice's recipient fields, through the cheque screen
    Duplicata,   // duplicata screen: receives nothing; a pick leaves the window open
    Servico,     // service order: CPF/CNPJ and name
    MapaRota,    // route map: the destination address, on a double click only
};

// Whether a pick (Enter in the grid, or a double click) is handed back to this opener and closes the window.
bool recebeEscolha(Destino destino, bool duploClique);

// The client a pick hands back: the chosen row with every column of the search (null where the client has none).
struct ClienteEscolhido {
    db::Row linha;
    QString codigoBalcao;  // the counter's client code (REF1 of PESQUISA_CLIENTES_SUFRAMA2); counter only

    db::Value valor(const QString& coluna) const { return linha.value(coluna); }
    QString texto(const QString& coluna) const { return linha.value(coluna).toString(); }
    QString cpfCnpj() const { return texto(QStringLiteral("CPF_CNPJ_CLI")); }
    QString nome() const { return texto(QStringLiteral("NOME")); }
    // The route map's destination: street, district, number, city and state.
    QString enderecoRota() const;
};

// "SELECT * FROM PESQUISA_CLIENTES_SUFRAMA2(:PARAM)": REF1 of its first row, empty when none.
QString codigoBalcao(db::Connection& conexao, const QString& cpfCnpj);

// "Deseja bloquear o cliente:" + CPF/CNPJ + "/" + name.
QString perguntaBloqueio(const QString& cpfCnpj, const QString& nome);
// Blocks every client registered under a CPF/CNPJ (punctuation aside), with the day of the block; committed at
// once. Returns the rows changed.
int bloquearCliente(db::Connection& conexao, const QString& cpfCnpj, const QDate& hoje);

}  // namespace orvia::clients
