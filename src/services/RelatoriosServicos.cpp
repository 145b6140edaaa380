#include "RelatoriosServicos.h"

#include "print/PageReport.h"
#include "services/Grade.h"

namespace orvia::services {

void registrarRelatorios() {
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
}

}  // namespace orvia::services
