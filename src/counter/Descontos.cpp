#include "counter/Descontos.h"

#include "core/Rounding.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "db/RecordSet.h"

#include <algorithm>
#include <cmath>

namespace orvia::counter {

namespace {

const QString kD = QStringLiteral("D");
const QString kA = QStringLiteral("A");
const QString kPct = QStringLiteral("%");
const QString kValor = QStringLiteral("$");

Decimal decimalDe(const db::Value& v) { return v.isNull() ? Decimal(0, 4) : v.toDecimal(4); }
QString textoDe(const db::RecordSet& lista, int linha, int c) { return lista.value(linha, c).toString().trimmed(); }

Decimal soma(const Decimal& a, const Decimal& b) {
    const int s = std::max(a.scale(), b.scale());
    return Decimal(a.rescaled(s).units() + b.rescaled(s).units(), s);
}
Decimal negativo(const Decimal& d) { return Decimal(-d.units(), d.scale()); }
bool acimaDeZero(const Decimal& d) { return d.units() > 0; }
bool menor(const Decimal& a, const Decimal& b) { return a < b; }

// base + base x pct / 100 from the exact product, rounded to cents by the store's rule.
Decimal comPercentual(const Decimal& base, const Decimal& pct) {
    const auto p = Multiplica(base, pct);
    if (!p) return ArredondaDecimal(base, 2);
    return ArredondaDecimal(soma(base, Decimal(p->units(), p->scale() + 2)), 2);
}

// 100 x parte / todo, rounded once by the store's rule: a percentage that takes a price or total to another.
Decimal percentual(const Decimal& parte, const Decimal& todo, int casas) {
    return (parte * Decimal(100, 0)).dividido(todo, casas);
}

// Amount texts as typed: comma or point, blanks around; nullopt when empty or not a number.
std::optional<Decimal> ler(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return Decimal::parse(t);
}

// "0.00" / "0.0000" as the counter shows them, with a decimal comma.
QString texto(const Decimal& d, int casas) {
    QString t = ArredondaDecimal(d, casas).toString();
    t.replace(u'.', u',');
    return t;
}

// Rows by identity, so that writing a price does not move rows under a walk of a sorted list.
QList<quint64> linhas(const db::RecordSet& lista) {
    QList<quint64> ids;
    for (int r = 0; r < lista.recordCount(); ++r) ids.append(lista.rowId(r));
    return ids;
}

}  // namespace

int aplicarDescontoPagamento(db::RecordSet& lista) {
    if (lista.state() != db::EditState::Browse) lista.post();
    const Decimal menosDois(-2, 0);
    int alteradas = 0;
    for (quint64 id : linhas(lista)) {
        const int r = lista.rowOfId(id);
        if (textoDe(lista, r, campo::I_ACR_DESC) == kD) continue;
        const Decimal novo = comPercentual(decimalDe(lista.value(r, campo::PRECO)), menosDois);
        const Decimal base = decimalDe(lista.value(r, campo::PRECO1));
        const auto desconto = Multiplica(decimalDe(lista.value(r, campo::QUANTIDADE)), soma(base, negativo(novo)));
        lista.setValue(r, campo::PRECO, novo);
        lista.setValue(r, campo::Desconto, desconto ? ArredondaDecimal(*desconto, 2) : Decimal(0, 2));
        lista.setValue(r, campo::I_VAL_ACR_DESC, Decimal(2, 0));
        lista.setValue(r, campo::I_ACR_DESC, kD);
        lista.setValue(r, campo::I_TIPO_ACR_DESC, kPct);
        lista.setValue(r, campo::COD_DESC, kD);
        ++alteradas;
    }
    return alteradas;
}

bool aceitaDescontoPagamento(const db::RecordSet& lista) {
    for (int r = 0; r < lista.recordCount(); ++r)
        if (textoDe(lista, r, campo::I_ACR_DESC) != kD) return true;
    return false;
}

QString recusaPedidoInteiro(const db::RecordSet& lista, const QString& statusDesconto) {
    for (int r = 0; r < lista.recordCount(); ++r)
        if (textoDe(lista, r, campo::Status_APROVACAO) == QLatin1String("2")) return kMsgOrcamentoAprovado;
    if (statusDesconto == QLatin1String("1")) return kMsgItemConfirmado;
    if (lista.isEmpty()) return kMsgSemLista;
    return {};
}

bool itemJaConfirmado(db::RecordSet& lista, int linha) {
    if (linha < 0 || linha >= lista.recordCount()) return false;
    if (lista.value(linha, campo::Desconto).isNull()) lista.setValue(linha, campo::Desconto, Decimal(0, 2));
    return acimaDeZero(lista.value(linha, campo::Desconto).toDecimal(4)) && textoDe(lista, linha, campo::I_ACR_DESC) != kA &&
           textoDe(lista, linha, campo::I_TIPO_ACR_DESC) != kValor;
}

CodigosLiberacao CodigosLiberacao::lidos() {
    auto ler = [](const settings::Key& k) {
        const QString v = settings::read(k).trimmed();
        return v.isEmpty() ? QString::fromUtf8(k.def) : v;
    };
    return {ler(settings::kCodigoDescontoFixo), ler(settings::kCodigoValorFinal)};
}

void aplicarEscritas(db::RecordSet& lista, const QList<Escrita>& escritas) {
    if (lista.state() != db::EditState::Browse) lista.post();
    // Rows are named by position before any write: resolve them all first.
    QList<quint64> ids;
    for (const Escrita& e : escritas) ids.append(lista.rowId(e.linha));
    for (qsizetype i = 0; i < escritas.size(); ++i)
        lista.setValue(lista.rowOfId(ids.at(i)), escritas.at(i).campo, escritas.at(i).valor);
}

CalculoDesconto CalculoDesconto::umItem(const QString& codBarra, const Decimal& preco1,
                                        std::optional<Decimal> precoPrazo) {
    CalculoDesconto c;
    c.umItem_ = true;
    c.codBarra_ = codBarra.trimmed();
    c.E_Preco = texto(preco1, 2);
    if (precoPrazo) c.E_Minimo = texto(*precoPrazo, 2);
    c.foco = Foco::Valor;
    return c;
}

CalculoDesconto CalculoDesconto::pedidoInteiro(const Decimal& total) {
    CalculoDesconto c;
    c.umItem_ = false;
    c.E_Preco = c.E_Minimo = texto(total, 2);
    c.foco = Foco::Valor;
    return c;
}

void CalculoDesconto::F1() { E_A_D = kA; }
void CalculoDesconto::F3() {
    if (liberacao_ != Liberacao::DescontoFixo) E_PERC = kPct;
}
void CalculoDesconto::F4() { E_PERC = kValor; }

QStringList CalculoDesconto::liberar(const QString& resposta, bool orcamentoComDesconto,
                                     const CodigosLiberacao& codigos, const Pesquisa& pesquisar) {
    codigo_ = resposta.trimmed().left(20);
    if (!codigo_.isEmpty() && codigo_ == codigos.descontoFixo) {
        if (orcamentoComDesconto) return {kMsgOrcamentoAnterior};
        liberacao_ = Liberacao::DescontoFixo;
        registro_.reset();
        if (!umItem_) {
            E_A_D = kD;
            E_PERC = kValor;
            E_Minimo = E_Preco;
        }
        foco = Foco::Valor;
        return {};
    }
    if (!codigo_.isEmpty() && codigo_ == codigos.valorFinal) {
        liberacao_ = Liberacao::ValorFinal;
        registro_.reset();
        valorFinalVisivel = true;
        E_A_D = kD;
        E_PERC = kPct;
        E_Minimo = E_Preco;
        valorSomenteLeitura = true;
        valorFinalLiberado_ = true;
        foco = Foco::ValorFinal;
    }
    if (codigo_.isEmpty() || !pesquisar) return {};
    const std::optional<RegistroLiberacao> r = pesquisar(codigo_);
    // The final-value code stands without a record; any other code not found (or already spent) is refused with
    // the reason, so the salesperson knows the calculator did not take it.
    if (!r) return liberacao_ == Liberacao::ValorFinal ? QStringList{} : QStringList{kMsgLiberacaoDesconhecida};
    codProduto_ = r->codBarras.trimmed();
    // A release refused for this item is not put in force: confirming must not consume another product's release.
    if (umItem_ && (codigo_ != r->codLib.trimmed() || codProduto_ != codBarra_)) return {kMsgLiberacaoNaoConfere};
    liberacao_ = Liberacao::Registro;
    registro_ = r;
    // For a whole DAV a value release ("$") is a value discount of I_VAL_DESC; everything else is a percentage.
    const bool porValor = !umItem_ && r->tipoDesc.trimmed() == kValor;
    E_Desc_Item = porValor ? texto(r->valDesc, 2) : texto(r->perDesc, 4);
    E_A_D = kD;
    E_PERC = porValor ? kValor : kPct;
    E_Minimo = E_Preco;
    valorSomenteLeitura = true;
    resultadoSomenteLeitura = true;
    if (foco != Foco::ValorFinal) foco = Foco::Valor;
    return {};
}

QStringList CalculoDesconto::valorFinal() {
    const auto f = ler(E_Valor);
    if (!f) return {};
    const Decimal preco = ler(E_Preco).value_or(Decimal(0, 2));
    // A final value above the price is a surcharge, never a discount of the same size.
    if (menor(preco, *f)) {
        E_Desc_Item.clear();
        return {kMsgValorFinalMaior};
    }
    if (!acimaDeZero(preco)) return {};
    E_Desc_Item = texto(percentual(soma(*f, negativo(preco)), preco, 4).abs(), 4);
    foco = Foco::Valor;
    return {};
}

QStringList CalculoDesconto::validar(bool* parar) {
    *parar = true;
    const auto x = ler(E_Desc_Item);
    const Decimal preco = ler(E_Preco).value_or(Decimal(0, 2));
    if (d() && valor() && x && menor(preco, *x)) return {kMsgDescontoNaoPermitido};
    if (!x) return {kMsgPrecisaValor};
    *parar = false;
    return {};
}

QStringList CalculoDesconto::calcular() {
    bool parar = false;
    QStringList m = validar(&parar);
    if (parar) return m;
    const Decimal x = *ler(E_Desc_Item);
    const Decimal base = ler(E_Preco).value_or(Decimal(0, 2));
    valAtual_.reset();
    std::optional<Decimal> r;
    if (liberacao_ == Liberacao::DescontoFixo && !umItem_) {
        // The standing code lowers the total by more than 0 and at most 1.00.
        const Decimal diferenca = soma(base, negativo(x));
        invalido_ = menor(Decimal(100, 2), diferenca) || !acimaDeZero(diferenca);
        valAtual_ = ArredondaDecimal(x, 2);
        r = ArredondaDecimal(x, 2);
    }
    if (a() && valor()) {
        if (menor(x, base)) {
            m << kMsgInvalido01;
            if (!umItem_) m << kMsgInvalido02;
            return m;
        }
        r = ArredondaDecimal(x, 2);
        if (!umItem_) valAtual_ = ArredondaDecimal(x, 2);
    } else if (a() && pct() && umItem_ && liberacao_ != Liberacao::DescontoFixo) {
        r = comPercentual(base, x);
    } else if (d() && pct()) {
        r = comPercentual(base, negativo(x));
    } else if (d() && valor() && (umItem_ || liberacao_ == Liberacao::Registro)) {
        r = ArredondaDecimal(soma(base, negativo(x)), 2);
    }
    if (r) {
        E_Minimo = texto(*r, 2);
        foco = Foco::Resultado;
    }
    return m;
}

Confirmacao CalculoDesconto::confirmar(const db::RecordSet& lista, int linhaAtual) {
    Confirmacao c;
    // A whole DAV is confirmed on the amount typed: computing again keeps a changed amount from skipping the checks
    // of the computation (the standing code's limit, a surcharge below the total, an empty amount).
    if (!umItem_) {
        c.mensagens = calcular();
        if (!c.mensagens.isEmpty()) return c;
    }
    const auto xLido = ler(E_Desc_Item);
    const Decimal x = xLido.value_or(Decimal(0, 2));
    const Decimal preco = ler(E_Preco).value_or(Decimal(0, 2));
    const auto r = ler(E_Minimo);
    if (d() && valor() && xLido && menor(preco, x)) {
        c.mensagens << kMsgDescontoNaoPermitido;
        return c;
    }
    if (r && r->units() < 0) {
        c.mensagens << kMsgInvalidoX1;
        return c;
    }
    if (invalido_) {
        E_Desc_Item = QStringLiteral("0");
        c.selecionarValor = true;
        foco = Foco::Valor;
        c.mensagens << kMsgInvalidoX2;
        return c;
    }
    if (!r) {
        c.mensagens << kMsgPrecisaConfirmar;
        return c;
    }

    const bool fixo = liberacao_ == Liberacao::DescontoFixo;
    auto escrever = [&c](int linha, int campo, const db::Value& v) { c.escritas.append({linha, campo, v}); };
    if (umItem_) {
        if (!fixo && linhaAtual >= 0 && linhaAtual < lista.recordCount()) {
            // Without a release the calculator only raises a price: a result typed below it is refused.
            if (a() && menor(*r, preco)) {
                c.mensagens << kMsgInvalido01;
                return c;
            }
            if (d()) {
                escrever(linhaAtual, campo::Desconto, x);
                escrever(linhaAtual, campo::I_VAL_ACR_DESC, x);
                escrever(linhaAtual, campo::I_ACR_DESC, kD);
                escrever(linhaAtual, campo::I_TIPO_ACR_DESC, E_PERC);
                escrever(linhaAtual, campo::COD_DESC, kD);
            }
            escrever(linhaAtual, campo::PRECO, ArredondaDecimal(*r, 2));
        }
    } else {
        // Every line moves by one percentage; the re-pricing then brings the total to the target (VAL_ATUAL) by
        // adjusting the first line.
        auto todas = [&](const Decimal& pct, const db::Value& desconto, const db::Value& valAcrDesc,
                         const QString& acrDesc, const QString& tipo, bool marcaDesconto) {
            for (int l = 0; l < lista.recordCount(); ++l) {
                const Decimal price = ArredondaDecimal(decimalDe(lista.value(l, campo::PRECO)), 2);
                escrever(l, campo::PRECO, comPercentual(price, pct));
                escrever(l, campo::Desconto, desconto);
                escrever(l, campo::I_VAL_ACR_DESC, valAcrDesc);
                escrever(l, campo::I_ACR_DESC, acrDesc);
                escrever(l, campo::I_TIPO_ACR_DESC, tipo);
                if (marcaDesconto) escrever(l, campo::COD_DESC, kD);
            }
        };
        const Decimal totalPedido = preco;
        auto percentualAte = [&](const Decimal& alvo) {
            return acimaDeZero(totalPedido) ? percentual(soma(alvo, negativo(totalPedido)), totalPedido, 2) : Decimal(0, 2);
        };
        if (fixo && d() && valor()) {
            const Decimal p = percentualAte(x);
            c.statusDesconto = QStringLiteral("1");
            todas(p, x, p, kD, kValor, true);
            c.valAtual = valAtual_;
        } else if (a() && valor()) {
            const Decimal p = percentualAte(x);
            c.statusDesconto = QStringLiteral("1");
            todas(p, x, p, kA, kValor, false);
            c.valAtual = valAtual_;
        } else if (!fixo && d() && pct()) {
            // Also marks the DAV discounted, so the 2 % discount cannot be recorded on top of it.
            c.statusDesconto = QStringLiteral("1");
            if (const auto f = ler(E_Valor)) c.valAtual = ArredondaDecimal(*f, 2);
            else if (registro_ && acimaDeZero(registro_->valDesc)) c.valAtual = ArredondaDecimal(registro_->valDesc, 2);
            todas(negativo(x), x, negativo(x), kD, kPct, true);
        } else if (!fixo && d() && valor() && liberacao_ == Liberacao::Registro) {
            // A value release for a whole DAV: the total loses the release's value, spread over the lines by the
            // matching percentage and settled exactly by the target total.
            const Decimal p = acimaDeZero(totalPedido) ? percentual(x, totalPedido, 4) : Decimal(0, 4);
            c.statusDesconto = QStringLiteral("1");
            c.valAtual = ArredondaDecimal(soma(preco, negativo(x)), 2);
            todas(negativo(p), x, negativo(p), kD, kValor, true);
        }
    }
    // Only a release record is consumed; the final-value code without one leaves the DAV flagged as needing
    // authorisation (Status_Desconto2) instead, and the standing code is a fixed allowance.
    if (!fixo && d() && liberacao_ == Liberacao::Registro && registro_) c.consumir = registro_->codLib.trimmed();
    c.concluida = true;
    return c;
}

}  // namespace orvia::counter
