#pragma once
// The arithmetic of an outgoing invoice, free of widgets, files and the database: the value, ICMS and IPI of an
// item line, its approximate tax from the NCM row the caller looked up, the CST to CSOSN translation, the note's
// ICMS base, the services' retained taxes and the two totals.
//
// Fields keep the record's column names. A typed field is optional: nullopt is an empty field, which is not 0
// (steps that fill empty fields say so). Every figure is an exact decimal:
// - truncation to cents is Trunca2 below, the rule of core/Rounding.h read on the exact value;
// - a division is carried to 10 decimals (store rounding) before it is truncated or held;
// - a value the record stores "as computed" (I_VALORICMS, I_VALIPI, the note base and ICMS, the service base and
//   taxes) is held at four decimals, ArredondaDecimal(x, 4), the column's scale, before anything sums it;
// - a value shown as "0.00" is rounded to cents by the store's rule (ArredondaDecimal(x, 2)).
// Overflow of 18 digits throws std::overflow_error (from Decimal); the caller's transaction rolls back.
#include "core/Decimal.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace orvia::notas {

using Valor = std::optional<Decimal>;

// trunc(|x| x 100 + 0.0009) / 100 with the sign restored, on the exact value (2.675 -> 2.67, 2.289991 -> 2.29,
// -1.005 -> -1.00). The result has two decimals.
Decimal Trunca2(const Decimal& x);

// ---------------------------------------------------------------------------------------------------------------
// Records

// An item line (N_ITENS_NOTA) as the computation reads and writes it.
struct ItemNota {
    QString I_CODBARRA;           // product code (named in the missing-NCM report)
    Valor I_QTDE;                 // "Quantidade"; empty is an error (ErroCalculo)
    Valor I_VALUNIT;              // "Valor Unitário:"
    Valor I_VALTOTAL;             // "Valor Total" (computed)
    Valor I_ALIQICMS;             // "%ICMS"
    Valor I_BASEICMS;             // "% Base ICMS"
    Valor I_VALORICMS;            // "Valor ICMS" (computed, held at 4 decimals)
    Valor I_ALIQIPI;              // "% IPI"
    Valor I_VALIPI;               // "Valor IPI" (computed, held at 4 decimals)
    bool I_INCIDICMS = false;     // "Incide ICMS": "1" ticked (IPI enters the ICMS base), "2" not
    QString I_SITTRIB;            // "CST"
    QString I_CLFISC;             // "NCM"
    QString I_EX;                 // "EX"
    QString I_TABELA;             // table code of the approximate-tax row
    QString ICMS_ORIG;            // "Origem" (empty counts as "0")
    Valor I_PESOLIQUIDO;          // per unit
    Valor I_PESOBRUTO;            // per unit
    Valor I_ALIQ_IBPT;            // approximate federal rate
    Valor I_VALOR_IBPT;           // approximate federal tax
    Valor ALIQUOTA_ESTADUAL;      // approximate state rate
    Valor VALOR_ESTADUAL;         // approximate state tax
};

// A service line (N_SERVICO_NOTA): only its value enters the note.
struct ServicoNota {
    Valor S_QTDE;
    Valor S_VALUNIT;
    Valor S_VALTOTAL;
    Valor S_AL_ISS;
};

// The totals columns of the header (N_NOTAFISCAL). Boxes are true when ticked ("1"), false otherwise ("2").
struct CabecalhoNota {
    Valor P_TOTAL_PRODUTO, P_BASEICMS, P_VICMS, P_IPI;
    Valor P_BASE_ICMS_SUB, P_VAL_ICMS_SUB;
    Valor P_VFRETE, P_VSEGURO, P_OUTROS, P_DESCONTO;
    bool P_CK_INCIDE_FRETE = false;       // freight enters the ICMS base
    bool P_CK_VAL_SEGURO = false;         // insurance enters the ICMS base
    bool P_CK_VAL_OUTROS = false;         // other costs enter the ICMS base
    bool P_CK_DESCONTO = false;           // the discount reduces the ICMS base
    bool P_CK_FRETE_TOTAL_NOTA = false;   // freight added to the totals
    bool P_CK_SEGURO_TOTAL_NOTA = false;  // insurance added to the totals
    bool P_CK_OUTROS_TOTAL_NOTA = false;  // other costs added to the totals
    bool P_CK_VAL_ICMS_SUB = false;       // substitution ICMS added to the totals (its own column)
    Valor N_TOTAL_NOTA, N_TOTAL_DEDUCOES;
    Valor S_TOTAL_SERVICOS, S_BASE, S_VBASE;
    Valor S_ISS, S_VISS;
    bool S_CKISS = false;   // deduct ISS from "Total com Deduções."
    bool S_CKISS2 = false;  // add ISS to both totals
    Valor S_IRRF, S_VIRRF;
    bool S_CKIRRF = false;
    Valor S_IRPJ, S_VIRPJ;
    bool S_CKIRPJ = false;
    Valor S_PIS, S_VPIS;
    bool S_CKPIS = false;
    Valor S_COFINS, S_VCOFINS;
    bool S_CKCOFINS = false;
    Valor S_CSLL, S_VCSLL;
    bool S_CKCSLL = false;
    Valor S_BENEF_SOCIAIS;
    Valor S_INSS, S_VINSS;
    bool S_CKINSS = false;
    Valor N_VAL_TOTAL_IBPT, N_VAL_TOTAL_IBPTESTADUAL, N_PERC_TOTAL_IBPT;
    Valor TR_PESOLIQUIDO, TR_PESOBRUTO;
    std::optional<QString> N_TEXTO6;  // "Campo 6"
};

