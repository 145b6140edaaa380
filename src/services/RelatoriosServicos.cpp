/*
 * Builds the page-report layouts for the service screens and registers them under the names
 * declared in the header. The first layout is a flat list of service types. The other two are
 * service-order layouts made by one builder and differ only in title. Each column gives a source
 * field, a header text and an alignment, and money columns carry textoDinheiro as their formatter.
 * TForm_LServicos calls this from its constructor, so it runs every time that screen is built.
 */
#include "RelatoriosServicos.h"

#include "print/PageReport.h"
#include "services/Grade.h"

namespace orvia::services {

void registrarRelatorios() {
    // Lists the stored columns of the service types, with cost and price passed through
    // textoDinheiro so they print as money.
    print::ReportLayout tipos;
    tipos.title = QStringLiteral("Tipos de Serviço");
    tipos.columns = {
        {QStringLiteral("COD_SERV_ESTOQUE"), QStringLiteral("Codigo"), 8, Qt::AlignLeft, {}},
        {QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("Descrição do Serviço"), 40, Qt::AlignLeft, {}},
        {QStringLiteral("CUSTO_SERVICO"), QStringLiteral("Custo(R$)"), 12, Qt::AlignRight, textoDinheiro},
        {QStringLiteral("VALOR"), QStringLiteral("Valor(R$)"), 12, Qt::AlignRight, textoDinheiro},
        {QStringLiteral("SERV_ALIQUOTA"), QStringLiteral("Aliquota ISS"), 10, Qt::AlignRight, {}},
    };
    print::registerLayout(QString::fromLatin1(kRpTipoServico), tipos);

    // A service order: the client and vehicle above, its lines below, the total at the end.
    auto ordem = [](const QString& titulo) {
        // The builder returns a new layout on each call, so the two registrations below share no
        // state.
        print::ReportLayout os;
        os.title = titulo;
        // "User" names an entry of the parameter map the printing screen passes.
        // TForm_LServicos::imprimir fills it with the session user.
        os.parameterLines = {QStringLiteral("User")};
        // Each pair is a label and a field name. Its value comes from the parameter map, which
        // imprimir fills from the first row of the report query.
        os.blocks = {{QStringLiteral("Ordem de Serviço"),
                      {{QStringLiteral("Nº OS:"), QStringLiteral("COD_PROPRIETARIO")},
                       {QStringLiteral("Documento:"), QStringLiteral("N_CUPOM")},
                       {QStringLiteral("Cliente:"), QStringLiteral("NOME_PROPRIETARIO")},
                       {QStringLiteral("CPF/CNPJ:"), QStringLiteral("CPF_CNPJ_PRO")},
                       {QStringLiteral("Placa:"), QStringLiteral("PLACA")},
                       {QStringLiteral("Marca:"), QStringLiteral("MARCA")},
                       {QStringLiteral("Modelo:"), QStringLiteral("MODELO")},
                       {QStringLiteral("Ano:"), QStringLiteral("ANO")},
                       {QStringLiteral("Cor:"), QStringLiteral("COR")},
                       {QStringLiteral("KM:"), QStringLiteral("KM")},
                       {QStringLiteral("Entrada:"), QStringLiteral("DATA_ENTRADA")},
                       {QStringLiteral("Obs:"), QStringLiteral("OBS_SERVICO")}}}};
        // Line columns use the order-line names DESCRICAO_SER and VALOR_SER, not the service-type
        // names DESCRICAO_SERVICO and VALOR.
        os.columns = {
            {QStringLiteral("COD_SERV_ESTOQUE"), QStringLiteral("Codigo"), 10, Qt::AlignLeft, {}},
            {QStringLiteral("DESCRICAO_SER"), QString::fromUtf8("Descrição do Serviço"), 36, Qt::AlignLeft, {}},
            {QStringLiteral("MECANICO"), QString::fromUtf8("Mecânico"), 10, Qt::AlignLeft, {}},
            {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 8, Qt::AlignRight, {}},
            {QStringLiteral("VAL_UNIT"), QStringLiteral("Val Unit"), 10, Qt::AlignRight, textoDinheiro},
            {QStringLiteral("VALOR_SER"), QStringLiteral("Sub Total(R$)"), 12, Qt::AlignRight, textoDinheiro},
        };
        // VALOR_SER, the per-line subtotal, is the field named for totalling.
        os.totalFields = {QStringLiteral("VALOR_SER")};
        return os;
    };
    // Rp_OS prints the current order and paid orders. Rp_OS_ORC prints orders in quote.
    print::registerLayout(QString::fromLatin1(kRpOs), ordem(QString::fromUtf8("Ordem de Serviço")));
    print::registerLayout(QString::fromLatin1(kRpOsOrc), ordem(QString::fromUtf8("Ordem de Serviço em Orçamento")));
}

}  // namespace orvia::services
