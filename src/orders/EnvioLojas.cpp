#include "orders/EnvioLojas.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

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

db::Value primeiros(const db::RecordSet& rs, int linha, const char* nome, int n) {
    const db::Value v = coluna(rs, linha, nome);
    return v.isNull() ? v : db::Value(v.toString().left(n));
}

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
    // Prepared once for the whole order.
    db::Statement item(alvo, QStringLiteral(
        "execute procedure PROC_INSERE_ORC_3SE(:CODIGO, :DESCRICAO, :CODBARRAS, :PRECO, :QUANTIDADE, :SOMA, :VAL, "
        ":TIPO_DESC, :USUARIO, :CPF_CNPJ, :NUM_ORCA, :NOME_OFICINA, :VAL_DES, :VAL_TOTAL, :LOJA, :NOME, "
        ":COD_FABLICANTE, :LOCALIZACAO, :I_ACR_DESC, :I_TIPO_DESC, :I_VAL_DESC, :I_TOTAL_DESC, :OBS_ORC, NULL, "
        ":COD_DESC, :SERIE_GNF)"));
    for (int r = 0; r < dav.recordCount(); ++r) {
        passo(antes, QStringLiteral("item %1").arg(r + 1));
        item.execute({{QStringLiteral("CODIGO"), coluna(dav, r, "CODIGO")},
                      {QStringLiteral("DESCRICAO"), primeiros(dav, r, "DESCRICAO", 50)},
                      {QStringLiteral("CODBARRAS"), texto(dav, r, "CODBARRAS").trimmed()},
                      {QStringLiteral("PRECO"), cortado(coluna(dav, r, "PRECO"))},
                      {QStringLiteral("QUANTIDADE"), coluna(dav, r, "QUANTIDADE")},
                      {QStringLiteral("SOMA"), cortado(coluna(dav, r, "SOMA"))},
                      {QStringLiteral("VAL"), coluna(dav, r, "VAL")},
                      {QStringLiteral("TIPO_DESC"), primeiros(dav, r, "TIPO_DESC", 2)},
                      {QStringLiteral("USUARIO"), primeiros(dav, r, "USUARIO", 20)},
                      {QStringLiteral("CPF_CNPJ"), primeiros(dav, r, "CPF_CNPJ", 18)},
                      {QStringLiteral("NUM_ORCA"), numero},
                      {QStringLiteral("NOME_OFICINA"), primeiros(dav, r, "NOME_OFICINA", 50)},
                      {QStringLiteral("VAL_DES"), coluna(dav, r, "VAL_DES")},
                      {QStringLiteral("VAL_TOTAL"), coluna(dav, r, "VAL_TOTAL")},
                      {QStringLiteral("LOJA"), primeiros(dav, r, "LOJA", 20)},
                      {QStringLiteral("NOME"), primeiros(dav, r, "NOME", 50)},
                      {QStringLiteral("COD_FABLICANTE"), primeiros(dav, r, "COD_FABLICANTE", 50)},
                      {QStringLiteral("LOCALIZACAO"), primeiros(dav, r, "LOCALIZACAO", 100)},
                      {QStringLiteral("I_ACR_DESC"), primeiros(dav, r, "I_ACR_DESC", 1)},
                      {QStringLiteral("I_TIPO_DESC"), primeiros(dav, r, "I_TIPO_DESC", 1)},
                      {QStringLiteral("I_VAL_DESC"), coluna(dav, r, "I_VAL_DESC")},
                      {QStringLiteral("I_TOTAL_DESC"), coluna(dav, r, "I_TOTAL_DESC")},
                      {QStringLiteral("OBS_ORC"), primeiros(dav, r, "OBS_ORC", 50)},
                      {QStringLiteral("COD_DESC"), primeiros(dav, r, "COD_DESC", 1)},
                      {QStringLiteral("SERIE_GNF"), coluna(dav, r, "SERIE_GNF")}});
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
            parcela.execute({{QStringLiteral("DP_COD_DUPLICATA"), atual},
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
