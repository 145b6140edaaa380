/*
 * Implements the invoice arithmetic declared in the header, plus one function per screen event
 * that runs the steps in a fixed order. Calcula_Produtos rewrites the current line, and somaItens
 * then sums every line into a SomasItens. Copia_Cabecalho, Calcula_Produtos_Incide and
 * Calcula_Total_Nota read that sum and write into Nota::cab. Calcula_Total_Servicos depends on
 * what comes before it: it subtracts the service values that Calcula_Servicos wrote from the total
 * that Calcula_Total_Nota just wrote, so it must come last. Nota::linhaAtual picks the line and
 * the ICMS rate that every event uses, and FonteIbpt is filled once and then kept.
 */
#include "invoices/CalculoNota.h"

#include "core/Formats.h"
#include "core/Rounding.h"

#include <cstdint>

namespace orvia::notas {

// Verifica_Aliquota_Uniforme returns this text through QString::fromUtf8, so the bytes are read as
// UTF-8, and '\r' separates the three conditions in the message box.
const char* const kMensagemAliquotaUniforme =
    "Não é possivel aplicar desconto Global sobre Produtos quando:\r"
    "1-A Aliquota do ICMS Não é igual para todos os produtos\r"
    "2-A Redução da Base de calculo do ICMS não é igual para todos os Produtos\r"
    "3-A Aliquota do IPI não é igual para todos os Produtos";

namespace {

// Scale 0: Decimal(units, scale) is units / 10^scale, so kZero is 0 and kCem is 100, the divisor
// of every percentage.
const Decimal kZero(0, 0);
const Decimal kCem(100, 0);

// Reads an empty field as 0 without writing to it, unlike preenche, which stores the default into
// the record.
Decimal v(const Valor& x) { return x.value_or(kZero); }

// Only an empty field takes the default; a stored 0 or any other value stays as it is.
void preenche(Valor& x, const Decimal& padrao = kZero) {
    if (!x) x = padrao;
}

// Exact product; trailing zeros go first so that two held figures never pass 18 decimals between them.
Decimal mul(const Decimal& a, const Decimal& b) { return a.trimmed() * b.trimmed(); }

// a x b / 100, the division carried to 10 decimals.
Decimal pct(const Decimal& a, const Decimal& b) { return mul(a, b).dividido(kCem, 10).trimmed(); }

// A figure the record keeps as computed: the column's four decimals.
Decimal guarda(const Decimal& x) { return ArredondaDecimal(x, 4); }

// A blank or empty origin counts as "0"; only "0", "3", "4" and "5" give true, and any other code
// picks the import rate in Calcula_Produtos.
bool nacional(const QString& origem) {
    const QString o = origem.trimmed().isEmpty() ? QStringLiteral("0") : origem.trimmed();
    return o == QLatin1String("0") || o == QLatin1String("3") || o == QLatin1String("4") ||
           o == QLatin1String("5");
}

}  // namespace

Decimal Trunca2(const Decimal& x) {
    // A value with two or fewer decimals has nothing to cut, so it is only brought to scale 2 (1.5
    // -> 1.50).
    if (x.scale() <= 2) return x.rescaled(2);
    // |x| x 100 + 0.0009 at a scale that holds both, then the whole part of it: the hundredths.
    const Decimal centesimos = Decimal(x.abs().units(), x.scale() - 2) + Decimal(9, 4);
    // p = 10^(scale of the sum), so units / p drops every decimal; for 2.675 the sum is 267.5009,
    // units 2675009, p 10000, giving 267 -> 2.67. The 0.0009 lifts values just under a cent:
    // 2.289991 gives 228.9991 + 0.0009 = 229.0000 -> 2.29.
    std::int64_t p = 1;
    for (int i = 0; i < centesimos.scale(); ++i) p *= 10;
    const std::int64_t inteiros = centesimos.units() / p;
    return Decimal(x.isNegative() ? -inteiros : inteiros, 2);
}

// Every total starts at 0, and empty fields count as 0 without being written. The base uses
// (I_VALTOTAL + I_VALIPI) x I_BASEICMS / 100 for every line, whatever its I_INCIDICMS; total 100,
// IPI 10 and base 80 add 88. TOTAL_NOTA and TOTAL_DEDUCOES leave here equal.
SomasItens somaItens(const std::vector<ItemNota>& itens) {
    SomasItens s;
    s.TOTAL_BASE_ICMS = s.TOTAL_VAL_ICMS = s.TOTAL_VAL_IPI = s.TOTAL_PRODUTOS = s.TOTAL_NOTA = s.TOTAL_DEDUCOES =
        s.TOTAL_PESO_LIQUIDO = s.TOTAL_PESO_BRUTO = s.TOTAL_IBPT = s.TOTAL_ESTADUAL = kZero;
    for (const ItemNota& i : itens) {
        const Decimal comIpi = v(i.I_VALTOTAL) + v(i.I_VALIPI);
        s.TOTAL_BASE_ICMS += pct(comIpi, v(i.I_BASEICMS));
        s.TOTAL_VAL_ICMS += v(i.I_VALORICMS);
        s.TOTAL_VAL_IPI += v(i.I_VALIPI);
        s.TOTAL_PRODUTOS += v(i.I_VALTOTAL);
        s.TOTAL_NOTA += comIpi;
        s.TOTAL_DEDUCOES += comIpi;
        // Weights are per unit, so each is multiplied by the quantity exactly and is not
        // truncated.
        s.TOTAL_PESO_LIQUIDO += mul(v(i.I_QTDE), v(i.I_PESOLIQUIDO));
        s.TOTAL_PESO_BRUTO += mul(v(i.I_QTDE), v(i.I_PESOBRUTO));
        s.TOTAL_IBPT += v(i.I_VALOR_IBPT);
        s.TOTAL_ESTADUAL += v(i.VALOR_ESTADUAL);
    }
    s.linhas = itens.size();
    return s;
}

// Returns nullopt rather than 0 for no lines, so Calcula_Servicos keeps a typed S_TOTAL_SERVICOS;
// a line with an empty S_VALTOTAL adds 0 but still makes the result non-empty.
Valor somaServicos(const std::vector<ServicoNota>& servicos) {
    if (servicos.empty()) return std::nullopt;
    Decimal total = kZero;
    for (const ServicoNota& s : servicos) total += v(s.S_VALTOTAL);
    return total;
}

ConsultaIbpt consultaIbpt(const ItemNota& linha) {
    return ConsultaIbpt{linha.I_CLFISC.trimmed(), linha.I_EX.trimmed(), QStringLiteral("0")};
}

ConsultaIbpt consultaIbptFixo(const QString& ncmFixo) {
    return ConsultaIbpt{ncmFixo.trimmed(), QString(), QStringLiteral("0")};
}

// Writes its results into the line it is given. An exception leaves every field untouched, because
// the throw comes before the first preenche.
ResultadoCalculo Calcula_Produtos(ItemNota& l, const Ibpt& ibpt, FonteIbpt& fonte) {
    ResultadoCalculo res;
    // A quantity nobody typed is a conversion error, as it always was: the save that called this rolls back.
    if (!l.I_QTDE) throw ErroCalculo("quantidade vazia");

    // 1. Empty fields become 0.
    preenche(l.I_VALTOTAL);
    // These fills are stored in the line, so after a call these fields are never empty.
    preenche(l.I_VALUNIT);
    preenche(l.I_ALIQIPI);
    preenche(l.I_VALIPI);
    preenche(l.I_ALIQICMS);
    preenche(l.I_VALORICMS);
    preenche(l.I_BASEICMS);

    Decimal t, b;
    // Example: quantity 2.5 and unit 3.333. Ticked: 3.33 x 2.50 = 8.325 -> 8.32. Plain: 2.5 x
    // 3.333 = 8.3325 -> 8.33. With I_BASEICMS 100 and I_ALIQIPI 10, the ticked base is 110% of T.
    if (l.I_INCIDICMS) {
        // 2. The IPI enters the ICMS base: quantity and unit price are cut to cents before they meet.
        const Decimal q = Trunca2(*l.I_QTDE);
        t = Trunca2(mul(Trunca2(*l.I_VALUNIT), q));
        b = pct(t, *l.I_BASEICMS + *l.I_ALIQIPI);
    } else {
        // 3. Plain line.
        t = Trunca2(mul(*l.I_QTDE, *l.I_VALUNIT));
        b = pct(t, *l.I_BASEICMS);
    }
    l.I_VALTOTAL = t;
    // ICMS comes from the base b and IPI from the total t; each is held at four decimals, and
    // empty rates are already 0 here.
    l.I_VALORICMS = guarda(pct(b, *l.I_ALIQICMS));
    l.I_VALIPI = guarda(pct(t, *l.I_ALIQIPI));

    // 4. Approximate tax from the row the caller looked up.
    const LinhaIbpt* linha = ibpt.daNcm ? &*ibpt.daNcm : nullptr;
    if (!linha) {
        res.ncmAusente = true;
        res.codigoAusente = l.I_CODBARRA;
        if (!ibpt.NCM_FIXO.trimmed().isEmpty() && ibpt.doNcmFixo) linha = &*ibpt.doNcmFixo;
    }
    // By now I_VALTOTAL, I_VALORICMS and I_VALIPI are written; only the approximate-tax fields,
    // I_EX and I_TABELA keep their old values, and calculado stays true.
    if (!linha) {
        // Without a row (nor NCM_FIXO's) the line keeps the approximate tax it had.
        res.mensagem = QStringLiteral("Codigo:") + l.I_CODBARRA + QStringLiteral(" Não Possue NCM! Atualizar o Item.");
        return res;
    }
    const Decimal nac = v(linha->ALIQUOTA_NACIONAL);
    const Decimal imp = v(linha->ALIQUOTA_INTERNACIONAL);
    const Decimal est = v(linha->ALIQUOTA_ESTADUAL);
    l.I_EX = linha->EX;
    l.I_TABELA = linha->TABELA;
    // Fills the source only while both fields are empty; a row with both empty leaves the next row
    // free to set them.
    if (fonte.FONTE.isEmpty() && fonte.CHAVE.isEmpty()) {
        fonte.FONTE = linha->FONTE;
        fonte.CHAVE = linha->CHAVE;
    }
    const Decimal federal = nacional(l.ICMS_ORIG) ? nac : imp;
    l.I_ALIQ_IBPT = federal;
    l.I_VALOR_IBPT = Trunca2(Trunca2(pct(t, federal)));
    l.ALIQUOTA_ESTADUAL = est;
    l.VALOR_ESTADUAL = Trunca2(pct(t, est));
    return res;
}

// Overwrites all eight fields. N_TOTAL_NOTA and N_TOTAL_DEDUCOES are replaced again by
// Calcula_Total_Nota in the same event, and P_BASEICMS and P_VICMS by Calcula_Produtos_Incide when
// the base is positive.
void Copia_Cabecalho(CabecalhoNota& c, const SomasItens& s, bool trunca) {
    const auto f = [trunca](const Decimal& x) { return trunca ? Trunca2(x) : x; };
    c.P_BASEICMS = f(s.TOTAL_BASE_ICMS);
    c.P_VICMS = f(s.TOTAL_VAL_ICMS);
    c.P_IPI = f(s.TOTAL_VAL_IPI);
    c.P_TOTAL_PRODUTO = f(s.TOTAL_PRODUTOS);
    c.N_TOTAL_NOTA = f(s.TOTAL_NOTA);
    c.N_TOTAL_DEDUCOES = f(s.TOTAL_DEDUCOES);
    c.TR_PESOLIQUIDO = f(s.TOTAL_PESO_LIQUIDO);
    c.TR_PESOBRUTO = f(s.TOTAL_PESO_BRUTO);
}

void Calcula_Produtos_Incide(Nota& nota, const SomasItens& s) {
    // Whenever the lines give a base: the header's own base may still be 0 (or stale) at this point.
    if (nota.itens.empty() || !(s.TOTAL_BASE_ICMS > kZero)) return;
    CabecalhoNota& c = nota.cab;
    // 1.
    Decimal base = guarda(s.TOTAL_BASE_ICMS);
    Decimal icms = guarda(s.TOTAL_VAL_ICMS);
    // 2. The rate of this note's current line, never one left over from another note.
    Decimal r = kZero;
    // An out-of-range linhaAtual leaves r at 0, so any applied adjustment sets P_VICMS to 0.
    if (icms > kZero && nota.linhaAtual < nota.itens.size()) r = v(nota.itens[nota.linhaAtual].I_ALIQICMS);
    // After the first applied value, ICMS comes from base x r and no longer from the summed line
    // ICMS. Example: base 1000, r 18, freight 50 ticked: 1050 and 189; then a ticked discount of
    // 100: 950 and 171.
    const auto aplica = [&](const Valor& valor, bool caixa, bool subtrai) {
        // An empty value or an unticked box leaves both base and ICMS as they are; with none
        // applied the header gets the held sums.
        if (!valor || !caixa) return;
        base = guarda(subtrai ? base - *valor : base + *valor);
        icms = guarda(pct(base, r));
    };
    aplica(c.P_VFRETE, c.P_CK_INCIDE_FRETE, false);   // 3.
    aplica(c.P_VSEGURO, c.P_CK_VAL_SEGURO, false);    // 4.
    aplica(c.P_OUTROS, c.P_CK_VAL_OUTROS, false);     // 5.
    aplica(c.P_DESCONTO, c.P_CK_DESCONTO, true);      // 6.
    c.P_BASEICMS = base;
    c.P_VICMS = icms;
}

// INSS differs from the others: benefits come off the base first, and the division by 100 (to 10
// decimals) comes before the rate. vb 1000, benefits 200 and INSS 11 give 8 x 11 = 88.0000.
void Calcula_Servicos(Nota& nota, const Valor& totalServico) {
    CabecalhoNota& c = nota.cab;
    // 1.
    preenche(c.S_TOTAL_SERVICOS);
    preenche(c.S_BASE, kCem);
    for (Valor* x : {&c.S_ISS, &c.S_IRRF, &c.S_IRPJ, &c.S_PIS, &c.S_COFINS, &c.S_CSLL, &c.S_BENEF_SOCIAIS, &c.S_INSS})
        preenche(*x);
    // 2.
    if (totalServico) c.S_TOTAL_SERVICOS = *totalServico;
    // 3.
    const Decimal vb = guarda(pct(*c.S_TOTAL_SERVICOS, *c.S_BASE));
    // Every tax reads the held base: total 1000 with S_BASE 60 gives vb 600.0000, and ISS 5 then
    // gives S_VISS 30.0000.
    c.S_VBASE = vb;
    // 4.
    c.S_VISS = guarda(pct(*c.S_ISS, vb));
    c.S_VIRRF = guarda(pct(*c.S_IRRF, vb));
    c.S_VIRPJ = guarda(pct(*c.S_IRPJ, vb));
    c.S_VPIS = guarda(pct(*c.S_PIS, vb));
    c.S_VCOFINS = guarda(pct(*c.S_COFINS, vb));
    c.S_VCSLL = guarda(pct(*c.S_CSLL, vb));
    // 5.
    c.S_VINSS = guarda(mul((vb - *c.S_BENEF_SOCIAIS).dividido(kCem, 10), *c.S_INSS));
}

void Calcula_Total_Nota(Nota& nota, const SomasItens& s, const Valor& totalServico) {
    CabecalhoNota& c = nota.cab;
    const Decimal sv = totalServico.value_or(kZero);
    // Without lines, freight, insurance, other costs, substitution and discount are all ignored,
    // and both totals are just the services.
    if (nota.itens.empty()) {
        c.N_TOTAL_NOTA = sv;
        c.N_TOTAL_DEDUCOES = sv;
        c.N_VAL_TOTAL_IBPT = kZero;
        // The state figure goes with the federal one: a note whose last line was deleted keeps neither.
        c.N_VAL_TOTAL_IBPTESTADUAL = kZero;
        c.N_PERC_TOTAL_IBPT = kZero;
    } else {
        // 1.
        preenche(c.P_VFRETE);
        preenche(c.P_VSEGURO);
        preenche(c.P_OUTROS);
        preenche(c.P_VAL_ICMS_SUB);
        // Only ticked add-to-total boxes count; preenche has already stored 0 in empty values.
        const Decimal f = c.P_CK_FRETE_TOTAL_NOTA ? *c.P_VFRETE : kZero;
        const Decimal g = c.P_CK_SEGURO_TOTAL_NOTA ? *c.P_VSEGURO : kZero;
        const Decimal o = c.P_CK_OUTROS_TOTAL_NOTA ? *c.P_OUTROS : kZero;
        const Decimal st = c.P_CK_VAL_ICMS_SUB ? *c.P_VAL_ICMS_SUB : kZero;
        // 2.
        preenche(c.P_DESCONTO);
        // The discount is always subtracted from the totals; P_CK_DESCONTO only decides whether it
        // also reduces the ICMS base.
        const Decimal d = *c.P_DESCONTO;
        // 3., 4.
        c.N_TOTAL_NOTA = Trunca2(s.TOTAL_NOTA) + sv + f + g + o + st - d;
        c.N_TOTAL_DEDUCOES = Trunca2(s.TOTAL_DEDUCOES) + sv + f + g + o + st - d;
        // 5.
        c.N_VAL_TOTAL_IBPT = s.TOTAL_IBPT;
        c.N_VAL_TOTAL_IBPTESTADUAL = s.TOTAL_ESTADUAL;
        // Uses the deductions total before Calcula_Total_Servicos subtracts the retentions.
        // TOTAL_IBPT 13.50 over 150 gives 0.09 x 100 = 9.00; a zero total gives 0.00 instead of a
        // division.
        c.N_PERC_TOTAL_IBPT = c.N_TOTAL_DEDUCOES->isZero()
                                  ? Decimal(0, 2)
                                  : Trunca2(mul(s.TOTAL_IBPT.dividido(*c.N_TOTAL_DEDUCOES, 10), kCem));
    }
    // Without OBS_ORC, N_TEXTO6 keeps its value; with it, up to 47 characters are taken.
    if (nota.OBS_ORC) c.N_TEXTO6 = nota.OBS_ORC->left(47);
}

// Each call subtracts again, so it must follow a fresh Calcula_Total_Nota. Deductions 1000, ticked
// INSS 88 and ISS 50 with S_CKISS2 give 962, and N_TOTAL_NOTA 1050; with S_CKISS also ticked, ISS
// cancels out in the deductions.
void Calcula_Total_Servicos(Nota& nota) {
    CabecalhoNota& c = nota.cab;
    preenche(c.N_TOTAL_DEDUCOES);
    preenche(c.N_TOTAL_NOTA);
    for (Valor* x : {&c.S_VINSS, &c.S_VCSLL, &c.S_VCOFINS, &c.S_VPIS, &c.S_VIRPJ, &c.S_VIRRF, &c.S_VISS}) preenche(*x);
    // se reads *x; the preenche loop above has filled every value it is given.
    const auto se = [](bool caixa, const Valor& x) { return caixa ? *x : kZero; };
    c.N_TOTAL_DEDUCOES = *c.N_TOTAL_DEDUCOES - se(c.S_CKINSS, c.S_VINSS) - se(c.S_CKCSLL, c.S_VCSLL) -
                         se(c.S_CKCOFINS, c.S_VCOFINS) - se(c.S_CKPIS, c.S_VPIS) - se(c.S_CKIRPJ, c.S_VIRPJ) -
                         se(c.S_CKIRRF, c.S_VIRRF) - se(c.S_CKISS, c.S_VISS) + se(c.S_CKISS2, c.S_VISS);
    c.N_TOTAL_NOTA = *c.N_TOTAL_NOTA + se(c.S_CKISS2, c.S_VISS);
}

QString Traduz_CST_CSOSN(const QString& CST, const QString& ALIQUOTA, const QString& SIMPLES_NACIONAL) {
    // Any value other than "0" returns the CST untouched, not even trimmed.
    if (SIMPLES_NACIONAL.trimmed() != QLatin1String("0")) return CST;
    QString c = CST.trimmed();
    const QString a = ALIQUOTA.trimmed();
    // ALIQUOTA is compared as text with a decimal comma; with no match c stays empty and empty is
    // returned.
    if (c.isEmpty()) {
        if (a == QLatin1String("FF")) c = QStringLiteral("060");
        else if (a == QLatin1String("II")) c = QStringLiteral("040");
        else if (a == QLatin1String("18,00") || a == QLatin1String("12,00") || a == QLatin1String("07,00"))
            c = QStringLiteral("000");
    }
    struct Par {
        const char* cst;
        const char* csosn;
    };
    static const Par tabela[] = {
        {"000", "102"}, {"100", "102"}, {"200", "102"}, {"010", "201"}, {"110", "201"}, {"210", "201"},
        {"020", "101"}, {"120", "101"}, {"220", "101"}, {"030", "300"}, {"130", "300"}, {"230", "300"},
        {"040", "400"}, {"140", "400"}, {"240", "400"}, {"041", "400"}, {"141", "400"}, {"241", "400"},
        {"060", "500"}, {"160", "500"}, {"260", "500"}, {"090", "900"}, {"190", "900"}, {"290", "900"},
    };
    for (const Par& p : tabela)
        if (c == QLatin1String(p.cst)) return QString::fromLatin1(p.csosn);
    return c;
}

std::optional<QString> Verifica_Aliquota_Uniforme(const Nota& nota) {
    // A note with zero or one line always passes. An out-of-range linhaAtual compares every rate
    // with 0. Rates 18, 18, 12 with the current rate 18 count 2 of 3 and fail.
    if (nota.itens.size() <= 1) return std::nullopt;
    const Decimal atual =
        nota.linhaAtual < nota.itens.size() ? v(nota.itens[nota.linhaAtual].I_ALIQICMS) : kZero;
    std::size_t iguais = 0;
    for (const ItemNota& i : nota.itens)
        if (v(i.I_ALIQICMS) == atual) ++iguais;
    if (iguais == nota.itens.size()) return std::nullopt;
    return QString::fromUtf8(kMensagemAliquotaUniforme);
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// nullptr when the index is past the end; every caller then does nothing to the lines.
ItemNota* linhaAtual(Nota& nota) {
    return nota.linhaAtual < nota.itens.size() ? &nota.itens[nota.linhaAtual] : nullptr;
}

// The service sum is taken once and handed to both steps, so they see the same figure.
void servicosETotais(Nota& nota, const SomasItens& s) {
    const Valor ts = somaServicos(nota.servicos);
    Calcula_Servicos(nota, ts);
    Calcula_Total_Nota(nota, s, ts);
    Calcula_Total_Servicos(nota);
}

// Only tested for emptiness. Iss and Iss2 share S_VISS, and the return after the switch covers
// values outside the enumeration.
const Valor& valorDe(const CabecalhoNota& c, CampoValor campo) {
    switch (campo) {
    case CampoValor::Frete: return c.P_VFRETE;
    case CampoValor::Seguro: return c.P_VSEGURO;
    case CampoValor::Outros: return c.P_OUTROS;
    case CampoValor::Desconto: return c.P_DESCONTO;
    case CampoValor::IcmsSubst: return c.P_VAL_ICMS_SUB;
    case CampoValor::Iss:
    case CampoValor::Iss2: return c.S_VISS;
    case CampoValor::Irrf: return c.S_VIRRF;
    case CampoValor::Irpj: return c.S_VIRPJ;
    case CampoValor::Pis: return c.S_VPIS;
    case CampoValor::Cofins: return c.S_VCOFINS;
    case CampoValor::Csll: return c.S_VCSLL;
    case CampoValor::Inss: return c.S_VINSS;
    }
    return c.P_VFRETE;
}

}  // namespace

ResultadoCalculo Ao_Calcular_Linha(Nota& nota, const Ibpt& ibpt, FonteIbpt& fonte) {
    ItemNota* l = linhaAtual(nota);
    // No current line: nothing changes, calculado is false and no message comes back.
    if (!l) return ResultadoCalculo{false, {}, std::nullopt, false};
    return Calcula_Produtos(*l, ibpt, fonte);
}

void Ao_Buscar_Produto(Nota& nota, const QString& CST, const QString& ALIQUOTA, const QString& SIMPLES_NACIONAL) {
    if (ItemNota* l = linhaAtual(nota)) l->I_SITTRIB = Traduz_CST_CSOSN(CST, ALIQUOTA, SIMPLES_NACIONAL);
}

// The line is computed before summing, so the sums include its new figures; an ErroCalculo stops
// the event before any header field changes.
ResultadoCalculo Ao_Salvar_Item(Nota& nota, const Ibpt& ibpt, FonteIbpt& fonte) {
    ResultadoCalculo res = Ao_Calcular_Linha(nota, ibpt, fonte);
    const SomasItens s = somaItens(nota.itens);
    Copia_Cabecalho(nota.cab, s, true);
    Calcula_Produtos_Incide(nota, s);
    servicosETotais(nota, s);
    return res;
}

void Ao_Excluir_Item(Nota& nota) {
    // Clamps the index after removal: three lines left with index 3 move to 2, and an empty note
    // goes to 0.
    if (nota.linhaAtual >= nota.itens.size()) nota.linhaAtual = nota.itens.empty() ? 0 : nota.itens.size() - 1;
    const SomasItens s = somaItens(nota.itens);
    Copia_Cabecalho(nota.cab, s, false);
    Calcula_Produtos_Incide(nota, s);
    servicosETotais(nota, s);
}

void Ao_Salvar_Servico(Nota& nota) { servicosETotais(nota, somaItens(nota.itens)); }

void Ao_Enter_Servicos_Subst(Nota& nota) { servicosETotais(nota, somaItens(nota.itens)); }

// Unlike an item save, the base is computed after the totals here. Other fields take the services
// path and never recompute the base.
ResultadoCalculo Ao_Enter_Valor(Nota& nota, CampoValor campo) {
    ResultadoCalculo res;
    bool incide = true;
    if (campo == CampoValor::Desconto) {
        if (nota.itens.empty()) {
            // A discount on a note without lines still refreshes the totals; only the base step is
            // skipped.
            incide = false;
        } else if (auto msg = Verifica_Aliquota_Uniforme(nota)) {
            res.mensagem = msg;
            res.calculado = false;
            return res;
        }
    } else if (campo != CampoValor::Frete && campo != CampoValor::Seguro && campo != CampoValor::Outros) {
        Ao_Enter_Servicos_Subst(nota);
        return res;
    }
    const SomasItens s = somaItens(nota.itens);
    servicosETotais(nota, s);
    if (incide) Calcula_Produtos_Incide(nota, s);
    return res;
}

void Ao_Clicar_Caixa_Total(Nota& nota, CampoValor campo) {
    // Calcula_Servicos is not re-run, so the totals use the service values as last computed.
    if (!valorDe(nota.cab, campo)) return;
    const SomasItens s = somaItens(nota.itens);
    Calcula_Total_Nota(nota, s, somaServicos(nota.servicos));
    Calcula_Total_Servicos(nota);
}

ResultadoCalculo Ao_Clicar_Caixa_Base(Nota& nota, CampoValor campo) {
    ResultadoCalculo res;
    if (!valorDe(nota.cab, campo)) {
        res.calculado = false;
        return res;
    }
    if (auto msg = Verifica_Aliquota_Uniforme(nota)) {
        res.mensagem = msg;
        res.calculado = false;
        return res;
    }
    // Only the base and its ICMS change; the totals are not recomputed.
    Calcula_Produtos_Incide(nota, somaItens(nota.itens));
    return res;
}

Decimal Valor_Servico(const Decimal& quantidade, const Decimal& unitario) {
    // Rounds to cents by the store's rule, not by Trunca2: 2 x 1.335 = 2.67, and 3 x 0.3355 =
    // 1.0065 gives 1.01.
    return ArredondaDecimal(mul(quantidade, unitario), 2);
}

Decimal Valor_Parcela(const Decimal& total, int parcelas) {
    // 100 in 3 instalments: 33.3333333333 -> 33.33 each.
    return Trunca2(total.dividido(Decimal::inteiro(parcelas), 10));
}

QString Texto_Tributos(const CabecalhoNota& c, const FonteIbpt& fonte) {
    // Empty totals print as 0; FONTE and CHAVE are those Calcula_Produtos stored into fonte.
    return QStringLiteral("Trib Aprox R$ ") + fmt::formatMoney(v(c.N_VAL_TOTAL_IBPT)) +
           QStringLiteral(" Federal e  ") + fmt::formatMoney(v(c.N_VAL_TOTAL_IBPTESTADUAL)) +
           QStringLiteral(" Estadual Fonte: ") + fonte.FONTE + QLatin1Char(' ') + fonte.CHAVE;
}

}  // namespace orvia::notas
