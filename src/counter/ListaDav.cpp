/*
 * Builds the work list's field layouts and keeps its running totals, and adds product lines to it.
 * adicionarLinha appends one line from a looked-up product, and linhaDoProduto finds the line that
 * already holds a product. Agregados sums cost and gross totals as integer units, so rounding
 * happens once, in totalCusto and totalBruto. custoCodificado scales the cost total by the factor
 * from the settings, which is read once by fatorCusto.
 */
#include "counter/ListaDav.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "counter/Precos.h"

namespace orvia::counter {

using db::FieldDef;
using db::FieldType;

// The order here must match the campo enum, because adicionarLinha turns a campo position into a
// field name through lista.fields().at(col).
QList<FieldDef> camposLista() {
    // Money and quantities, running totals included, are exact decimals.
    return {
        {QStringLiteral("Codigo"), FieldType::Integer},
        {QStringLiteral("CodBarras"), FieldType::Text, 13},
        {QStringLiteral("COD_FABLICANTE"), FieldType::Text, 100},
        {QStringLiteral("Descricao"), FieldType::Text, 100},
        {QStringLiteral("QUANTIDADE"), FieldType::Decimal, 0, 4},
        {QStringLiteral("PRECO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("PRECO1"), FieldType::Decimal, 0, 4},
        {QStringLiteral("CUSTO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Soma"), FieldType::Decimal, 0, 2},
        {QStringLiteral("SOMA_BRU"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Total"), FieldType::Decimal, 0, 2},
        {QStringLiteral("LIQUIDO"), FieldType::Decimal, 0, 2},
        {QStringLiteral("Desconto"), FieldType::Decimal, 0, 2},
        {QStringLiteral("I_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_TIPO_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_VAL_ACR_DESC"), FieldType::Decimal, 0, 4},
        {QStringLiteral("COD_DESC"), FieldType::Text, 1},
        {QStringLiteral("LINHA"), FieldType::Integer},
        {QStringLiteral("UNIDADES"), FieldType::Text, 20},
        {QStringLiteral("Status_APROVACAO"), FieldType::Text, 1},
        {QStringLiteral("LOCALIZACAO"), FieldType::Text, 100},
        {QStringLiteral("LOCALIZACAO2"), FieldType::Text, 100},
        {QStringLiteral("ESTOQUE"), FieldType::Decimal, 0, 3},
        {QStringLiteral("OBS1"), FieldType::Text, 200},
        {QStringLiteral("IBAMA"), FieldType::Text, 20},
        {QStringLiteral("QUANT_ATACADO"), FieldType::Decimal, 0, 3},
        {QStringLiteral("Status_Atacado"), FieldType::Text, 1},
        {QStringLiteral("ARTIGO"), FieldType::Text, 40},
        {QStringLiteral("SERIE_GNF"), FieldType::Text, 2000},
    };
}

// The order and the name casing differ from camposLista ("Preco", "quantidade"), and stock and
// location fields are absent, so campo positions do not index this layout.
QList<FieldDef> camposListaSalva() {
    return {
        {QStringLiteral("Codigo"), FieldType::Integer},
        {QStringLiteral("CodBarras"), FieldType::Text, 13},
        {QStringLiteral("Preco"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Soma"), FieldType::Decimal, 0, 2},
        {QStringLiteral("Total"), FieldType::Decimal, 0, 2},
        {QStringLiteral("LIQUIDO"), FieldType::Decimal, 0, 2},
        {QStringLiteral("quantidade"), FieldType::Decimal, 0, 4},
        {QStringLiteral("Descricao"), FieldType::Text, 100},
        {QStringLiteral("LOCALIZACAO"), FieldType::Text, 100},
        {QStringLiteral("COD_FABLICANTE"), FieldType::Text, 100},
        {QStringLiteral("Desconto"), FieldType::Decimal, 0, 2},
        {QStringLiteral("I_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_TIPO_ACR_DESC"), FieldType::Text, 1},
        {QStringLiteral("I_VAL_ACR_DESC"), FieldType::Decimal, 0, 4},
        {QStringLiteral("CUSTO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("LINHA"), FieldType::Integer},
        {QStringLiteral("PRECO1"), FieldType::Decimal, 0, 4},
        {QStringLiteral("COD_DESC"), FieldType::Text, 1},
    };
}

// custo8 holds 1e-8 units, so Decimal(custo8, 8) rebuilds the exact sum before the single rounding
// to cents. For example, quantity 2 at cost 1.2345 adds 246900000, which gives 2.469 and rounds to
// 2.47.
Decimal Agregados::totalCusto() const { return ArredondaDecimal(Decimal(custo8, 8), 2); }
Decimal Agregados::totalBruto() const { return ArredondaDecimal(Decimal(bruto4, 4), 2); }

// Call once per row. agregados does this for a whole list, and a caller can also do it for one new
// row.
void Agregados::somar(const db::RecordSet& lista, int r) {
    const db::Value c = lista.value(r, campo::CUSTO);
    if (!c.isNull()) {
        // Cleared as soon as any row has a cost, even when Multiplica yields nothing and that
        // row's product is left out of custo8.
        custoNulo = false;
        const auto p = Multiplica(lista.value(r, campo::QUANTIDADE).toDecimal(4), c.toDecimal(4));
        if (p) custo8 += p->units();
    }
    totalLiquido += lista.value(r, campo::Soma).toDecimal(2);
    // Gross totals accumulate at 4 decimals and are rounded only in totalBruto, so per-line
    // rounding errors do not add up.
    bruto4 += lista.value(r, campo::SOMA_BRU).toDecimal(4).units();
    totalAcrDesc += lista.value(r, campo::I_VAL_ACR_DESC).toDecimal(4);
}

Agregados agregados(const db::RecordSet& lista) {
    Agregados a;
    for (int r = 0, n = lista.recordCount(); r < n; ++r) a.somar(lista, r);
    return a;
}

// When the setting does not parse as a decimal, the factor is 1, and the coded cost equals the
// plain cost.
Decimal fatorCusto() { return fmt::parseDecimal(settings::read(settings::kFatorCusto)).value_or(Decimal(1, 0)); }

Decimal custoCodificado(const Decimal& totalCusto, const Decimal& fator) { return totalCusto.multiplicado(fator, 2); }

Decimal custoCodificado(const Decimal& totalCusto) { return custoCodificado(totalCusto, fatorCusto()); }

namespace {
// A blank or all-space barcode falls back to the internal code as text: code 512 with no barcode
// gives "512". adicionarLinha writes this into CodBarras, so lookups compare against the same
// string.
QString codigoDaLinha(const Produto& p) {
    return p.codBarras.trimmed().isEmpty() ? QString::number(p.codigo) : p.codBarras.trimmed();
}
}  // namespace

// Returns the first matching row. A row with a stored code matches only on the code, and only when
// the product has a nonzero code; otherwise the row's trimmed barcode is compared with
// codigoDaLinha.
int linhaDoProduto(const db::RecordSet& lista, const Produto& p) {
    const QString barras = codigoDaLinha(p);
    // Runs on every entry over the whole list: the values are compared where they are stored, never copied.
    for (int r = 0, n = lista.recordCount(); r < n; ++r) {
        const db::Value& codigo = lista.valueRef(r, campo::Codigo);
        if (p.codigo != 0 && !codigo.isNull()) {
            if (codigo.toInt() == p.codigo) return r;
        } else if (lista.valueRef(r, campo::CodBarras).toString().trimmed() == barras) {
            return r;
        }
    }
    return -1;
}

LinhaNova adicionarLinha(db::RecordSet& lista, const Produto& p, const Decimal& quantidade, const Decimal& preco,
                         const Decimal& totalAntes, const QString& statusAtacado) {
    // Commits any open edit before append, so that edit is not lost when the cursor moves to the
    // new row.
    if (lista.state() != db::EditState::Browse) lista.post();
    // A null product price counts as zero. The price is cut to cents before totaisLinha uses it
    // and before it is stored as PRECO1.
    const Decimal preco1 = ArredondaDecimal(p.preco.isNull() ? Decimal(0, 4) : p.preco.toDecimal(4), 2);
    const TotaisLinha t = totaisLinha(quantidade, preco, preco1);
    LinhaNova r;
    r.liquido = t.liquido;
    r.bruto = t.bruto;
    // Total and LIQUIDO both store this running total, so the last row's Total is the list's
    // total. aplicarLote reads it from there.
    r.total = ArredondaDecimal(totalAntes + t.liquido, 2);
    // Taken before append so LINHA is 1-based: a list of 3 rows gives the new line LINHA 4.
    const int antes = lista.recordCount();
    lista.append();
    auto set = [&lista](int col, const db::Value& v) { lista.setFieldValue(lista.fields().at(col).name, v); };
    set(campo::CodBarras, codigoDaLinha(p));
    set(campo::Codigo, p.codigo);
    set(campo::COD_FABLICANTE, p.codFabricante);
    set(campo::LOCALIZACAO, p.localizacao);
    set(campo::QUANTIDADE, quantidade);
    set(campo::Descricao, p.descricao);
    set(campo::CUSTO, p.custo.isNull() ? db::Value() : db::Value(ArredondaDecimal(p.custo.toDecimal(4), 2)));
    set(campo::PRECO, preco);
    set(campo::PRECO1, preco1);
    set(campo::Soma, t.liquido);
    set(campo::SOMA_BRU, t.bruto);
    set(campo::Total, r.total);
    set(campo::LIQUIDO, r.total);
    set(campo::Desconto, Decimal(0, 2));
    set(campo::LINHA, antes + 1);
    set(campo::UNIDADES, p.unidades.trimmed());
    set(campo::Status_APROVACAO, QStringLiteral("1"));
    set(campo::LOCALIZACAO2, p.localizacao2);
    // Without stock data the field keeps whatever append gave the new row.
    if (!p.estoque.isNull()) set(campo::ESTOQUE, p.estoque.toDecimal(3));
    set(campo::IBAMA, p.farCodMedic.left(5));
    set(campo::QUANT_ATACADO, p.quantAtacado.isNull() ? Decimal(0, 3) : p.quantAtacado.toDecimal(3));
    set(campo::Status_Atacado, statusAtacado);
    set(campo::ARTIGO, p.artigo);
    // currentRow is read after post, so it is the row just added.
    lista.post();
    r.linha = lista.currentRow();
    return r;
}

}  // namespace orvia::counter