// A note as the screen holds it: header, lines, services and the current line (the one being entered, edited or
// last saved; its ICMS rate is the note base's rate r).
struct Nota {
    CabecalhoNota cab;
    std::vector<ItemNota> itens;
    std::vector<ServicoNota> servicos;
    std::size_t linhaAtual = 0;
    // OBS_ORC of the quote whose printing screen is open, when it is: the source of "Campo 6".
    std::optional<QString> OBS_ORC;
};

// Running sums over the item lines (each over the lines' fields as stored; empty counts as 0).
struct SomasItens {
    Decimal TOTAL_BASE_ICMS;      // sum of (I_VALTOTAL + I_VALIPI) x I_BASEICMS / 100
    Decimal TOTAL_VAL_ICMS;       // sum of I_VALORICMS
    Decimal TOTAL_VAL_IPI;        // sum of I_VALIPI
    Decimal TOTAL_PRODUTOS;       // sum of I_VALTOTAL
    Decimal TOTAL_NOTA;           // sum of (I_VALTOTAL + I_VALIPI)
    Decimal TOTAL_DEDUCOES;       // sum of (I_VALTOTAL + I_VALIPI)
    Decimal TOTAL_PESO_LIQUIDO;   // sum of I_QTDE x I_PESOLIQUIDO
    Decimal TOTAL_PESO_BRUTO;     // sum of I_QTDE x I_PESOBRUTO
    Decimal TOTAL_IBPT;           // sum of I_VALOR_IBPT
    Decimal TOTAL_ESTADUAL;       // sum of VALOR_ESTADUAL
    std::size_t linhas = 0;
};
SomasItens somaItens(const std::vector<ItemNota>& itens);
// TOTAL_SERVICO: sum of S_VALTOTAL; nullopt when the note has no service lines.
Valor somaServicos(const std::vector<ServicoNota>& servicos);

// ---------------------------------------------------------------------------------------------------------------
// Approximate-tax table

// The parameters of PESQ_IBPT_NCM3(:NCM_PARAM,:EX_PARAM2,:TAB_PARAM3). An empty EX_PARAM2 is sent as null.
struct ConsultaIbpt {
    QString NCM_PARAM;
    QString EX_PARAM2;
    QString TAB_PARAM3 = QStringLiteral("0");
};
// The line's look-up: its NCM trimmed, its EX, table "0".
ConsultaIbpt consultaIbpt(const ItemNota& linha);
// The fall-back look-up: NCM_FIXO trimmed, EX empty, table "0".
ConsultaIbpt consultaIbptFixo(const QString& ncmFixo);

// The first row the look-up returned.
struct LinhaIbpt {
    QString NCM, EX, TABELA;
    Valor ALIQUOTA_NACIONAL, ALIQUOTA_INTERNACIONAL, ALIQUOTA_ESTADUAL, ALIQUOTA_MUNICIPAL;
    QString FONTE, CHAVE;
};

// What the caller looked up for the line: the row of the line's NCM and, only when that found nothing and NCM_FIXO
// is set, the row of NCM_FIXO.
struct Ibpt {
    std::optional<LinhaIbpt> daNcm;
    QString NCM_FIXO;
    std::optional<LinhaIbpt> doNcmFixo;
};

// FONTE and CHAVE of the first row read since the program started (the "Tributos" text names them).
struct FonteIbpt {
    QString FONTE, CHAVE;
};

// ---------------------------------------------------------------------------------------------------------------
// Results

// A conversion error of a typed number (an empty quantity): the caller rolls its transaction back.
struct ErroCalculo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ResultadoCalculo {
    // The line's NCM was not in the table: the caller writes its product code to LOG_TRIBUTOS.TXT
    // (gravaLogTributos) and, without NCM_FIXO, shows `mensagem`; the line then keeps its previous approximate tax.
    bool ncmAusente = false;
    QString codigoAusente;
    std::optional<QString> mensagem;  // a message box the screen shows
    bool calculado = true;            // false when a check refused the computation (nothing was changed)
};

