// Storing warranty orders and technical reports: an order of the chain's own, with its requisition or its
// technical-report records, in the order's one transaction.
#include "counter/Garantia.h"

#include "core/Formats.h"
#include "counter/ListaDav.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/RecordSet.h"

namespace orvia::counter {

namespace {

void passo(const AntesDoPasso& antes, const QString& nome) {
    if (antes) antes(nome);
}

QDate dataDoLaudo(const QString& texto) {
    const auto d = fmt::parseDate(texto);
    if (!d) throw db::DbError(QStringLiteral("Data inválida: %1").arg(texto.trimmed()));
    return *d;
}

}  // namespace

QString gravarGarantia(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const AntesDoPasso& antes) {
    // Stored as any order is, its goods going back on an internal requisition.
    Pagamento p;
    p.forma = FormaPagamento::Garantia;
    return gravarPedido(c, dav, lista, p, antes);
}

QString gravarLaudo(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const DadosLaudo& laudo,
                    const AntesDoPasso& antes) {
    DadosDav cab = dav;
    cab.obsGarantia = laudo.observacoes.left(50);
    cab.statusPedido = QStringLiteral("F");  // a technical report is concluded as it is stored
    Pagamento p;
    p.forma = FormaPagamento::Laudo;
    p.aposItem = [&](db::Connection& conexao, const QString& numero, int r) {
        passo(antes, QStringLiteral("laudo %1").arg(r + 1));
        // Texts cut to the widths the procedure declares, as typed parameters would be.
        conexao.call(QStringLiteral("INSERE_TRANSF_LOJA_LAUDO"),
               {{QStringLiteral("CODIGO"), lista.value(r, campo::Codigo)},
                {QStringLiteral("CODBARRAS"), lista.value(r, campo::CodBarras).toString().left(128)},
                {QStringLiteral("COD_FABLICANTE"), lista.value(r, campo::COD_FABLICANTE).toString().left(100)},
                {QStringLiteral("DESCRICAO"), lista.value(r, campo::Descricao).toString().left(100)},
                {QStringLiteral("QUANTIDADE"), lista.value(r, campo::QUANTIDADE)},
                {QStringLiteral("PRECO"), lista.value(r, campo::PRECO)},
                {QStringLiteral("SOMA"), lista.value(r, campo::Soma)},
                {QStringLiteral("PEDIDO"), numero},
                {QStringLiteral("CPF_CNPJ"), dav.cpfCnpj.left(18)},
                {QStringLiteral("NOME"), dav.nome.left(100)},
                {QStringLiteral("USUARIO"), dav.vendedor.left(20)},
                {QStringLiteral("LOJA"), dav.loja.left(20)},
                {QStringLiteral("L_CNPJ"), laudo.cnpj.left(18)},
                {QStringLiteral("L_NOME"), laudo.nome.left(100)},
                {QStringLiteral("L_TELEFONE"), laudo.telefone.left(15)},
                {QStringLiteral("L_EMAIL"), laudo.email.left(100)},
                {QStringLiteral("L_LOJA_VENDEU"), laudo.lojaVendeu.left(20)},
                {QStringLiteral("L_OBS"), laudo.observacoes.left(300)},
                {QStringLiteral("L_VENDEDOR"), laudo.vendedorVendeu.left(20)},
                {QStringLiteral("L_DATA_GARANTIA"), dataDoLaudo(laudo.dataGarantia)},
                {QStringLiteral("L_DATA_FABRICACAO"), dataDoLaudo(laudo.dataFabricacao)},
                {QStringLiteral("L_LOTE"), laudo.lote.left(100)},
                {QStringLiteral("L_NUMERO_SERIE"), laudo.numeroFabrica.left(100)}});
    };
    return gravarPedido(c, cab, lista, p, antes);
}

}  // namespace orvia::counter
