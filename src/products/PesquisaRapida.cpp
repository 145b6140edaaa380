/*
 * Turns a search key and its typed text into the parameters and SQL of PESQ_RAPIDA_ESTOQUE_P2, and
 * reads the results a page at a time through PesquisaProdutos. A search first pages through the
 * rows the index gives with FIRST/SKIP. When the text is a plain "%TEXT%" in a mode that allows
 * it, the remaining matches come from a scan that resumes after the last code read, driven by
 * buscarMais as the grid scrolls. Two prepared statements are kept, one for each SQL form, and
 * chosen by whether DESDE is bound. The other functions are stand-alone queries and procedure
 * calls on a given connection: composition, suppliers, purchase status, NCM, and replenishment and
 * order lines.
 */
#include "products/PesquisaRapida.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "ui/Session.h"

namespace orvia::products {

namespace {

const QString kPct = QStringLiteral("%");

struct Definicao {
    const char* modo;
    const char* vazio;
};

const Definicao& definicao(Chave chave) {
    // The table is indexed by the Chave value, so its rows must stay in the enum's order; kChaves
    // sizes it.
    static const Definicao d[kChaves] = {
        {"01", "Entre com o codigo de Fabrica"},
        {"02", "Entre com o codigo de Fabrica"},
        {"03", "Entre com a Descrição"},
        {"04", "Entre com a Marca"},
        {"05", "Entre com a Localização"},
        {"07", "Entre com a Aplicação"},
        {"08", "Entre com Informações adicionais!"},
        {"10", "Entre com o codigo de Fabrica"},
        {"11", "Entre com a Descrição"},
        {"12", "Entre com a Descrição"},
        {"13", "Entre com Informações Complementares!"},
    };
    // For example Marca has the value 3 and gets the row {"04", "Entre com a Marca"}.
    return d[static_cast<int>(chave)];
}

// Null database values give empty text instead of a formatted default date or zero.
QString data(const db::Value& v) { return v.isNull() ? QString() : fmt::formatDate(v.toDate()); }
QString numero(const db::Value& v) { return v.isNull() ? QString() : textoNumero(v.toDouble()); }

}  // namespace

QString modo(Chave chave) { return QString::fromLatin1(definicao(chave).modo); }
// The messages carry accented characters, so they are decoded as UTF-8; the mode digits are plain
// Latin-1.
QString mensagemCampoVazio(Chave chave) { return QString::fromUtf8(definicao(chave).vazio); }

// Six of the eleven keys report an empty result; the rest stay silent.
bool avisaSemResultado(Chave chave) {
    switch (chave) {
    case Chave::Codigo:
    case Chave::Referencia:
    case Chave::Descricao:
    case Chave::CodigoFornecedor:
    case Chave::FornecedorDescricao:
    case Chave::DescricaoAplicacao: return true;
    default: return false;
    }
}

// Four keys skip rereading the composition table; every other key rereads it.
bool releComposicao(Chave chave) {
    return chave != Chave::InfAdicional && chave != Chave::CodigoFornecedor && chave != Chave::FornecedorDescricao &&
           chave != Chave::InfComplementar;
}

QString mensagemNenhumRegistro(const QString& texto) {
    return QStringLiteral("Nenhum registro encontrado com nome de: ") + texto;
}

// param2 is always the key's mode. The typed text is trimmed for every key except Marca and
// DescricaoAplicacao, which keep their blanks ("ab " gives "ab %").
ParametrosPesquisa parametros(Chave chave, const QString& texto, const QString& texto2, bool mudarPesquisa) {
    ParametrosPesquisa p;
    p.param2 = modo(chave);
    const QString t = texto.trimmed();
    switch (chave) {
    case Chave::Codigo:
    case Chave::CodigoFornecedor: p.param = t; break;
    case Chave::Referencia:
    case Chave::Aplicacao:
    case Chave::InfAdicional:
    case Chave::InfComplementar: p.param = kPct + t + kPct; break;
    // Without "Mudar Pesquisa", " freio " becomes the prefix pattern "freio%"; with it, it becomes
    // the containing pattern "%freio%".
    case Chave::Descricao: p.param = mudarPesquisa ? kPct + t + kPct : t + kPct; break;
    case Chave::Marca: p.param = texto + kPct; break;
    case Chave::Localizacao: p.param = t + kPct; break;
    // Only the two combined keys set param3; every other key leaves it a null value.
    case Chave::FornecedorDescricao:
        p.param = t;
        p.param3 = texto2.trimmed();
        break;
    case Chave::DescricaoAplicacao:
        p.param = kPct + texto + kPct;
        p.param3 = kPct + texto2 + kPct;
        break;
    }
    return p;
}

// Matching ignores case, so "preco" gives Ordem::Preco. An unknown name gives nullopt and never
// reaches the ORDEM parameter.
std::optional<Ordem> ordemDaColuna(const QString& coluna) {
    static const std::pair<const char*, Ordem> lista[] = {
        {"CODBARRAS", Ordem::Codigo}, {"COD_FABLICANTE", Ordem::Referencia}, {"DESCRICAO", Ordem::Descricao},
        {"PRECO", Ordem::Preco},      {"PRECOB", Ordem::PrecoB},            {"PRECOC", Ordem::PrecoC},
        {"ESTOQUE", Ordem::Estoque}};
    for (const auto& [nome, ordem] : lista)
        if (coluna.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return ordem;
    return std::nullopt;
}

// Only modes 02, 03 and 12 can scan; for 12 only the first field's pattern is checked.
bool temVarredura(const ParametrosPesquisa& p) {
    if (p.param2 != QLatin1String("02") && p.param2 != QLatin1String("03") && p.param2 != QLatin1String("12"))
        return false;
    const QString& t = p.param;
    // The pattern must be "%" + text + "%" with no other "%" and no "_". "%CHOQUE%" passes; "%%"
    // is too short; "%A%B%" fails because the second "%" is at 2, not 4; "CHOQUE%" fails.
    return t.size() > 2 && t.startsWith(kPct) && t.endsWith(kPct) && t.indexOf(kPct, 1) == t.size() - 1 &&
           !t.contains(u'_');
}

ConsultaProdutos montarConsulta(const ParametrosPesquisa& p, int inicio, int quantidade, Ordem ordem,
                                const std::optional<QString>& varrerDesde) {
    // A selectable procedure produces its rows only as they are fetched, so FIRST stops it early.
    ConsultaProdutos c;
    // The scan form has no SKIP, because it resumes by code through DESDE instead of by row count.
    // Its LIMITE is bound later, in ler.
    if (varrerDesde) {
        c.sql = QStringLiteral("Select FIRST :QUANTIDADE * From PESQ_RAPIDA_ESTOQUE_P2(:STATUSE,:PARAM,:PARAM2,:PARAM3,"
                               ":ORDEM,'S',:DESDE,:LIMITE)");
    } else {
        c.sql = QStringLiteral(
            "Select FIRST :QUANTIDADE SKIP :INICIO * From PESQ_RAPIDA_ESTOQUE_P2(:STATUSE,:PARAM,:PARAM2,:PARAM3,:ORDEM)");
        c.params.add(QStringLiteral("INICIO"), inicio);
    }
    c.params.add(QStringLiteral("QUANTIDADE"), quantidade);
    c.params.add(QStringLiteral("STATUSE"), QStringLiteral("ATIVO"));
    c.params.add(QStringLiteral("PARAM"), p.param);
    c.params.add(QStringLiteral("PARAM2"), p.param2);
    c.params.add(QStringLiteral("PARAM3"), p.param3);
    c.params.add(QStringLiteral("ORDEM"), static_cast<int>(ordem));
    // The presence of DESDE is what ler uses to pick the scan statement.
    if (varrerDesde) c.params.add(QStringLiteral("DESDE"), *varrerDesde);
    return c;
}

// A zero or negative size falls back to the class defaults.
PesquisaProdutos::PesquisaProdutos(db::Connection& conexao, int tamanhoPagina, int limiteVarredura)
    : conexao_(conexao), pagina_(tamanhoPagina > 0 ? tamanhoPagina : kPagina),
      limite_(limiteVarredura > 0 ? limiteVarredura : kLimiteVarredura) {}

PesquisaProdutos::~PesquisaProdutos() = default;

db::RecordSet PesquisaProdutos::ler(const ConsultaProdutos& c) {
    // The reference aims at the member itself, so the statement created on first use is stored and
    // reused for that SQL form.
    std::unique_ptr<db::Statement>& s = c.params.find(QStringLiteral("DESDE")) != nullptr ? varredura_ : consulta_;
    if (!s) s = std::make_unique<db::Statement>(conexao_, c.sql);
    db::Params params = c.params;
    // Only the scan SQL has a LIMITE parameter, so it is bound only there.
    if (&s == &varredura_) params.add(QStringLiteral("LIMITE"), limite_);
    return s->query(params);
}

db::RecordSet PesquisaProdutos::pagina(int inicio) { return ler(montarConsulta(atual_, inicio, pagina_, ordem_)); }

// One bounded stretch of the scan, appended to `destino`; the row that only says where the stretch stopped (no
// description) moves the position on and is not shown. Returns the rows found.
int PesquisaProdutos::varrer(db::RecordSet& destino) {
    // Each scan request starts at offset 0 with the page size. An unset position is sent as "",
    // which scans from the register's start.
    const db::RecordSet r = ler(montarConsulta(atual_, 0, pagina_, ordem_, varrendoDesde_.value_or(QString())));
    const int desc = r.fieldIndex(QStringLiteral("DESCRICAO"));
    const int cod = r.fieldIndex(QStringLiteral("CODBARRAS"));
    // An empty destination takes the scan's columns before rows are appended.
    if (destino.fieldCount() == 0) destino.setFields(r.fields());
    int achados = 0;
    bool parou = false;
    for (int i = 0; i < r.recordCount(); ++i) {
        // The position moves to every row's code, stop rows included, so the next request resumes
        // after the last code the database read.
        varrendoDesde_ = r.value(i, cod).toString();
        // A null DESCRICAO marks a stop row: the database reached its LIMITE without filling the
        // page.
        if (r.value(i, desc).isNull()) {
            parou = true;
            continue;
        }
        destino.appendRow(r.rowValues(i));
        ++achados;
    }
    // The end of the register: a stretch that filled neither the page nor its bound.
    temMais_ = parou || r.recordCount() == pagina_;
    // Clearing the position at the end keeps buscarMais from starting another scan.
    if (!temMais_) varrendoDesde_.reset();
    return achados;
}

int PesquisaProdutos::pesquisar(const ParametrosPesquisa& p, Ordem ordem) {
    // The previous search is saved so a database error can restore it before rethrowing.
    const ParametrosPesquisa anterior = atual_;
    const Ordem ordemAnterior = ordem_;
    atual_ = p;
    ordem_ = ordem;
    db::RecordSet primeira;
    bool varrendo = false;
    try {
        primeira = pagina(0);
        // Clears a scan position left by the previous search.
        varrendoDesde_.reset();
        if (primeira.recordCount() == 0 && temVarredura(p)) {
            // "" means scan from the start. The loop runs until a row is found or the register
            // ends, so a zero result means nothing matches.
            varrendoDesde_ = QString();
            temMais_ = true;
            while (temMais_ && primeira.recordCount() == 0) varrer(primeira);
            varrendo = true;
        }
    } catch (...) {
        atual_ = anterior;  // a failed search leaves the previous rows and their pages
        ordem_ = ordemAnterior;
        throw;
    }
    if (varrendo) {
        // When the scan ran, the index had given no rows, and temMais_ was already set by varrer.
        linhasIndice_ = 0;
    } else {
        linhasIndice_ = primeira.recordCount();
        // Either a full page or a pattern that can still scan leaves more to read. For example 12
        // index rows for "%X%" keep temMais_ true; the next buscarMais reads the index from row
        // 12, gets none and starts the scan.
        temMais_ = primeira.recordCount() == pagina_ || temVarredura(p);
    }
    // The rows are replaced only after every read succeeded.
    linhas_ = std::move(primeira);
    return linhas_.recordCount();
}

// Runs the same parameters again from the first page, so the scan position and index count are
// rebuilt too.
int PesquisaProdutos::ordenar(Ordem ordem) { return pesquisar(atual_, ordem); }

int PesquisaProdutos::buscarMais() {
    if (!temMais_) return 0;
    // Cleared before any read, so an exception from the database leaves temMais_ false.
    temMais_ = false;  // a page that fails ends the reading instead of failing at every scroll
    if (!varrendoDesde_) {
        // The next index page starts at the number of index rows already read.
        const db::RecordSet mais = pagina(linhasIndice_);
        const int n = mais.recordCount();
        for (int i = 0; i < n; ++i) linhas_.appendRow(mais.rowValues(i));
        linhasIndice_ += n;
        if (n == pagina_) {
            temMais_ = true;
            return n;
        }
        // A short page without a scan pattern ends the reading with temMais_ false.
        if (!temVarredura(atual_)) return n;
        varrendoDesde_ = QString();  // the index's rows are all here: the scan begins
        // If this page brought rows, they are returned and the scan waits for the next call. If it
        // brought none, the scan runs now so the call is not empty.
        if (n > 0) {
            temMais_ = true;
            return n;
        }
    }
    // Reached too when a scan is already under way.
    return varrer(linhas_);
}

// Each call either reads something or clears temMais_, so the loop ends. An exception from
// buscarMais leaves it with temMais_ false.
void PesquisaProdutos::buscarTudo() {
    while (temMais_) buscarMais();
}

db::RecordSet lerComposicao(db::Connection& conexao) {
    return conexao.query(QStringLiteral("select * from COMPOSICAO_TOTAL order by CP_CODIGO_PRO, ORDEM"));
}

void componentesDe(const db::RecordSet& composicao, const QString& codigo, db::RecordSet& destino) {
    // The columns are reset only when their count differs from the composition's.
    if (destino.fieldCount() != composicao.fieldCount()) destino.setFields(composicao.fields());
    QList<QList<db::Value>> linhas;
    const int col = composicao.fieldIndex(QStringLiteral("CP_CODIGO_PRO"));
    const QString chave = codigo.trimmed();
    // A missing CP_CODIGO_PRO column or a blank code leaves the destination with no rows.
    if (col >= 0 && !chave.isEmpty())
        for (int i = 0; i < composicao.recordCount(); ++i)
            if (composicao.value(i, col).toString().trimmed() == chave) linhas.append(composicao.rowValues(i));
    destino.setRows(linhas);
}

db::RecordSet lerFornecedores(db::Connection& conexao) {
    return conexao.query(QStringLiteral("select NOME, CNPJ  from FORNECEDORES"));
}

QString nomeFornecedor(const db::RecordSet& fornecedores, const QString& cnpj) {
    // A blank CNPJ returns empty without searching; otherwise the CNPJ is compared exactly,
    // without trimming.
    if (cnpj.trimmed().isEmpty()) return {};
    for (int i = 0; i < fornecedores.recordCount(); ++i)
        if (fornecedores.value(i, QStringLiteral("CNPJ")).toString() == cnpj)
            return fornecedores.value(i, QStringLiteral("NOME")).toString();
    return {};
}

FornecedorAchado procurarFornecedor(db::Connection& conexao, const QString& nome) {
    // Only the first supplier whose name contains the text is used.
    const db::Row r = conexao.queryRow(QStringLiteral("Select * From fornecedores where nome containing :NOME"),
                                       {{QStringLiteral("NOME"), nome}});
    if (r.isEmpty()) return {};
    return {r.value(QStringLiteral("NOME")).toString(), r.value(QStringLiteral("CODIGO_ESTOQUE")).toString()};
}

QString textoNumero(double valor) {
    // Fifteen significant digits, then a decimal comma: 7.5 gives "7,5" and 3.0 gives "3".
    QString t = QString::number(valor, 'g', 15);
    t.replace(u'.', u',');
    return t;
}

std::optional<double> lerNumero(const QString& texto) { return fmt::parseAmount(fmt::amountKeyText(texto)); }

QString textoDinheiro(const db::Value& v) { return v.isNull() ? QString() : fmt::formatMoney(v.toDouble()); }

// Three checks in order, and the first that finds a row wins: set aside for quotation, in an open
// quotation, already bought.
QString situacaoCompra(db::Connection& conexao, const QString& codigo, bool matriz) {
    const QString cod = codigo.trimmed();
    const db::Row separado = conexao.queryRow(QStringLiteral("select * from  PESQ_COMPRA_COD2(:param,:param2)"),
                                              {{QStringLiteral("param"), cod}, {QStringLiteral("param2"), "S"}});
    if (!separado.isEmpty())
        return QStringLiteral("Item separado para cotação!") + kQuebra + QStringLiteral("Data :") +
               data(separado.value(QStringLiteral("CP_DATA")));

    const db::Row cotacao = conexao.queryRow(QStringLiteral("select * FROM PROC_ITEM_COTACAO_STS(:param,:param2)"),
                                             {{QStringLiteral("param"), cod}, {QStringLiteral("param2"), "N"}});
    if (!cotacao.isEmpty())
        return QStringLiteral("Produto já encontra em cotação!!") + kQuebra + QStringLiteral("Nº da Cotação:") +
               cotacao.value(QStringLiteral("C_COD_COTACAO")).toString() + kQuebra +
               QStringLiteral("Data da Cotação:") + data(cotacao.value(QStringLiteral("C_DATA_COTACAO"))) + kQuebra +
               (matriz ? QStringLiteral("Quantidade:") : QStringLiteral("Quant:")) +
               numero(cotacao.value(QStringLiteral("C_QUANTIDADE")));

    const db::Row comprado = conexao.queryRow(matriz ? QStringLiteral("select * FROM PROC_COTA_APROVADO_PED(:param)")
                                                     : QStringLiteral("select * FROM  PROC_COTA_APROVADO_PED(:param)"),
                                              {{QStringLiteral("param"), cod}});
    if (!comprado.isEmpty())
        return QStringLiteral("Produto já foi Comprado!!") + kQuebra + QStringLiteral("Nº da Cotação/Pedido:") +
               comprado.value(QStringLiteral("A_COD_COTACAO")).toString() + kQuebra +
               QStringLiteral("Data da Compra:") + data(comprado.value(QStringLiteral("A_DATA_COTACAO"))) + kQuebra +
               QStringLiteral("Quantidade:") + numero(comprado.value(QStringLiteral("A_QUANTIDADE")));

    return QStringLiteral("Item não encontrado em processo de Compras!");
}

QString mensagemNcm(db::Connection& conexao, const QString& codigo) {
    const db::Row r = conexao.queryRow(QStringLiteral("select CLASS_FISCAL from  PRODUTOS WHERE CODBARRAS=:COD"),
                                       {{QStringLiteral("COD"), codigo}});
    if (r.isEmpty()) return {};
    return QStringLiteral("NCM !!") + kQuebra + QStringLiteral("Nº:") + r.value(QStringLiteral("CLASS_FISCAL")).toString() +
           kQuebra;
}

// Only the first line's QUANT_PEDIDO is read.
std::optional<double> quantidadeNoCompras(db::Connection& conexao, const QString& codigo) {
    const db::Row r = conexao.queryRow(QStringLiteral("select * from  FILTRO_PED_ESTOQUE(:param)"),
                                       {{QStringLiteral("param"), codigo}});
    if (r.isEmpty()) return std::nullopt;
    return r.value(QStringLiteral("QUANT_PEDIDO")).toDouble();
}

DadosLoja dadosLojaAtual(db::Connection& conexao) {
    const ui::Session& s = ui::Session::atual();
    // The user and the trimmed store code come from the session; the trade name and CNPJ are
    // filled from ACESSO_LOJAS below.
    DadosLoja d{{}, {}, s.usuario, s.loja.trimmed()};
    const db::Row r = conexao.queryRow(QStringLiteral("select FANTASIA, CNPJ from ACESSO_LOJAS where LOJA = :LOJA"),
                                       {{QStringLiteral("LOJA"), d.loja}});
    d.fantasia = r.value(QStringLiteral("FANTASIA")).toString();
    d.cnpj = r.value(QStringLiteral("CNPJ")).toString();
    return d;
}

namespace {
// The parameter set shared by both inserts; an order adds STATUS "E" and OBS1 to it.
db::Params parametrosPedido(const DadosLoja& loja, const ItemPedido& item, double quantidade) {
    return {{QStringLiteral("NOME_RAZAO"), loja.fantasia}, {QStringLiteral("CNPJ"), loja.cnpj},
            {QStringLiteral("CODIGO_BARRAS"), item.codBarras}, {QStringLiteral("CODIGO_FABRICA"), item.codFabricante},
            {QStringLiteral("DESCRICAO"), item.descricao},     {QStringLiteral("QUANT_PEDIDO"), quantidade},
            {QStringLiteral("USUARIO"), loja.usuario},         {QStringLiteral("LOJA"), loja.loja}};
}
}  // namespace

void inserePedidoEstoque(db::Connection& conexao, const DadosLoja& loja, const ItemPedido& item, double quantidade) {
    conexao.call(QStringLiteral("INSERE_PED_ESTOQUE"), parametrosPedido(loja, item, quantidade));
}

void insereEncomenda(db::Connection& conexao, const DadosLoja& loja, const ItemPedido& item, double quantidade,
                     const QString& observacao) {
    db::Params p = parametrosPedido(loja, item, quantidade);
    p.add(QStringLiteral("STATUS"), QStringLiteral("E"));
    p.add(QStringLiteral("OBS1"), observacao);
    conexao.call(QStringLiteral("INSERE_PED_ESTOQUE_EC"), p);
}

// Sends only the barcode and quantity to ATUALIZA_PED_ENTRADA, with no store or user data.
void acrescentaPedido(db::Connection& conexao, const QString& codBarras, double quantidade) {
    conexao.call(QStringLiteral("ATUALIZA_PED_ENTRADA"),
                 {{QStringLiteral("CODIGO_BARRAS"), codBarras}, {QStringLiteral("QUANT"), quantidade}});
}

}  // namespace orvia::products
