#include "ClientSearch.h"

#include "core/CpfCnpj.h"

namespace orvia::clients {

QString procedimentoPesquisa(ChavePesquisa chave) {
    switch (chave) {
    case ChavePesquisa::Nome: return QStringLiteral("PESQUISA_CLIENTES5");
    case ChavePesquisa::Fantasia: return QStringLiteral("PESQUISA_CLIENTES6");
    case ChavePesquisa::Telefone: return QStringLiteral("PESQUISA_CLIENTES7");
    case ChavePesquisa::CpfCnpj: return QStringLiteral("PESQUISA_CLIENTES4");
    case ChavePesquisa::Codigo: return QStringLiteral("PESQUISA_CLIENTES_COD");
    }
    return {};
}

QString parametroPesquisa(ChavePesquisa chave, const QString& texto) {
    switch (chave) {
    case ChavePesquisa::Nome: return texto.trimmed() + QLatin1Char('%');
    case ChavePesquisa::Fantasia: return QLatin1Char('%') + texto.trimmed() + QLatin1Char('%');
    default: return texto;
    }
}

bool campoVazio(const QString& texto) { return texto.trimmed().isEmpty(); }

QString mensagemCampoVazio(ChavePesquisa chave) {
    switch (chave) {
    case ChavePesquisa::Nome: return QStringLiteral("Entre com Nome ou Razão social");
    case ChavePesquisa::Fantasia: return QStringLiteral("Entre com Apelido ou Fantasia !");
    case ChavePesquisa::Telefone: return QStringLiteral("Entre com Telefone ! !");
    case ChavePesquisa::CpfCnpj: return QStringLiteral("Entre com CPF_CNPJ !");
    case ChavePesquisa::Codigo: return QStringLiteral("Entre com codigo do Cliente!");
    }
    return {};
}

QString mensagemNenhumRegistro(const QString& texto) {
    return QStringLiteral("Nenhum registro encontrado com nome de: ") + texto;
}

ConsultaClientes montarConsulta(ChavePesquisa chave, const QString& texto, int inicio, int quantidade) {
    // The procedure name comes from the fixed list above, never from the user; the page bounds and the text are
    // bound. A selectable procedure produces its rows only as they are fetched, so FIRST stops it early.
    ConsultaClientes c;
    c.sql = QStringLiteral("SELECT FIRST :QUANTIDADE SKIP :INICIO * FROM %1(:PARAM)").arg(procedimentoPesquisa(chave));
    c.params.add(QStringLiteral("QUANTIDADE"), quantidade);
    c.params.add(QStringLiteral("INICIO"), inicio);
    c.params.add(QStringLiteral("PARAM"), parametroPesquisa(chave, texto));
    return c;
}

const QStringList& colunasResultado() {
    static const QStringList colunas{
        QStringLiteral("CPF_CNPJ_CLI"), QStringLiteral("NOME"),       QStringLiteral("FANTASIA"),
        QStringLiteral("TELEFONE"),     QStringLiteral("CB_BLOQUEADO"), QStringLiteral("CB_INATIVO"),
        QStringLiteral("ENDERECO"),     QStringLiteral("CIDADE"),     QStringLiteral("ESTADO"),
        QStringLiteral("CEP"),          QStringLiteral("BAIRRO"),     QStringLiteral("RG"),
        QStringLiteral("IE"),           QStringLiteral("INSC_MUNI"),  QStringLiteral("NUMERO"),
        QStringLiteral("CR_SALDO"),     QStringLiteral("CR_ULTIMA_COMPRA"), QStringLiteral("COMPLEMENTO")};
    return colunas;
}

// ---- paged search ---------------------------------------------------------------------------------

PesquisaClientes::PesquisaClientes(db::Connection& conexao, int tamanhoPagina)
    : conexao_(conexao), pagina_(tamanhoPagina > 0 ? tamanhoPagina : kPagina) {}

int PesquisaClientes::pesquisar(ChavePesquisa chave, const QString& texto) {
    const ConsultaClientes c = montarConsulta(chave, texto, 0, pagina_);
    // Read whole before anything is replaced: a failed search leaves the grid as it was. Assigning a new set
    // also drops the order a click on a column title gave the previous rows.
    db::RecordSet primeira = conexao_.query(c.sql, c.params);
    chave_ = chave;
    texto_ = texto;
    temMais_ = primeira.recordCount() == pagina_;
    linhas_ = std::move(primeira);
    return linhas_.recordCount();
}

int PesquisaClientes::buscarMais() {
    if (!temMais_) return 0;
    const ConsultaClientes c = montarConsulta(chave_, texto_, linhas_.recordCount(), pagina_);
    temMais_ = false;
    const db::RecordSet pagina = conexao_.query(c.sql, c.params);
    const int n = pagina.recordCount();
    for (int i = 0; i < n; ++i) linhas_.appendRow(pagina.rowValues(i));
    temMais_ = n == pagina_;
    return n;
}

void PesquisaClientes::buscarTudo() {
    while (temMais_) buscarMais();
}

// ---- hand-back ----------------------------------------------------------------------------------

bool recebeEscolha(Destino destino, bool duploClique) {
    switch (destino) {
    case Destino::Nenhum:
    case Destino::Duplicata: return false;
    case Destino::MapaRota: return duploClique;
    default: return true;
    }
}

QString ClienteEscolhido::enderecoRota() const {
    return texto(QStringLiteral("ENDERECO")) + QLatin1Char(' ') + texto(QStringLiteral("BAIRRO")) +
           QStringLiteral("  ") + texto(QStringLiteral("NUMERO")) + QStringLiteral("  ") +
           texto(QStringLiteral("CIDADE")) + QStringLiteral("  ") + texto(QStringLiteral("ESTADO"));
}

QString codigoBalcao(db::Connection& conexao, const QString& cpfCnpj) {
    const db::Row r = conexao.queryRow(QStringLiteral("SELECT * FROM PESQUISA_CLIENTES_SUFRAMA2(:PARAM)"),
                                       {{QStringLiteral("PARAM"), cpfCnpj}});
    return r.value(QStringLiteral("REF1")).toString();
}

// ---- block --------------------------------------------------------------------------------------

QString perguntaBloqueio(const QString& cpfCnpj, const QString& nome) {
    return QStringLiteral("Deseja bloquear o cliente:") + cpfCnpj + QLatin1Char('/') + nome;
}

int bloquearCliente(db::Connection& conexao, const QString& cpfCnpj, const QDate& hoje) {
    // The day goes with the flag, as the register's own block writes it, so the register shows when it happened.
    // Every record of the number is blocked: a copy registered with other punctuation is the same client.
    // A stored text without a letter or digit has no key: only that text is blocked.
    const QString chave = chaveCpfCnpj(cpfCnpj);
    if (chave.isEmpty())
        return conexao.execute(
            QStringLiteral("UPDATE CLIENTES SET CB_BLOQUEADO = 'S', CB_DATA_BLOC = :HOJE WHERE CPF_CNPJ_CLI = :CPF"),
            {{QStringLiteral("HOJE"), hoje}, {QStringLiteral("CPF"), cpfCnpj}});
    return conexao.execute(
        QStringLiteral("UPDATE CLIENTES SET CB_BLOQUEADO = 'S', CB_DATA_BLOC = :HOJE WHERE CPF_CNPJ_CHAVE = :CHAVE"),
        {{QStringLiteral("HOJE"), hoje}, {QStringLiteral("CHAVE"), chave}});
}

}  // namespace orvia::clients