// ---------------------------------------------------------------------------------------------------------------
// The six operations, in the order of their steps

// Item line: 1. empty "Valor Total", "Valor Unitário:", "% IPI", "Valor IPI", "%ICMS", "Valor ICMS", "% Base ICMS"
// become 0; 2. with I_INCIDICMS: Q = Trunca2(I_QTDE), T = Trunca2(Trunca2(I_VALUNIT) x Q), B = T x (I_BASEICMS +
// I_ALIQIPI) / 100; 3. otherwise T = Trunca2(I_QTDE x I_VALUNIT), B = T x I_BASEICMS / 100; then I_VALTOTAL = T,
// I_VALORICMS = B x I_ALIQICMS / 100, I_VALIPI = T x I_ALIQIPI / 100 (both held at 4 decimals); 4. approximate tax
// from `ibpt` (origin "0", "3", "4", "5" or empty: national rate, else import rate): I_ALIQ_IBPT,
// I_VALOR_IBPT = Trunca2(Trunca2(T x federal / 100)), ALIQUOTA_ESTADUAL, VALOR_ESTADUAL = Trunca2(T x state / 100),
// I_EX and I_TABELA from the row, FONTE/CHAVE into `fonte` when it holds none yet. A missing row is reported.
// Throws ErroCalculo when I_QTDE is empty.
ResultadoCalculo Calcula_Produtos(ItemNota& linha, const Ibpt& ibpt, FonteIbpt& fonte);

// Note ICMS base, when the note has lines and TOTAL_BASE_ICMS > 0: 1. P_BASEICMS = TOTAL_BASE_ICMS,
// P_VICMS = TOTAL_VAL_ICMS; 2. r = the current line's I_ALIQICMS when P_VICMS > 0, else 0; 3. freight
// (P_CK_INCIDE_FRETE), 4. insurance (P_CK_VAL_SEGURO), 5. other costs (P_CK_VAL_OUTROS) are added to the base and
// 6. the discount (P_CK_DESCONTO) taken off it, each when its value is not empty, with P_VICMS = P_BASEICMS x r / 100
// after each. P_BASEICMS and P_VICMS are held at 4 decimals.
void Calcula_Produtos_Incide(Nota& nota, const SomasItens& somas);

// Services: 1. empty S_TOTAL_SERVICOS 0, S_BASE 100, the seven rates and S_BENEF_SOCIAIS 0; 2. with service lines
// S_TOTAL_SERVICOS = TOTAL_SERVICO; 3. S_VBASE = S_TOTAL_SERVICOS x S_BASE / 100; 4. S_VISS, S_VIRRF, S_VIRPJ,
// S_VPIS, S_VCOFINS, S_VCSLL = rate x S_VBASE / 100; 5. S_VINSS = (S_VBASE - S_BENEF_SOCIAIS) / 100 x S_INSS.
// Every value held at 4 decimals.
void Calcula_Servicos(Nota& nota, const Valor& totalServico);

// Totals: S = TOTAL_SERVICO or 0. Without lines both totals are S and the three approximate-tax totals 0. With
// lines: 1. F, G, O, ST from the add-to-total boxes (empty values become 0); 2. D = P_DESCONTO (empty becomes 0);
// 3. N_TOTAL_NOTA and 4. N_TOTAL_DEDUCOES = Trunca2(TOTAL_NOTA) + S + F + G + O + ST - D; 5. N_VAL_TOTAL_IBPT =
// TOTAL_IBPT, N_VAL_TOTAL_IBPTESTADUAL = TOTAL_ESTADUAL, N_PERC_TOTAL_IBPT = Trunca2(TOTAL_IBPT /
// N_TOTAL_DEDUCOES x 100), 0 when N_TOTAL_DEDUCOES is 0. Finally N_TEXTO6 = the first 47 characters of OBS_ORC
// when a quote's printing screen is open.
void Calcula_Total_Nota(Nota& nota, const SomasItens& somas, const Valor& totalServico);

// Deductions, right after Calcula_Total_Nota: empty N_TOTAL_DEDUCOES becomes 0; N_TOTAL_DEDUCOES -= each service
// value whose deduct box is ticked (INSS, CSLL, COFINS, PIS, IRPJ, IRRF, ISS), += S_VISS with S_CKISS2;
// N_TOTAL_NOTA += S_VISS with S_CKISS2. Empty values become 0.
void Calcula_Total_Servicos(Nota& nota);

