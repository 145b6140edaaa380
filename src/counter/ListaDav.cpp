#include "counter/ListaDav.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "core/Settings.h"

namespace orvia::counter {

using db::FieldDef;
using db::FieldType;

QList<FieldDef> camposLista() {
    // Money and quantities the database stores exactly are decimals; the running totals are floating point.
    return {
        {QStringLiteral("Codigo"), FieldType::Integer},
        {QStringLiteral("CodBarras"), FieldType::Text, 13},
        {QStringLiteral("COD_FABLICANTE"), FieldType::Text, 100},
        {QStringLiteral("Descricao"), FieldType::Text, 100},
        {QStringLiteral("QUANTIDADE"), FieldType::Decimal, 0, 4},
        {QStringLiteral("PRECO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("PRECO1"), FieldType::Decimal, 0, 4},
        {QStringLiteral("CUSTO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Soma"), FieldType::Double, 0, 2},
        {QStringLiteral("SOMA_BRU"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Total"), FieldType::Double, 0, 2},
        {QStringLiteral("LIQUIDO"), FieldType::Double, 0, 2},
        {QStringLiteral("Desconto"), FieldType::Double, 0, 2},
        {QStringLiteral("I_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_TIPO_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_VAL_ACR_DESC"), FieldType::Double, 0, 4},
        {QStringLiteral("COD_DESC"), FieldType::Text, 1},
        {QStringLiteral("LINHA"), FieldType::Integer},
        {QStringLiteral("UNIDADES"), FieldType::Text, 20},
        {QStringLiteral("Status_APROVACAO"), FieldType::Text, 1},
        {QStringLiteral("LOCALIZACAO"), FieldType::Text, 100},
        {QStringLiteral("LOCALIZACAO2"), FieldType::Text, 100},
        {QStringLiteral("ESTOQUE"), FieldType::Double, 0, 3},
        {QStringLiteral("OBS1"), FieldType::Text, 200},
        {QStringLiteral("IBAMA"), FieldType::Text, 20},
        {QStringLiteral("QUANT_ATACADO"), FieldType::Double, 0, 3},
        {QStringLiteral("Status_Atacado"), FieldType::Text, 1},
        {QStringLiteral("ARTIGO"), FieldType::Text, 40},
        {QStringLiteral("SERIE_GNF"), FieldType::Text, 2000},
    };
}

QList<FieldDef> camposListaSalva() {
    return {
        {QStringLiteral("Codigo"), FieldType::Integer},
        {QStringLiteral("CodBarras"), FieldType::Text, 13},
        {QStringLiteral("Preco"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Soma"), FieldType::Double, 0, 2},
        {QStringLiteral("Total"), FieldType::Double, 0, 2},
        {QStringLiteral("LIQUIDO"), FieldType::Double, 0, 2},
        {QStringLiteral("quantidade"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Descricao"), FieldType::Text, 100},
        {QStringLiteral("LOCALIZACAO"), FieldType::Text, 100},
        {QStringLiteral("COD_FABLICANTE"), FieldType::Text, 100},
        {QStringLiteral("Desconto"), FieldType::Double, 0, 2},
        {QStringLiteral("I_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_TIPO_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_VAL_ACR_DESC"), FieldType::Double, 0, 4},
        {QStringLiteral("CUSTO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("LINHA"), FieldType::Integer},
        {QStringLiteral("PRECO1"), FieldType::Decimal, 0, 4},
        {QStringLiteral("COD_DESC"), FieldType::Text, 1},
    };
}

Agregados agregados(const db::RecordSet& lista) {
    Agregados a;
    const int n = lista.recordCount();
    qint64 custo = 0;  // ten-thousandths x ten-thousandths, rounded once at the end
    qint64 bruto = 0;  // ten-thousandths
    for (int r = 0; r < n; ++r) {
        const db::Value c = lista.value(r, campo::CUSTO);
        if (!c.isNull()) {
            a.custoNulo = false;
            const auto p = Multiplica(lista.value(r, campo::QUANTIDADE).toDecimal(4), c.toDecimal(4));
            if (p) custo += p->units();
        }
        a.totalLiquido += lista.value(r, campo::Soma).toDouble();
        bruto += lista.value(r, campo::SOMA_BRU).toDecimal(4).units();
        a.totalAcrDesc += lista.value(r, campo::I_VAL_ACR_DESC).toDouble();
    }
    a.totalCusto = ArredondaDecimal(Decimal(custo, 8), 2);
    a.totalBruto = ArredondaDecimal(Decimal(bruto, 4), 2);
    return a;
}

double custoCodificado(const Decimal& totalCusto) {
    const auto fator = fmt::parseAmount(settings::read(settings::kFatorCusto));
    return Arredonda(totalCusto.toDouble() * fator.value_or(1.0), 2);
}

}  // namespace orvia::counter
