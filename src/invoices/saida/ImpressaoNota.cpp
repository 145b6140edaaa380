/*
 * Lays out the two preprinted invoice forms as character grids: the goods-only form, whose layout
 * comes from CONFIG, and the goods-and-services form, from CONFIG_SERV. Config_NOTA reads a form's
 * line and column for each numbered box. The paginas* functions open a DocumentoTexto and let
 * montarNotaProdutos or montarNotaServicos place the item lines and ask for page breaks, while the
 * document's aoNovaPagina and antesNovaPagina callbacks write each page's header and footer. The
 * note, layout and choices sit in a shared struct captured by those callbacks, and the callbacks
 * are cleared before the document is returned. marcarNotaImpressa flags a note as printed.
 */
#include "invoices/saida/ImpressaoNota.h"

#include "core/Formats.h"
#include "invoices/CalculoNota.h"

#include <QColor>

#include <functional>
#include <memory>

namespace orvia::notas {

using print::DocumentoTexto;
using print::EstiloTexto;

namespace {

const QString kMascaraQtde = QStringLiteral("##0.000");
const QString kMascaraValor = QStringLiteral("###,##0.00");
const QString kMascaraTotal = QStringLiteral("###,###,##0.00");
const QString kMascaraDesconto = QStringLiteral("-###,##0.00");
const QString kMascaraPeso = QStringLiteral("0.000");
const QString kMascaraNumero = QStringLiteral("000000");
// Printed in every total box on the goods-only form's pages after the first, in place of figures.
const QString kPlaceholder = QStringLiteral("xxx xxx xxx xx");
const QString kCupom = QStringLiteral("Nota referente ao Cupom Nº");
const QString kDesconto = QStringLiteral("(-) Desconto Global de ");

// The carrier's boxes in form order (goods-only fields 39 to 51, goods and services 45 to 57).
const char* const kTransportadora[] = {"TR_RAZAO",  "TR_FRETE",   "TR_PLACA",  "TR_UFVEIC", "TR_CNPJ",
                                       "TR_ENDERECO", "TR_CIDADE", "TR_ESTADO", "TR_INSCEST", "TR_QTDE",
                                       "TR_ESPECIE", "TR_MARCA",  "TR_NUMERO"};

// Both forms print accented letters without their accents: the grid holds what the printer prints.
void escreve(DocumentoTexto& d, int linha, int coluna, const QString& t, EstiloTexto estilo = EstiloTexto::Normal) {
    d.texto(linha, coluna, semAcentos(t), estilo);
}

// A single static colour, reused for the red note number in header and footer.
const QColor& vermelho() {
    static const QColor c(Qt::red);
    return c;
}

db::Value campo(const Registro& r, const char* coluna) { return r.value(QString::fromLatin1(coluna)); }
QString texto(const Registro& r, const char* coluna) { return campo(r, coluna).toString().trimmed(); }
bool nulo(const Registro& r, const char* coluna) { return campo(r, coluna).isNull(); }
// A null column reads as Decimal(); every value is taken at scale 4.
Decimal numero(const Registro& r, const char* coluna) {
    const db::Value v = campo(r, coluna);
    return v.isNull() ? Decimal() : v.toDecimal(4);
}
// A null date prints as an empty text.
QString data(const db::Value& v) { return v.isNull() ? QString() : fmt::formatDate(v.toDate()); }

// A number as the database holds it, without trailing zeros, decimal comma ("18", "7,5").
QString comoTexto(const Decimal& d) { return d.trimmed().toString().replace(u'.', u','); }

// A stored text as the forms print it: trimmed, carrier freight and the other numbers as their digits.
QString textoCampo(const Registro& r, const char* coluna) {
    const db::Value v = campo(r, coluna);
    if (v.isNull()) return {};
    // Decimal columns lose trailing zeros and take a comma, e.g. 7.5000 prints "7,5"; any other
    // type prints as trimmed text.
    if (v.type() == db::FieldType::Decimal) return comoTexto(v.toDecimal(4));
    return v.toString().trimmed();
}

// Whether the discount shows as something other than "0,00" (an empty discount is none).
bool temDesconto(const Registro& cab) { return fmt::formatMoney(numero(cab, "P_DESCONTO")) != QLatin1String("0,00"); }

// The "-###,##0.00" mask: the minus stands before the digits, the whole right-aligned within the mask.
QString textoDesconto(const Decimal& d) {
    // E.g. 12.5: the value mask gives "12,50" once trimmed, the minus makes "-12,50", and it is
    // padded on the left to the 11 characters of "-###,##0.00".
    return (QStringLiteral("-") + print::formatarMascara(kMascaraValor, d).trimmed())
        .rightJustified(kMascaraDesconto.size(), u' ');
}

// A quantity under "##0": whole quantities as the mask shows them, a fraction with its decimals (up to 3) so
// 1,5 never prints as 2.
QString quantidadeInteira(const Decimal& q) {
    // E.g. 1.5 becomes 1.500, which differs from its zero-decimal form, so it prints "1,5". A
    // quantity of 2 gives 2.000, which equals its zero-decimal form, so it goes through the "##0"
    // mask.
    const Decimal tres = q.rescaled(3);
    if (tres.rescaled(0) == tres) return print::formatarMascara(QStringLiteral("##0"), q);
    return comoTexto(tres).rightJustified(3, u' ');
}

// Both forms use 96 columns. The callbacks are reset so that no hook from an earlier layout stays
// on the document.
void montarPaginaBase(DocumentoTexto& doc, int linhas, int cpi) {
    print::ConfigPagina& cfg = doc.config();
    cfg.linhas = linhas;
    cfg.colunas = 96;
    cfg.cpi = cpi;
    cfg.semAcentos = true;
    doc.antesNovaPagina = nullptr;
    doc.aoNovaPagina = nullptr;
}

// ---- goods-only form ----------------------------------------------------------------------------------------

struct Produtos {
    NotaImpressa nota;
    LayoutNota lay;
    EscolhasImpressao esc;
    QString parcelas;  // field 18, at most 90 characters