// CST to CSOSN, only while SIMPLES_NACIONAL is "0" (otherwise the stock CST as it is): c = CST trimmed; an empty c
// comes from ALIQUOTA ("FF" 060, "II" 040, "18,00"/"12,00"/"07,00" 000); then the CSOSN table (000/100/200 102,
// 010/110/210 201, 020/120/220 101, 030/130/230 300, 040.. and 041.. 400, 060/160/260 500, 090/190/290 900);
// other codes stay.
QString Traduz_CST_CSOSN(const QString& CST, const QString& ALIQUOTA, const QString& SIMPLES_NACIONAL);

// ---------------------------------------------------------------------------------------------------------------
// One function per event of the invoice screen, each running its steps in this order.

// Enter in "Quantidade", ticking "Incide ICMS" on a line being entered or edited, end of Imprime_ORC:
// Calcula_Produtos on the current line.
ResultadoCalculo Ao_Calcular_Linha(Nota& nota, const Ibpt& ibpt, FonteIbpt& fonte);

// Product look-up, manufacturer-code look-up, Imprime_ORC: Traduz_CST_CSOSN into the current line's I_SITTRIB.
void Ao_Buscar_Produto(Nota& nota, const QString& CST, const QString& ALIQUOTA, const QString& SIMPLES_NACIONAL);

// "Salvar F4 ": Calcula_Produtos on the current line, the header copy (Copia_Cabecalho with Trunca2),
// Calcula_Produtos_Incide, Calcula_Servicos, Calcula_Total_Nota, Calcula_Total_Servicos.
ResultadoCalculo Ao_Salvar_Item(Nota& nota, const Ibpt& ibpt, FonteIbpt& fonte);

// Item "Excluir " (the line already removed from nota.itens): the header copy with the raw sums,
// Calcula_Produtos_Incide, Calcula_Servicos, Calcula_Total_Nota, Calcula_Total_Servicos.
void Ao_Excluir_Item(Nota& nota);

// "Salvar F6", service "Excluir", and Enter in "Base ICMS Subst", "Valor ICMS Subst", "Base Calculo", "ISS",
// "IRRF", "IRPJ", "PIS", "COFINS", "C. Social", "Benefícios Sociais", "INSS": Calcula_Servicos,
// Calcula_Total_Nota, Calcula_Total_Servicos.
void Ao_Salvar_Servico(Nota& nota);
void Ao_Enter_Servicos_Subst(Nota& nota);

// Which value field an event is about.
enum class CampoValor { Frete, Seguro, Outros, Desconto, IcmsSubst, Iss, Irrf, Irpj, Pis, Cofins, Csll, Inss, Iss2 };

// Enter in "Valor do Frete", "Valor do Seguro", "Outros Valores", "Desconto": Calcula_Servicos,
// Calcula_Total_Nota, Calcula_Total_Servicos, Calcula_Produtos_Incide. For "Desconto" on a note with lines the
// uniform-rate check runs first: when it fails the message comes back and nothing is computed.
ResultadoCalculo Ao_Enter_Valor(Nota& nota, CampoValor campo);

// Clicking an add-to-total box (freight, insurance, other, substitution), a service deduct box or the ISS add box:
// when its value field is not empty, Calcula_Total_Nota, Calcula_Total_Servicos.
void Ao_Clicar_Caixa_Total(Nota& nota, CampoValor campo);

// Clicking a base box (freight, insurance, other, discount): when its value field is not empty and the
// uniform-rate check passes, Calcula_Produtos_Incide.
ResultadoCalculo Ao_Clicar_Caixa_Base(Nota& nota, CampoValor campo);

// ---------------------------------------------------------------------------------------------------------------
// Pieces the events use, also for the screen on its own

// Header copy after an item save (com Trunca2) or delete (the sums as they are): P_BASEICMS, P_VICMS, P_IPI,
// P_TOTAL_PRODUTO, N_TOTAL_NOTA, N_TOTAL_DEDUCOES, TR_PESOLIQUIDO, TR_PESOBRUTO.
void Copia_Cabecalho(CabecalhoNota& cab, const SomasItens& somas, bool trunca);

// Uniform-rate check: the lines whose I_ALIQICMS equals the current line's are counted; with more than one line and
// a count that differs from the number of lines, the message below is returned.
std::optional<QString> Verifica_Aliquota_Uniforme(const Nota& nota);
extern const char* const kMensagemAliquotaUniforme;

// A service line's "Valor Total": quantity x unit price, shown "0.00" (rounded to cents).
Decimal Valor_Servico(const Decimal& quantidade, const Decimal& unitario);
// An instalment's "Valor": Trunca2(total / count).
Decimal Valor_Parcela(const Decimal& total, int parcelas);
// "Trib Aprox R$ " + federal + " Federal e  " + state + " Estadual Fonte: " + FONTE + " " + CHAVE, the totals as
// shown ("0.00", decimal comma).
QString Texto_Tributos(const CabecalhoNota& cab, const FonteIbpt& fonte);

}  // namespace orvia::notas
