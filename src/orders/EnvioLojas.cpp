#include "orders/EnvioLojas.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <iterator>

namespace orvia::orders {

namespace {

void passo(const counter::AntesDoPasso& antes, const QString& nome) {
    if (antes) antes(nome);
}

db::Value coluna(const db::RecordSet& rs, int linha, const char* nome) {
    const int c = rs.fieldIndex(QString::fromLatin1(nome));
    return c < 0 ? db::Value() : rs.value(linha, c);
}

QString texto(const db::RecordSet& rs, int linha, const char* nome) { return coluna(rs, linha, nome).toString(); }

db::Value cortado(const db::Value& v) { return v.isNull() ? db::Value() : db::Value(cortaCentavos(v.toDecimal(4))); }

qint64 proximo(db::Connection& c, const QString& procedimento) {
    return c.call(procedimento).value(QStringLiteral("ATUAL")).toInt64();
}

}  // namespace

Decimal cortaCentavos(const Decimal& valor) {
    // The 0.0009 only made up for binary fractions (1.15 held as 1.14999...): at the database's four decimals the
    // value is exact, and a longer one is first brought to four decimals. Then the fraction of a cent is dropped.
    const Decimal x = valor.rescaled(4);
    return Decimal(x.units() / 100, 2);
}

QString enviarPedido(db::Connection& alvo, const db::RecordSet& dav, const db::RecordSet& parcelas,
                     const DadosEnvioPedido& dados, const std::function<void(int)>& progresso,
                     const counter::AntesDoPasso& antes) {
    db::Transaction t(alvo);
    passo(antes, QStringLiteral("numeração"));
    const qint64 atual = proximo(alvo, QStringLiteral("INSERECODCUPOM_2"));
    const QString numero = counter::numeroDav(u'P', atual);
    // Prepared once for the whole order; the values go by position, in the order of the procedure's inputs, and
    // the DAV's columns are looked up once, not for every item.
    db::Statement item(alvo, QStringLiteral(
        "execute procedure PROC_INSERE_ORC_3SE(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "NULL, ?, ?)"));
    // Each input: the DAV's column and the length it is cut to (0: not cut); NUM_ORCA is the new number.
    struct Entrada {
        const char* coluna;
        int corte;
    };
    static constexpr Entrada kEntradas[] = {
        {"CODIGO", 0},         {"DESCRICAO", 50},    {"CODBARRAS", 0},      {"PRECO", 0},        {"QUANTIDADE", 0},
        {"SOMA", 0},           {"VAL", 0},           {"TIPO_DESC", 2},      {"USUARIO", 20},     {"CPF_CNPJ", 18},
        {nullptr, 0},          {"NOME_OFICINA", 50}, {"VAL_DES", 0},        {"VAL_TOTAL", 0},    {"LOJA", 20},
        {"NOME", 50},          {"COD_FABLICANTE", 50}, {"LOCALIZACAO", 100}, {"I_ACR_DESC", 1}, {"I_TIPO_DESC", 1},
        {"I_VAL_DESC", 0},     {"I_TOTAL_DESC", 0},  {"OBS_ORC", 50},       {"COD_DESC", 1},     {"SERIE_GNF", 0}};
    int indices[std::size(kEntradas)];
    for (std::size_t i = 0; i < std::size(kEntradas); ++i)
        indices[i] = kEntradas[i].coluna ? dav.fieldIndex(QString::fromLatin1(kEntradas[i].coluna)) : -1;
    for (int r = 0; r < dav.recordCount(); ++r) {
        passo(antes, QStringLiteral("item %1").arg(r + 1));
        db::Params valores;
        for (std::size_t i = 0; i < std::size(kEntradas); ++i) {
            const Entrada& e = kEntradas[i];
            if (!e.coluna) {
                valores.add(numero);
                continue;
            }
            const db::Value v = indices[i] < 0 ? db::Value() : dav.value(r, indices[i]);
            if (i == 2) valores.add(v.toString().trimmed());  // CODBARRAS, never NULL
            else if (i == 3 || i == 5) valores.add(cortado(v));  // PRECO and SOMA, cut to the cent
            else if (e.corte > 0 && !v.isNull()) valores.add(v.toString().left(e.corte));
            else valores.add(v);
        }
        item.run(valores);
        if (progresso) progresso(r + 1);
    }
    if (!parcelas.isEmpty() && texto(parcelas, 0, "EX_TIPO").trimmed() == QLatin1String("Duplicata")) {
        db::Statement parcela(alvo, QStringLiteral(
            "execute procedure INSERE_PARCELA_DP1(:DP_COD_DUPLICATA, :DP_QUANT_PARCELA, :DP_VALOR_PARCELA, "
            ":DP_DATA_VENCIMENTO, 'S', :DP_CPF_CNPJ_DP, NULL, :DP_USUARIO, :DP_TIPO_DUPLICATA, NULL, NULL, NULL, "
            ":DP_CUPOM, :DP_OBS, '', :LOJA, :DP_DATA_EMISSAO, '', '0000', '0000', :HORA_VENDA, '', '', '')"));
        const QString cpf = dav.isEmpty() ? QString() : texto(dav, 0, "CPF_CNPJ");
        const db::Value vendedor = dav.isEmpty() ? db::Value() : coluna(dav, 0, "USUARIO");
        const db::Value emissao = dav.isEmpty() ? db::Value() : coluna(dav, 0, "DATA_ORCAMENTO");
        for (int p = 0; p < parcelas.recordCount(); ++p) {
            passo(antes, QStringLiteral("parcela %1").arg(p + 1));
            parcela.run({{QStringLiteral("DP_COD_DUPLICATA"), atual},
                         {QStringLiteral("DP_QUANT_PARCELA"), coluna(parcelas, p, "EX_QUANT_PARCELA")},
                         {QStringLiteral("DP_VALOR_PARCELA"), coluna(parcelas, p, "EX_VALOR_PARCELA")},
                         {QStringLiteral("DP_DATA_VENCIMENTO"), coluna(parcelas, p, "EX_DATA_VENCIMENTO")},
                         {QStringLiteral("DP_CPF_CNPJ_DP"), cpf},
                         {QStringLiteral("DP_USUARIO"), vendedor},
                         {QStringLiteral("DP_TIPO_DUPLICATA"), coluna(parcelas, p, "EX_TIPO")},
                         {QStringLiteral("DP_CUPOM"), numero},
                         {QStringLiteral("DP_OBS"), QStringLiteral("Origem:") + dados.origem},
                         {QStringLiteral("LOJA"), dados.lojaSessao},
                         {QStringLiteral("DP_DATA_EMISSAO"), emissao},
                         {QStringLiteral("HORA_VENDA"), clock::now()}});
        }
    }
    passo(antes, QStringLiteral("confirmação"));
    t.commit();
    return numero;
}

QString enviarOrcamentoMatriz(db::Connection& alvo, const counter::DadosDav& dav, const db::RecordSet& lista,
                              const std::function<void(const QString&)>& numerado,
                              const counter::AntesDoPasso& antes) {
    // The number is drawn first (a generator is never given back, so a failed quote leaves a gap whatever the
    // transaction); the quote's rows, with the delete of any left under that number, go in one transaction.
    passo(antes, QStringLiteral("numeração"));
    const QString numero = counter::numeroDav(u'B', proximo(alvo, QStringLiteral("INSERECODCUPOM_3")));
    if (numerado) numerado(numero);
    return counter::gravarOrcamento(alvo, dav, lista, numero, antes);
}

}  // namespace orvia::orders