    // Whether the "12 cpp" choice is on; under it item lines print in normal width, otherwise
    // condensed.
    bool c12() const { return esc.cpp12; }
    EstiloTexto estiloLinha() const { return esc.cpp12 ? EstiloTexto::Normal : EstiloTexto::Condensado; }
    const Registro& cab() const { return nota.cabecalho; }
};

void cabecalhoProdutos(DocumentoTexto& d, const Produtos& p, bool primeira) {
    const LayoutNota& L = p.lay;
    const Registro& cab = p.cab();
    // An entry note's mark sits 12 columns to the right of an exit note's.
    const int entrada = p.esc.entrada ? 12 : 0;
    // On the first page the mark is one line lower and one column further right than on later
    // pages.
    if (primeira) escreve(d, L.l(2) + 1, L.c(2) + 1 + entrada, QStringLiteral("X"));
    else escreve(d, L.l(2), L.c(2) + entrada, QStringLiteral("X"));
    if (!nulo(cab, "N_NATUREZA")) escreve(d, L.l(3), L.c(3), texto(cab, "N_NATUREZA").left(25));
    // The CFOP prints in normal width only on the first page under 12 cpp.
    const EstiloTexto estiloCfop = primeira && p.c12() ? EstiloTexto::Normal : EstiloTexto::Condensado;
    escreve(d, L.l(4), L.c(4), texto(cab, "N_CFOP"), estiloCfop);
    if (!nulo(cab, "N_SUBST")) escreve(d, L.l(5), L.c(5), texto(cab, "N_SUBST"));
    escreve(d, L.l(6), L.c(6), texto(cab, "N_NOME_RAZAO").left(50));
    escreve(d, L.l(7), L.c(7) + (primeira ? 1 : 0), texto(cab, "N_CNPJ"));
    // The street and house number are separated by three spaces on the first page and two on later
    // ones.
    const QString separador = primeira ? QStringLiteral("   ") : QStringLiteral("  ");
    escreve(d, L.l(9), L.c(9), texto(cab, "N_ENDERECO").left(40) + separador + texto(cab, "N_NUM_RUA"));
    escreve(d, L.l(10), L.c(10), texto(cab, "N_BAIRRO").left(15));
    escreve(d, L.l(11), L.c(11), texto(cab, "N_CEP"));
    escreve(d, L.l(13), L.c(13), texto(cab, "N_CIDADE").left(20));
    // The phone is cut to 14 characters on the first page and 15 on later ones.
    escreve(d, L.l(14), L.c(14), texto(cab, "N_FONE").left(primeira ? 14 : 15));
    escreve(d, L.l(15), L.c(15), texto(cab, "N_UF"));
    escreve(d, L.l(16), L.c(16) + (primeira ? 1 : 0), texto(cab, "N_INSCEST"));
    // Under 12 cpp the first page shifts both dates one column right.
    const int deslocaData = primeira && p.c12() ? 1 : 0;
    escreve(d, L.l(8), L.c(8) + deslocaData, data(campo(cab, "N_DATAEMISSAO")));
    escreve(d, L.l(12), L.c(12) + deslocaData, data(campo(cab, "N_DATASAIDA")));
    escreve(d, L.l(18), L.c(18), p.parcelas);
}

// `n` is the grid line the item goes on.
void linhaProdutos(DocumentoTexto& d, const Produtos& p, const Registro& item, int n) {
    const LayoutNota& L = p.lay;
    const EstiloTexto st = p.estiloLinha();
    escreve(d, n, L.c(19), texto(item, "I_CODBARRA"), st);
    escreve(d, n, L.c(20), texto(item, "I_DESCRICAO").left(35), st);
    escreve(d, n, L.c(22), texto(item, "ICMS_ORIG") + texto(item, "I_SITTRIB"), st);
    escreve(d, n, L.c(23), texto(item, "I_UNIMED"), st);
    d.valor(n, L.c(24), kMascaraQtde, numero(item, "I_QTDE"), st);
    d.valor(n, L.c(25), kMascaraValor, numero(item, "I_VALUNIT"), st);
    d.valor(n, L.c(26), kMascaraValor, numero(item, "I_VALTOTAL"), st);
    const Decimal aliquota = numero(item, "I_ALIQICMS");
    const QString& regime = p.esc.SIMPLES_NACIONAL;
    // Under regime "1" the rate prints condensed when 12 cpp is on or the rate is above zero.
    // Under regime "0" it prints only for a typed note, as "0" when not positive. Any other regime
    // prints no rate.
    if (regime == QLatin1String("1")) {
        if (p.c12() || aliquota > Decimal()) escreve(d, n, L.c(27), comoTexto(aliquota), EstiloTexto::Condensado);
    } else if (regime == QLatin1String("0") && p.esc.digitado) {
        escreve(d, n, L.c(27), aliquota > Decimal() ? comoTexto(aliquota) : QStringLiteral("0"), st);
    }
}

void totaisProdutos(DocumentoTexto& d, const Produtos& p) {
    static const char* const colunas[] = {"P_BASEICMS",      "P_VICMS",   "P_BASE_ICMS_SUB", "P_VAL_ICMS_SUB",
                                          "P_TOTAL_PRODUTO", "P_VFRETE",  "P_VSEGURO",       "P_OUTROS",
                                          "P_IPI",           "N_TOTAL_NOTA"};
    const LayoutNota& L = p.lay;
    // The regime decides and each case places the totals once: under the simplified regime one line below
    // their boxes; otherwise on them, the ICMS figures only for a typed note of the normal regime.
    const bool simples = p.esc.SIMPLES_NACIONAL == QLatin1String("1");
    const int abaixo = simples ? 1 : 0;
    // E.g. regime "1": boxes 29 to 38 print one line below their places. Regime "0" with a typed
    // note: boxes 29 to 38 print on their places. Any other case: only boxes 31 to 38, leaving out
    // P_BASEICMS and P_VICMS.
    const int primeiro = simples || (p.esc.SIMPLES_NACIONAL == QLatin1String("0") && p.esc.digitado) ? 29 : 31;
    for (int k = primeiro; k <= 38; ++k) {
        // Box 36 (P_OUTROS) prints on box 35's line. Column colunas[k - 29] pairs box 29 with
        // P_BASEICMS and box 38 with N_TOTAL_NOTA, in bold.
        const int linha = (k == 36 ? L.l(35) : L.l(k)) + abaixo;
        d.valor(linha, L.c(k), kMascaraTotal, numero(p.cab(), colunas[k - 29]),
                k == 38 ? EstiloTexto::Negrito : EstiloTexto::Normal);
    }
}

void rodapeProdutos(DocumentoTexto& d, const Produtos& p, int pagina) {
    const LayoutNota& L = p.lay;
    const Registro& cab = p.cab();
    // Only page 1 carries real totals; the others get the placeholder in each of boxes 29 to 38.
    if (pagina == 1) {
        totaisProdutos(d, p);
    } else {
        for (int k = 29; k <= 38; ++k)
            escreve(d, k == 36 ? L.l(35) : L.l(k), L.c(k), kPlaceholder, EstiloTexto::Condensado);
    }
    // The carrier boxes 39 to 51 repeat on every page's footer.
    for (int i = 0; i < 13; ++i) escreve(d, L.l(39 + i), L.c(39 + i), textoCampo(cab, kTransportadora[i]));
    // Weights: without "12 cpp" the net weight only follows a gross weight.
    const bool bruto = !nulo(cab, "TR_PESOBRUTO");
    const bool liquido = !nulo(cab, "TR_PESOLIQUIDO");
    if (!p.c12()) {
        if (bruto) {
            d.valor(L.l(52), L.c(52), kMascaraPeso, numero(cab, "TR_PESOBRUTO"));
            if (liquido) d.valor(L.l(53), L.c(53), kMascaraPeso, numero(cab, "TR_PESOLIQUIDO"));
        }
    } else {
        // Under 12 cpp each weight prints on its own, one line lower; the gross weight is also two
        // columns further left.
        if (bruto) d.valor(L.l(52) + 1, L.c(52) - 2, kMascaraPeso, numero(cab, "TR_PESOBRUTO"));
        if (liquido) d.valor(L.l(53) + 1, L.c(53), kMascaraPeso, numero(cab, "TR_PESOLIQUIDO"));
    }
    const EstiloTexto st = p.estiloLinha();
    const QString cupom = texto(cab, "N_CUPOM");
    // The coupon reference prints one line above box 54.
    if (!cupom.isEmpty()) escreve(d, L.l(54) - 1, L.c(54), kCupom + cupom, st);
    // The boxes are not in text order: N_TEXTO6 goes to box 63 and N_TEXTO7 to box 61.
    static const std::pair<int, const char*> textos[] = {{54, "N_TEXTO1"}, {55, "N_TEXTO2"}, {56, "N_TEXTO3"},
                                                         {57, "N_TEXTO4"}, {58, "N_TEXTO5"}, {63, "N_TEXTO6"},
                                                         {61, "N_TEXTO7"}};
    for (const auto& [k, coluna] : textos) escreve(d, L.l(k), L.c(k), texto(cab, coluna), st);
}

// ---- goods-and-services form --------------------------------------------------------------------------------

struct Servicos {
    NotaImpressa nota;
    LayoutNota lay;
    EscolhasImpressao esc;
    QString pagamento;  // payment terms and instalments, at most 160 characters
    // Counted by a dry run of percorrerServicos before any page is written; starts at 1.
    int totalPaginas = 1;
    const Registro& cab() const { return nota.cabecalho; }
};

// The item and service lines with their page breaks: the service lines run beside the item lines (LINHA3 lower)
// and go on alone after them. The same walk counts the pages before anything is placed.
void percorrerServicos(int itens, int servicos, const LayoutNota& L, const std::function<void(int, int)>& item,
                       const std::function<void(int, int)>& servico, const std::function<void()>& quebra) {
    int n = L.LINHA1;
    int s = 0;
    for (int i = 0; i < itens; ++i) {
        item(i, n);
        // Each service goes LINHA3 lines below the current item line, one per item, until services
        // run out.
        if (s < servicos) servico(s++, n + L.LINHA3);
        if (n > L.LINHA2 && i + 1 < itens) {
            quebra();
            n = L.LINHA1;
        } else {
            ++n;
        }
    }
    // After the last item, `n` is one past its line. If that is beyond LINHA2 and services remain,
    // they start on a new page.
    if (n > L.LINHA2 && s < servicos) {
        quebra();
        n = L.LINHA1;
    }
    // Leftover services keep the LINHA3 offset and the same break rule as the items.
    while (s < servicos) {
        servico(s++, n + L.LINHA3);
        if (n > L.LINHA2 && s < servicos) {
            quebra();
            n = L.LINHA1;
        } else {
            ++n;
        }
    }
}

void marcaPagina(DocumentoTexto& d, const Servicos& p, int pagina) {
    // "page/total" one line below the note number box, e.g. "2/3".
    escreve(d, p.lay.l(1) + 1, p.lay.c(1), QStringLiteral("%1/%2").arg(pagina).arg(p.totalPaginas));
}

void cabecalhoServicos(DocumentoTexto& d, const Servicos& p, int pagina) {
    const LayoutNota& L = p.lay;
    const Registro& cab = p.cab();
    // The note number, zero-padded to six digits, in red bold expanded type; the footer repeats it
    // at box 68.
    d.valor(L.l(1), L.c(1), kMascaraNumero, Decimal::inteiro(campo(cab, "N_NUM").toInt64()),
            EstiloTexto::NegritoExpandido, vermelho());
    marcaPagina(d, p, pagina);
    escreve(d, L.l(2), L.c(2), QStringLiteral("X"));
    if (!nulo(cab, "N_NATUREZA")) escreve(d, L.l(3), L.c(3), texto(cab, "N_NATUREZA").left(25));
    escreve(d, L.l(4), L.c(4), texto(cab, "N_CFOP"));
    if (!nulo(cab, "N_SUBST")) escreve(d, L.l(5), L.c(5), texto(cab, "N_SUBST"));
    escreve(d, L.l(6), L.c(6), texto(cab, "N_NOME_RAZAO").left(50));
    escreve(d, L.l(7), L.c(7), texto(cab, "N_CNPJ"));
    escreve(d, L.l(9), L.c(9), texto(cab, "N_ENDERECO").left(40) + texto(cab, "N_NUM_RUA"));
    escreve(d, L.l(10), L.c(10), texto(cab, "N_BAIRRO").left(12));
    escreve(d, L.l(11), L.c(11), texto(cab, "N_CEP"));
    escreve(d, L.l(13), L.c(13), texto(cab, "N_CIDADE").left(20));
    escreve(d, L.l(14), L.c(14), texto(cab, "N_FONE").left(12));
    escreve(d, L.l(15), L.c(15), texto(cab, "N_UF"));
    escreve(d, L.l(16), L.c(16), texto(cab, "N_INSCEST"));
    // The time and the date in box 12 come from the print moment in the choices, not from a stored
    // exit date.
    escreve(d, L.l(17), L.c(17), p.esc.agora.time().toString(QStringLiteral("HH:mm")));
    escreve(d, L.l(8), L.c(8), data(campo(cab, "N_DATAEMISSAO")));
    escreve(d, L.l(12), L.c(12), fmt::formatDate(p.esc.agora.date()));
    // The payment text goes only on page 1, split at 80 characters. E.g. 130 characters give 80 on
    // box 18's line and 50 on the line below.
    if (pagina == 1) {
        escreve(d, L.l(18), L.c(18), p.pagamento.left(80));
        const QString segunda = p.pagamento.mid(80, 80);
        if (!segunda.isEmpty()) escreve(d, L.l(18) + 1, L.c(18), segunda);
    }
}

void linhaItemServicos(DocumentoTexto& d, const Servicos& p, const Registro& item, int n) {
    const LayoutNota& L = p.lay;
    escreve(d, n, L.c(19), texto(item, "I_CODBARRA"));
    escreve(d, n, L.c(20), texto(item, "I_DESCRICAO"));
    escreve(d, n, L.c(21), texto(item, "I_CLFISC"));
    escreve(d, n, L.c(22), texto(item, "ICMS_ORIG") + texto(item, "I_SITTRIB"));
    escreve(d, n, L.c(23), texto(item, "I_UNIMED"));
    escreve(d, n, L.c(24), quantidadeInteira(numero(item, "I_QTDE")));
    d.valor(n, L.c(25), kMascaraValor, numero(item, "I_VALUNIT"));
    d.valor(n, L.c(26), kMascaraValor, numero(item, "I_VALTOTAL"));
    const Decimal aliquota = numero(item, "I_ALIQICMS");
    // A rate of zero or less leaves box 27 blank.
    if (aliquota > Decimal()) escreve(d, n, L.c(27), comoTexto(aliquota));
}

void linhaServico(DocumentoTexto& d, const Servicos& p, const Registro& s, int linha) {
    const LayoutNota& L = p.lay;
    escreve(d, linha, L.c(28), texto(s, "S_DESCRICAO"));
    escreve(d, linha, L.c(29), QStringLiteral("S"));
    // A service with no quantity prints as 1.
    escreve(d, linha, L.c(30), nulo(s, "S_QTDE") ? print::formatarMascara(QStringLiteral("##0"), Decimal::inteiro(1))
                                              : quantidadeInteira(numero(s, "S_QTDE")));
    d.valor(linha, L.c(31), kMascaraValor, numero(s, "S_VALUNIT"));
    d.valor(linha, L.c(32), kMascaraValor, numero(s, "S_VALTOTAL"));
}

void finalServicos(DocumentoTexto& d, const Servicos& p) {
    const LayoutNota& L = p.lay;
    const Registro& cab = p.cab();
    // The ISS value and the services total print only when the services total is above zero.
    if (numero(cab, "S_TOTAL_SERVICOS") > Decimal()) {
        d.valor(L.l(33), L.c(33), kMascaraValor, numero(cab, "S_VISS"));
        d.valor(L.l(34), L.c(34), kMascaraValor, numero(cab, "S_TOTAL_SERVICOS"));
    }
    // The product totals go on the last page of every note, a one-page note included.
    static const char* const colunas[] = {"P_BASEICMS",      "P_VICMS",  "P_BASE_ICMS_SUB", "P_VAL_ICMS_SUB",
                                          "P_TOTAL_PRODUTO", "P_VFRETE", "P_VSEGURO",       "P_OUTROS",
                                          "P_IPI",           "N_TOTAL_NOTA"};
    // Boxes 35 to 44 take the same ten columns as the goods-only form's boxes 29 to 38; the note
    // total at box 44 is bold.
    for (int k = 35; k <= 44; ++k)
        d.valor(L.l(k), L.c(k), kMascaraTotal, numero(cab, colunas[k - 35]),
                k == 44 ? EstiloTexto::Negrito : EstiloTexto::Normal);
    if (temDesconto(cab)) {
        // The discount uses fixed columns 30 and 60 on box 69's line, while the goods-only form
        // uses 36 and 62.
        escreve(d, L.l(69), 30, kDesconto);
        escreve(d, L.l(69), 60, textoDesconto(numero(cab, "P_DESCONTO")));
    }
}

// Written on every page: carrier boxes 45 to 57, weights at 58 and 59, the coupon at 60, texts 1
// to 7 at boxes 61 to 67, and the number again at 68.
void rodapeServicos(DocumentoTexto& d, const Servicos& p) {
    const LayoutNota& L = p.lay;
    const Registro& cab = p.cab();
    for (int i = 0; i < 13; ++i) escreve(d, L.l(45 + i), L.c(45 + i), textoCampo(cab, kTransportadora[i]));
    if (!nulo(cab, "TR_PESOBRUTO")) d.valor(L.l(58), L.c(58), kMascaraPeso, numero(cab, "TR_PESOBRUTO"));
    if (!nulo(cab, "TR_PESOLIQUIDO")) d.valor(L.l(59), L.c(59), kMascaraPeso, numero(cab, "TR_PESOLIQUIDO"));
    const QString cupom = texto(cab, "N_CUPOM");
    if (!cupom.isEmpty()) escreve(d, L.l(60), L.c(60), kCupom + cupom);
    for (int i = 1; i <= 7; ++i)
        escreve(d, L.l(60 + i), L.c(60 + i), campo(cab, QStringLiteral("N_TEXTO%1").arg(i).toLatin1().constData())
                                              .toString()
                                              .trimmed());
    d.valor(L.l(68), L.c(68), kMascaraNumero, Decimal::inteiro(campo(cab, "N_NUM").toInt64()),
            EstiloTexto::NegritoExpandido, vermelho());
}

}  // namespace

QString tabelaDoModelo(ModeloNota modelo) {
    return modelo == ModeloNota::Produtos ? QStringLiteral("CONFIG") : QStringLiteral("CONFIG_SERV");
}

// The goods-only layout has 70 numbered boxes and the goods-and-services layout 80.
int camposDoModelo(ModeloNota modelo) { return modelo == ModeloNota::Produtos ? 70 : 80; }

LayoutNota Config_NOTA(db::Connection& c, ModeloNota modelo) {
    // The table name comes from the fixed pair above, never from outside.
    const db::RecordSet rs = c.query(QStringLiteral("select first 1 * from %1 order by CONF_CODIGO")
                                         .arg(tabelaDoModelo(modelo)));
    LayoutNota l;
    // With no row the layout keeps its defaults and `encontrado` stays false.
    if (rs.recordCount() == 0) return l;
    l.encontrado = true;
    auto inteiro = [&](const QString& coluna) {
        // A column absent from the table reads as 0, as does a null one.
        if (rs.fieldIndex(coluna) < 0) return 0;
        const db::Value v = rs.value(0, coluna);
        return v.isNull() ? 0 : v.toInt();
    };
    l.CONF_CODIGO = inteiro(QStringLiteral("CONF_CODIGO"));
    l.MODE_IMPRE = inteiro(QStringLiteral("MODE_IMPRE"));
    for (int k = 1; k <= camposDoModelo(modelo); ++k) {
        l.L[k] = inteiro(QStringLiteral("L%1").arg(k));
        l.C[k] = inteiro(QStringLiteral("C%1").arg(k));
    }
    // LINHA belongs only to the goods-only form and LINHA1, LINHA3 and LINHA4 only to the other;
    // both forms read LINHA2.
    if (modelo == ModeloNota::Produtos) {
        l.LINHA = inteiro(QStringLiteral("LINHA"));
    } else {
        l.LINHA1 = inteiro(QStringLiteral("LINHA1"));
        l.LINHA3 = inteiro(QStringLiteral("LINHA3"));
        l.LINHA4 = inteiro(QStringLiteral("LINHA4"));
    }
    l.LINHA2 = inteiro(QStringLiteral("LINHA2"));
    return l;
}

QString textoParcelas(const QList<Registro>& parcelas) {
    QString t;
    // Each instalment adds a space, its due date, " R$:" and its value truncated to two decimals,
    // so the text begins with a space.
    for (const Registro& p : parcelas)
        t += QLatin1Char(' ') + data(campo(p, "F_VENCIMENTO")) + QStringLiteral(" R$:") +
             print::formatarMascara(QStringLiteral("#,###,##0.00"), Trunca2(numero(p, "F_VALOR"))).trimmed();
    return t;
}

void montarNotaProdutos(DocumentoTexto& doc, const NotaImpressa& nota, const LayoutNota& layout,
                        const EscolhasImpressao& escolhas) {
    // The instalment text is cut to the 90 characters of box 18.
    auto p = std::make_shared<Produtos>(Produtos{nota, layout, escolhas, textoParcelas(nota.parcelas).left(90)});
    // 66 lines, at 20 cpi when cpp20 is chosen, else 12 with cpp12, else 10.
    montarPaginaBase(doc, 66, escolhas.cpp20 ? 20 : (escolhas.cpp12 ? 12 : 10));
    doc.abrir();
    // The events write into this document: it is laid out and closed in place, never copied while open.
    DocumentoTexto* d = &doc;
    // The callbacks share the state through the shared pointer and write through `d`.
    doc.aoNovaPagina = [p, d](int pagina) { cabecalhoProdutos(*d, *p, pagina == 1); };
    doc.antesNovaPagina = [p, d](int pagina) { rodapeProdutos(*d, *p, pagina); };
    cabecalhoProdutos(doc, *p, true);

    const LayoutNota& L = p->lay;
    int n = L.LINHA;
    for (qsizetype i = 0; i < p->nota.itens.size(); ++i) {
        // A break comes before an item once the previous line passed LINHA2. E.g. LINHA 30 and
        // LINHA2 32: items go on 30, 31 and 32, then the next page starts at 30, or 31 under 12
        // cpp.
        if (i > 0 && n > L.LINHA2) {
            doc.novaPagina();
            n = L.LINHA + (p->c12() ? 1 : 0);
        }
        linhaProdutos(doc, *p, p->nota.itens.at(i), n);
        ++n;
    }
    // The discount prints once, on whichever page is current after the last item.
    if (temDesconto(p->cab())) {
        escreve(doc, L.l(69), 36, kDesconto);
        escreve(doc, L.l(69), 62, textoDesconto(numero(p->cab(), "P_DESCONTO")), EstiloTexto::Condensado);
    }
}

void montarNotaServicos(DocumentoTexto& doc, const NotaImpressa& nota, const LayoutNota& layout,
                        const EscolhasImpressao& escolhas) {
    auto p = std::make_shared<Servicos>();
    p->nota = nota;
    p->lay = layout;
    p->esc = escolhas;
    // The payment terms text, then the instalments, trimmed and cut to the 160 characters
    // cabecalhoServicos splits over two lines.
    p->pagamento = (texto(nota.cabecalho, "N_PRAZO_APGTO") + textoParcelas(nota.parcelas)).trimmed().left(160);
    const auto nada = [](int, int) {};
    // A dry walk with no-op placements counts the breaks, so every page's "n/total" mark knows the
    // total before the first header is written.
    percorrerServicos(static_cast<int>(nota.itens.size()), static_cast<int>(nota.servicos.size()), layout, nada, nada,
                      [&] { ++p->totalPaginas; });

    // 72 lines at 20 cpi.
    montarPaginaBase(doc, 72, 20);
    doc.abrir();
    DocumentoTexto* d = &doc;
    doc.aoNovaPagina = [p, d](int pagina) { cabecalhoServicos(*d, *p, pagina); };
    doc.antesNovaPagina = [p, d](int) { rodapeServicos(*d, *p); };
    cabecalhoServicos(doc, *p, 1);
    percorrerServicos(
        static_cast<int>(p->nota.itens.size()), static_cast<int>(p->nota.servicos.size()), p->lay,
        [&](int i, int n) { linhaItemServicos(doc, *p, p->nota.itens.at(i), n); },
        [&](int s, int linha) { linhaServico(doc, *p, p->nota.servicos.at(s), linha); }, [&] { doc.novaPagina(); });
    // Runs after the walk, so the totals and the discount land on the last page.
    finalServicos(doc, *p);
}

DocumentoTexto paginasNotaProdutos(const NotaImpressa& nota, const LayoutNota& layout,
                                   const EscolhasImpressao& escolhas) {
    DocumentoTexto doc;
    print::GuardaDocumento guarda(doc);
    montarNotaProdutos(doc, nota, layout, escolhas);
    doc.fechar();
    // The callbacks hold a pointer to this local document, so they are cleared before it is
    // returned.
    doc.antesNovaPagina = nullptr;
    doc.aoNovaPagina = nullptr;
    return doc;
}

DocumentoTexto paginasNotaServicos(const NotaImpressa& nota, const LayoutNota& layout,
                                   const EscolhasImpressao& escolhas) {
    DocumentoTexto doc;
    print::GuardaDocumento guarda(doc);
    montarNotaServicos(doc, nota, layout, escolhas);
    doc.fechar();
    doc.antesNovaPagina = nullptr;
    doc.aoNovaPagina = nullptr;
    return doc;
}

void marcarNotaImpressa(db::Connection& c, int codNota) {
    db::Transaction tr(c);
    // The printed flag is set in its own committed transaction.
    c.execute(QStringLiteral("update N_NOTAFISCAL set N_IMPRESSA = '1' where N_COD_NOTA = :COD"),
              {{QStringLiteral("COD"), codNota}});
    tr.commit();
}

}  // namespace orvia::notas
