/*
 * Reads, validates, saves and deletes the client register's record through one db::Connection held
 * by CadastroClientes, plus a short-date parser used by the screen. The screen passes a
 * db::RecordSet that abrirVazio, carregar or pesquisar refill from stored procedures, and gravar
 * later writes back. gravar first checks the CPF/CNPJ with Valida_CPF_CNPJ and cadastrado. A new
 * client then gets a drawn code and an insert built from colunasDoCadastro; an edited one goes to
 * gravarAlteracao, which applies only that row's changes through db::Provider. Both writes run
 * inside a db::Transaction and end with mergeChanges on success.
 */
#include "ClientRegisterData.h"

#include "core/CpfCnpj.h"
#include "db/Provider.h"

#include <QRegularExpression>

namespace orvia::clients {

namespace {

// A text no client is stored under: the procedure then answers with no row but with every column.
constexpr auto kNenhumCliente = "1qwesdewxxx36";

// Turns one Latin-1 column literal into a QString so the list below can be built from plain C
// strings.
QString campo(const char* nome) { return QString::fromLatin1(nome); }

}  // namespace

// Built once, on first call, and shared afterwards. Its order is the column order of the insert in
// gravar and of the update list in gravarAlteracao.
const QStringList& colunasDoCadastro() {
    static const QStringList colunas = [] {
        QStringList c;
        for (const char* nome :
             {"CODIGOCLI", "CPF_CNPJ_CLI", "CB_PESSOA", "NOME", "FANTASIA", "PROPRIETARIO", "RESPNSAVEL", "COMPRADOR",
              "RG", "INSC_MUNI", "DATANASCIMENTO", "SEXO", "FOTO", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO",
              "CIDADE", "CEP", "ESTADO", "FCP_LOCAL_NASCIMENTO", "NACIONALIDADE", "TELEFONE", "FAX", "CELULAR", "EMAIL",
              "HOMEPAGE", "CB_ENDERECO", "CB_NUMERO", "CB_BAIRRO", "CB_CIDADE", "CB_CEP", "CB_ESTADO", "REFERENCIA",
              "CB_TELEFONE", "CB_BLOQUEADO", "CB_DATA_BLOC", "CB_INATIVO", "CB_DATA_INAT", "CB_TIPO_CONS",
              "CB_TELEFONE_PESQ", "CB_FUNCIONARIO", "CB_DATA_PESQ", "OBS", "NOME_REF1", "REF1", "NOME_BANCO1",
              "REFBANCO1", "NOME_REF2", "REF2", "NOME_BANCO2", "REFBANCO2", "NOME_REF3", "REF3", "NOME_BANCO3",
              "REFBANCO3", "FCP_NOME_PAI", "FCP_NOME_MAE", "FCP_ENDERECO", "FCP_NUMERO", "FCP_COMPLEMENTO",
              "FCP_BAIRRO", "FCP_CIDADE", "FCP_UF", "FCP_CEP", "FCP_TELF_C", "FCP_TELF_R", "FCP_TELF_CEL",
              "FCP_TELF_FAX", "DCP_DEPENDENTES", "TCP_TIPO_RESIDENCIA", "ICP_INSTRUCAO", "CP_NATUREZA_OCUPACAO",
              "CP_RENDA_MENSAL", "TCP_TEMPO_RESIDENCIA_ATUAL", "TCP_TEMPO_RESIDENCIA_ANTERIOR", "CP_NOME_CONJ",
              "CP_CPF_CONJ", "CP_RG_CONJ", "CP_ORG_EMI_CONJ", "CP_UF_EMI_CONJ", "CP_DATA_EMI_CONJ", "CP_EMPRESA1_NOME",
              "CP_EMPRESA1_CNPJ", "CP_EMPRESA1_END", "CP_EMPRESA1_NUMERO", "CP_EMPRESA1_COMPLE", "CP_EMPRESA1_BAIRRO",
              "CP_EMPRESA1_CIDADE", "CP_EMPRESA1_UF", "CP_EMPRESA1_CEP", "CP_EMPRESA1_CARGO", "CP_EMPRESA_NOME",
              "CP_EMPRESA_CNPJ", "CP_EMPRESA_END", "CP_EMPRESA_NUMERO", "CP_EMPRESA_COMPLE", "CP_EMPRESA_BAIRRO",
              "CP_EMPRESA_CIDADE", "CP_EMPRESA_UF", "CP_EMPRESA_CEP", "CP_EMPRESA_CARGO", "OCORRENCIA"})
            c.append(campo(nome));
        return c;
    }();
    return colunas;
}

CadastroClientes::CadastroClientes(db::Connection& conexao) : conexao_(conexao) {}

void CadastroClientes::abrirVazio(db::RecordSet& rs) {
    conexao_.queryInto(rs, QStringLiteral("select * from  PROC_PESQ_CLIENTE_GERAL1(:param)"),
                       {{QStringLiteral("param"), QString::fromLatin1(kNenhumCliente)}});
}

// rs.first() puts the first row current so the screen shows it. The count, not first(), decides
// the result, so an empty set returns false.
bool CadastroClientes::carregar(db::RecordSet& rs, const QString& cpfCnpj) {
    conexao_.queryInto(rs, QStringLiteral("select * from  PROC_PESQ_CLIENTE_GERAL4_1(:param)"),
                       {{QStringLiteral("param"), cpfCnpj}});
    rs.first();
    return rs.recordCount() > 0;
}

// With `exceto` set, a row under that code is ignored. Example: editing client 7, rows {7} give
// false, while rows {7, 12} give true. With no `exceto`, any row gives true.
bool CadastroClientes::cadastrado(const QString& cpfCnpj, std::optional<qint64> exceto) {
    // A result set of its own: the record being edited stays as it is.
    const db::RecordSet achados =
        conexao_.query(QStringLiteral("select CODIGOCLI from  PROC_PESQ_CLIENTE_GERAL1(:param)"),
                       {{QStringLiteral("param"), cpfCnpj}});
    for (int r = 0; r < achados.recordCount(); ++r)
        if (!exceto || achados.value(r, 0).toInt64() != *exceto) return true;
    return false;
}

// conflitos_ is cleared on every call, so conflitos() only ever describes the last save. A record
// in Browse state has nothing pending and is answered with Falha.
Gravacao CadastroClientes::gravar(db::RecordSet& rs, const QString& usuario, const QString& loja) {
    conflitos_.clear();
    const db::EditState estado = rs.state();
    if (estado == db::EditState::Browse) return Gravacao::Falha;
    const bool novo = estado == db::EditState::Insert;
    const QString cpf = rs.fieldValue(QStringLiteral("CPF_CNPJ_CLI")).toString();
    std::optional<qint64> codigo;
    QString cpfGravado;
    if (!novo) {
        // The code and the number are read as the row's values rather than as the pending field
        // values, so cpfGravado is what the edit started from and cpf is what the user typed.
        codigo = rs.value(rs.currentRow(), QStringLiteral("CODIGOCLI")).toInt64();
        cpfGravado = rs.value(rs.currentRow(), QStringLiteral("CPF_CNPJ_CLI")).toString();
    }

    // A number already on file is not judged again (the walk-in customer "121" is not a CPF), nor is
    // one only written with other punctuation; a new or changed number must be valid and must not
    // belong to another client. Checked before a code is drawn, and again inside the transaction.
    const bool conferir = novo || chaveCpfCnpj(cpf) != chaveCpfCnpj(cpfGravado);
    if (conferir) {
        if (!Valida_CPF_CNPJ(cpf)) return Gravacao::DocumentoInvalido;
        try {
            if (cadastrado(cpf, codigo)) return Gravacao::Duplicado;
        } catch (const std::exception&) {
            return Gravacao::Falha;
        }
    }
    // An edit is only checked here for the number when it changed. gravarAlteracao repeats the
    // duplicate check inside its transaction under the same condition.
    if (!novo) return gravarAlteracao(rs, conferir);

    try {
        // Drawn outside the transaction: the code is spent even if the write fails.
        const db::Row saida = conexao_.call(QStringLiteral("INSERECODCLIENTE"));
        const db::Value atual = saida.value(QStringLiteral("ATUAL"));
        // A null ATUAL means no code was drawn. Nothing has been written yet, and rs keeps its
        // pending insert.
        if (atual.isNull()) return Gravacao::Falha;
        // Set in rs before the transaction, so CODIGOCLI is the first non-null column of the
        // insert. On a later failure rs still carries this spent code.
        rs.setFieldValue(QStringLiteral("CODIGOCLI"), atual.toInt64());
        db::Transaction transacao(conexao_);
        // Returning here leaves without commit(), so nothing is written. rs stays in Insert state
        // with the drawn code.
        if (cadastrado(cpf)) return Gravacao::Duplicado;  // registered meanwhile at another workstation
        // Columns left empty are not named, so the table's defaults (not blocked, active, the
        // registration date) apply.
        QStringList nomes;
        // nomes, marcas and valores grow in step, so each positional "?" binds the value at the
        // same index.
        QStringList marcas;
        db::Params valores;
        // Example: with only CODIGOCLI, CPF_CNPJ_CLI and NOME filled, the statement becomes
        // "insert into CLIENTES (CODIGOCLI,CPF_CNPJ_CLI,NOME,USUARIO,LOJA) values (?,?,?,?,?)".
        for (const QString& coluna : colunasDoCadastro()) {
            if (rs.fieldIndex(coluna) < 0) continue;
            const db::Value v = rs.fieldValue(coluna);
            if (v.isNull()) continue;
            nomes.append(coluna);
            marcas.append(QStringLiteral("?"));
            valores.add(v);
        }
        nomes << QStringLiteral("USUARIO") << QStringLiteral("LOJA");
        marcas << QStringLiteral("?") << QStringLiteral("?");
        // An empty user or store is sent as null rather than as an empty text.
        valores.add(usuario.isEmpty() ? db::Value() : db::Value(usuario));
        valores.add(loja.isEmpty() ? db::Value() : db::Value(loja));
        conexao_.execute(QStringLiteral("insert into CLIENTES (%1) values (%2)")
                             .arg(nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                         valores);
        transacao.commit();
    } catch (const std::exception&) {
        return Gravacao::Falha;
    }
    // Posted only after the commit. Any exception above returns before this line, so rs keeps the
    // record pending.
    rs.post();
    rs.mergeChanges();
    return Gravacao::Gravado;
}

Gravacao CadastroClientes::gravarAlteracao(db::RecordSet& rs, bool conferirDuplicado) {
    // The code is taken from the row before post(); it is the key the duplicate check excludes.
    const qint64 codigo = rs.value(rs.currentRow(), QStringLiteral("CODIGOCLI")).toInt64();
    const QString cpf = rs.fieldValue(QStringLiteral("CPF_CNPJ_CLI")).toString();
    // Posted first, so the change log holds what the user changed against what was loaded; any
    // failure puts the record back into editing with the user's input, the loaded values kept.
    const QList<db::Value> digitados = [&] {
        QList<db::Value> v;
        for (const db::FieldDef& f : rs.fields()) v.append(rs.fieldValue(f.name));
        return v;
    }();
    if (!rs.post()) return Gravacao::Falha;
    // The row identity picks this record's entries out of rs.changes(), which can also hold other
    // rows.
    const quint64 id = rs.rowId(rs.currentRow());
    // Undoes the post and puts the record back in edit with the typed values. They are restored by
    // field position, matching the order in which digitados was filled. If edit() fails, the
    // values are not restored.
    auto voltar = [&](Gravacao g) {
        rs.cancelChanges();
        if (rs.edit())
            for (int c = 0; c < digitados.size(); ++c) rs.setFieldValue(rs.fields()[c].name, digitados[c]);
        return g;
    };
    try {
        db::Transaction transacao(conexao_);
        if (conferirDuplicado && cadastrado(cpf, codigo)) return voltar(Gravacao::Duplicado);
        QStringList colunas;
        for (const QString& coluna : colunasDoCadastro())
            if (coluna != QLatin1String("CODIGOCLI") && rs.fieldIndex(coluna) >= 0) colunas.append(coluna);
        db::Provider provider(conexao_, QStringLiteral("CLIENTES"), {QStringLiteral("CODIGOCLI")});
        provider.setUpdateFields(colunas);
        for (const db::RowChange& mudanca : rs.changes()) {
            if (mudanca.rowId != id) continue;
            if (const auto falha = provider.applyChange(rs, mudanca)) {
                conflitos_ = falha->conflicts;
                // A failure that lists no columns is reported as Falha, and one that lists columns
                // as Conflito. The list stays in conflitos_ for the screen.
                return voltar(conflitos_.isEmpty() ? Gravacao::Falha : Gravacao::Conflito);
            }
        }
        transacao.commit();
    } catch (const std::exception&) {
        return voltar(Gravacao::Falha);
    }
    rs.mergeChanges();
    return Gravacao::Gravado;
}

void CadastroClientes::excluir(db::RecordSet& rs) {
    // Checked before any statement, so an empty set writes nothing.
    if (rs.currentRow() < 0) throw db::DbError(QStringLiteral("Nenhum cliente para excluir."));
    const db::Value codigo = rs.value(rs.currentRow(), QStringLiteral("CODIGOCLI"));
    db::Transaction transacao(conexao_);
    conexao_.execute(QStringLiteral("delete from CLIENTES where CODIGOCLI = :CODIGO"),
                     {{QStringLiteral("CODIGO"), codigo}});
    transacao.commit();
    // The row leaves rs only after the commit. If the delete or the commit throws, rs still shows
    // the client.
    rs.deleteCurrent();
    rs.mergeChanges();
}

void CadastroClientes::pesquisar(db::RecordSet& rs, const QString& texto) {
    conexao_.queryInto(rs, QStringLiteral("select * from PROC_FCLIENTE(:param)"), {{QStringLiteral("param"), texto}});
}

// The year is placed in 2000–2099 and moved back a century when it lies more than fifty years past
// `hoje`. With hoje in 2024, "05/03/30" gives 2030-03-05 and "05/03/80" gives 1980-03-05.
std::optional<QDate> lerDataCurta(const QString& texto, const QDate& hoje) {
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{2})/(\\d{2})/(\\d{2})\\s*$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    int ano = 2000 + m.captured(3).toInt();
    if (ano > hoje.year() + 50) ano -= 100;
    const QDate data(ano, m.captured(2).toInt(), m.captured(1).toInt());
    // Numbers that form no calendar day, such as "31/02/24", give nullopt, as do texts not in the
    // dd/mm/yy shape.
    if (!data.isValid()) return std::nullopt;
    return data;
}

}  // namespace orvia::clients
