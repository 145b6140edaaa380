/*
 * Implements the price and quantity rules and the re-pricing of the work list held in a RecordSet.
 * precoUnitario prices a new item. aplicarTabela and aumentoManual rewrite prices and adjustment
 * markers on rows, and Altera_Preco recomputes line totals and running totals, optionally letting
 * the first line absorb the gap to a target total. The two whole-list functions post any pending
 * edit first. They walk rows through PercursoEstavel, which drops the grid's sort index while
 * writing and restores it when it goes out of scope.
 */
#include "counter/Precos.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "counter/ListaDav.h"
#include "db/RecordSet.h"

#include <QHash>

namespace orvia::counter {

namespace {

// True only strictly above zero; zero and negatives fail.
bool acimaDeZero(const Decimal& d) { return d.units() > 0; }

// A null becomes 0 at four decimals, so a missing price or quantity counts as zero in products and
// sums.
Decimal decimalDe(const db::Value& v) { return v.isNull() ? Decimal(0, 4) : v.toDecimal(4); }

// Exact product rounded to `casas` by the store's rounding rule; 0 beyond 18 digits (never reached by a price).
Decimal produto(const Decimal& a, const Decimal& b, int casas) {
    const auto p = Multiplica(a, b);
    return p ? ArredondaDecimal(*p, casas) : Decimal(0, casas);
}

// Keeps the walk over the lines in the order the user sees while the line totals change: when the grid is
// sorted by one of the fields written here, writing would move rows under the walk.
class PercursoEstavel {
public:
    // The sort index and the row count are taken at construction, so rows added later are not
    // walked.
    explicit PercursoEstavel(db::RecordSet& lista) : lista_(lista), indice_(lista.indexFieldNames()) {
        const int n = lista.recordCount();
        quantas_ = n;
        if (indice_.isEmpty()) return;  // insertion order: rows stay where they are
        ordem_.reserve(n);
        for (int r = 0; r < n; ++r) ordem_.append(lista.rowId(r));
        // Row ids were recorded in the order the index showed. Clearing the index leaves rows in
        // an order that writes cannot change, and posicao_ maps each id to its row in that order.
        lista.setIndexFieldNames(QString());
        posicao_.reserve(n);
        for (int r = 0; r < n; ++r) posicao_.insert(lista.rowId(r), r);
    }
    // Restoring the index in the destructor also happens when the walk leaves through an
    // exception.
    ~PercursoEstavel() {
        if (!indice_.isEmpty()) lista_.setIndexFieldNames(indice_);
    }
    int quantas() const { return quantas_; }
    // Returns the i-th row as the user saw it, translated to its current row number; -1 only for
    // an id no longer present.
    int linha(int i) const { return indice_.isEmpty() ? i : posicao_.value(ordem_.at(i), -1); }

private:
    db::RecordSet& lista_;
    QString indice_;
    int quantas_ = 0;
    QList<quint64> ordem_;
    QHash<quint64, int> posicao_;
};

}  // namespace

QChar letraTabela(Tabela t) {
    switch (t) {
    case Tabela::B: return u'B';
    case Tabela::C: return u'C';
    // Any value other than B or C gives 'A'.
    case Tabela::A: break;
    }
    return u'A';
}

std::optional<Decimal> lerQuantidade(const QString& texto) {
    const QString t = texto.trimmed();
    // Empty text counts as 1 (10000 units at four decimals).
    if (t.isEmpty()) return Decimal(10000, 4);
    const auto d = fmt::parseDecimal(t);
    if (!d) return std::nullopt;
    // For example, "2,5" becomes 2.5000; any further decimals are rounded away.
    return ArredondaDecimal(*d, 4);
}

QString validaQuantidade(const Decimal& q) {
    const Decimal menosUm(-1, 0);
    // units() == 0 catches zero at any scale.
    if (q.units() == 0 || !(menosUm < q)) return kMsgQuantidadeZero;
    return {};
}

QString unidadeVenda(const QString& unidades) { return unidades.trimmed().left(2); }

QString validaFracao(const Decimal& q, const QString& unidade) {
    // Whole quantities pass under any unit. 2.5 rounds to 25000 units, and 25000 % 10000 = 5000,
    // so it goes on to the unit check: "kg" passes after toUpper, while "PC" gets kMsgMenorQueUm.
    if (ArredondaDecimal(q, 4).units() % 10000 == 0) return {};
    const QString u = unidade.toUpper();
    if (u == QLatin1String("KG") || u == QLatin1String("MT") || u == QLatin1String("LT")) return {};
    return kMsgMenorQueUm;
}

Decimal precoDoTipo(const Produto& p, QChar statusPreco) {
    // Any other status character gives the cash price.
    if (statusPreco == kPrecoPrazo) return decimalDe(p.precoPrazo);
    if (statusPreco == kPrecoAtacado) return decimalDe(p.precoAtacado);
    return decimalDe(p.preco);
}

Decimal precoNaTabela(const Decimal& precoBase, Tabela tabela) {
    switch (tabela) {
    // Example for table B: 10.00 × 1.101 = 11.010 exact, which rounds to 11.01.
    case Tabela::B: return produto(precoBase, Decimal(1101, 3), 2);
    case Tabela::C: return produto(precoBase, Decimal(1201, 3), 2);
    case Tabela::A: break;
    }
    // Table A only rounds to cents.
    return ArredondaDecimal(precoBase, 2);
}

Decimal precoUnitario(const Produto& p, QChar statusPreco, Tabela tabela) {
    Decimal a(0, 2);
    const Decimal doTipo = precoDoTipo(p, statusPreco);
    // A type price that is null, zero or negative leaves the price at 0.
    if (acimaDeZero(doTipo)) a = ArredondaDecimal(doTipo, 2);
    const Decimal vista = decimalDe(p.preco);
    // Under B or C the cash price wins over the type price: instalment 12.00 with cash 10.00 gives
    // 11.01 under B. A cash price not above 0 keeps the type price.
    if (tabela != Tabela::A && acimaDeZero(vista)) a = precoNaTabela(vista, tabela);
    return a;
}

TotaisLinha totaisLinha(const Decimal& quantidade, const Decimal& preco, const Decimal& precoBase) {
    TotaisLinha t;
    // The quantity is rounded to three decimals and both prices to cents before multiplying. For
    // example, 2.5 × 11.01 = 27.525 exact, then rounded to cents.
    t.quantidade = ArredondaDecimal(quantidade, 3);
    t.liquido = produto(t.quantidade, ArredondaDecimal(preco, 2), 2);
    t.bruto = produto(t.quantidade, ArredondaDecimal(precoBase, 2), 2);
    return t;
}

Repreco Altera_Preco(db::RecordSet& lista, const Decimal& alvo) {
    // Posting first means a pending edit is included in the values read here.
    if (lista.state() != db::EditState::Browse) lista.post();
    Repreco r;
    PercursoEstavel percurso(lista);
    const int n = percurso.quantas();
    Decimal total(0, 2);
    // An empty list is never adjusted.
    bool todasAjustadas = n > 0;
    for (int i = 0; i < n; ++i) {
        const int row = percurso.linha(i);
        const db::Value estoque = lista.value(row, campo::ESTOQUE);
        // Only a stock of zero or less sets semEstoque; a null stock does not.
        if (!estoque.isNull() && estoque.toDecimal(3).sign() <= 0) r.semEstoque = true;
        const TotaisLinha t = totaisLinha(decimalDe(lista.value(row, campo::QUANTIDADE)),
                                          decimalDe(lista.value(row, campo::PRECO)),
                                          decimalDe(lista.value(row, campo::PRECO1)));
        total += t.liquido;
        lista.setValue(row, campo::Soma, t.liquido);
        // Total and LIQUIDO hold the running total up to this row, in the order the user sees.
        // Rows with nets of 5.00 and 3.00 get 5.00 and 8.00.
        lista.setValue(row, campo::Total, total);
        lista.setValue(row, campo::LIQUIDO, total);
        lista.setValue(row, campo::SOMA_BRU, t.bruto);
        r.somaUltimo = t.liquido;
        if (lista.value(row, campo::IBAMA).toString().trimmed() == QLatin1String("IBAMA")) r.controlado = true;
        // One line without the adjustment marker turns off the whole-DAV adjustment. aplicarTabela
        // sets the marker under B and C and clears it under A.
        if (lista.value(row, campo::I_ACR_DESC).toString().trimmed().isEmpty()) todasAjustadas = false;
    }

    // The whole-DAV adjustment: only towards a target that was really set, and never by pushing the first line to
    // zero or below; the line's unit price follows its new total.
    const Decimal meta = ArredondaDecimal(alvo, 2);
    if (meta.sign() > 0 && todasAjustadas && meta != total) {
        const int primeira = percurso.linha(0);
        const Decimal soma = lista.value(primeira, campo::Soma).toDecimal(2) + (meta - total);
        const Decimal q = ArredondaDecimal(decimalDe(lista.value(primeira, campo::QUANTIDADE)), 3);
        // A first line whose quantity is zero or less also leaves everything unchanged, and the
        // computed total is kept.
        if (soma.sign() > 0 && q.sign() > 0) {
            lista.setValue(primeira, campo::PRECO, soma.dividido(q, 4));
            lista.setValue(primeira, campo::Soma, soma);
            // The running totals are rewritten because the first line changed. SOMA_BRU is left as
            // it was.
            Decimal corrido(0, 2);
            for (int i = 0; i < n; ++i) {
                const int row = percurso.linha(i);
                corrido += lista.value(row, campo::Soma).toDecimal(2);
                lista.setValue(row, campo::Total, corrido);
                lista.setValue(row, campo::LIQUIDO, corrido);
            }
            // Only with a single line is the first line also the last.
            if (n == 1) r.somaUltimo = soma;
            total = meta;
            r.ajustado = true;
        }
    }
    r.total = total;
    return r;
}

void aplicarTabela(db::RecordSet& lista, Tabela tabela) {
    if (lista.state() != db::EditState::Browse) lista.post();
    PercursoEstavel percurso(lista);
    const QString vazio;
    for (int i = 0; i < percurso.quantas(); ++i) {
        const int row = percurso.linha(i);
        const Decimal base = decimalDe(lista.value(row, campo::PRECO1));
        // A base price not above 0 keeps the line's price, but its markers are still reset.
        if (acimaDeZero(base)) lista.setValue(row, campo::PRECO, precoNaTabela(ArredondaDecimal(base, 2), tabela));
        // Table B marks a value surcharge, C a surcharge without unit: the printed DAV reads them so.
        lista.setValue(row, campo::I_TIPO_ACR_DESC, tabela == Tabela::B ? QStringLiteral("$") : vazio);
        lista.setValue(row, campo::I_ACR_DESC, tabela == Tabela::A ? vazio : QStringLiteral("A"));
        // Line totals are not recomputed here: Soma and the running totals keep their old values
        // until Altera_Preco runs.
        lista.setValue(row, campo::Desconto, Decimal(0, 2));
        lista.setValue(row, campo::I_VAL_ACR_DESC, Decimal(0, 4));
    }
}

QString aumentoManual(db::RecordSet& lista, int linha, const QString& valorTexto) {
    const QString t = valorTexto.trimmed();
    const auto valor = t.isEmpty() ? std::nullopt : fmt::parseDecimal(t);
    // Empty text, text that is not a number, and zero all get kMsgEntreValor.
    if (!valor || valor->units() == 0) return kMsgEntreValor;
    const Decimal base = decimalDe(lista.value(linha, campo::PRECO1));
    // The typed value is compared unrounded, and a value equal to the base is accepted.
    if (*valor < base) return kMsgValorMenor;
    const Decimal v = ArredondaDecimal(*valor, 4);
    lista.setValue(linha, campo::PRECO, v);
    lista.setValue(linha, campo::Desconto, Decimal(0, 2));
    // Example: base 10.00 and typed "12,5" give PRECO 12.5000 and I_VAL_ACR_DESC 2.5000, with the
    // same markers as table B. Nothing is posted or totalled here.
    lista.setValue(linha, campo::I_VAL_ACR_DESC, v - base.rescaled(4));
    lista.setValue(linha, campo::I_TIPO_ACR_DESC, QStringLiteral("$"));
    lista.setValue(linha, campo::I_ACR_DESC, QStringLiteral("A"));
    return {};
}

}  // namespace orvia::counter
