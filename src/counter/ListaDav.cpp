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

Decimal Agregados::totalCusto() const { return ArredondaDecimal(Decimal(custo8, 8), 2); }
Decimal Agregados::totalBruto() const { return ArredondaDecimal(Decimal(bruto4, 4), 2); }

void Agregados::somar(const db::RecordSet& lista, int r) {
    const db::Value c = lista.value(r, campo::CUSTO);
    if (!c.isNull()) {
        custoNulo = false;
        const auto p = Multiplica(lista.value(r, campo::QUANTIDADE).toDecimal(4), c.toDecimal(4));
        if (p) custo8 += p->units();
    }
    totalLiquido += lista.value(r, campo::Soma).toDecimal(4);
    bruto4 += lista.value(r, campo::SOMA_BRU).toDecimal(4).units();
    totalAcrDesc += lista.value(r, campo::I_VAL_ACR_DESC).toDecimal(4);
}

Agregados agregados(const db::RecordSet& lista) {
    Agregados a;
    for (int r = 0, n = lista.recordCount(); r < n; ++r) a.somar(lista, r);
    return a;
}

double custoCodificado(const Decimal& totalCusto) {
    const auto fator = fmt::parseAmount(settings::read(settings::kFatorCusto));
    return Arredonda(totalCusto.toDouble() * fator.value_or(1.0), 2);
}

}  // namespace orvia::counter
