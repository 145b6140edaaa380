// Many items entering the counter at once (a DAV brought back, a sheet): all of them or none, one re-pricing and one
// write of the snapshot.
#include "core/Formats.h"
#include "core/Paths.h"
#include "counter/ConsultasBalcao.h"
#include "counter/ListaDav.h"
#include "counter/LoteBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DbError.h"
#include "db/RecordSetJournal.h"
#include "BalcaoFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace orvia;
using namespace orvia::counter;

namespace {

const QString kPastilha = QStringLiteral("7898954000015");  // 71.04, sold by JG
const QString kFiltro = QStringLiteral("7898954000053");    // internal code 5, 23.73
const QString kVela = QStringLiteral("7898954000091");      // internal code 9, maker's reference VI-6E
const QString kGraxa = QStringLiteral("7898954000152");     // sold by the kilo

QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class LoteBalcaoTest : public test::BalcaoFixture {
protected:
    QList<ItemLote> itens(const QList<std::pair<QString, QString>>& linhas) {
        QList<ItemLote> r;
        for (const auto& [codigo, q] : linhas) {
            ItemLote i;
            i.codigo = codigo;
            i.quantidade = *fmt::parseDecimal(q);
            i.origem = r.size() + 2;
            r.append(i);
        }
        return r;
    }
    BuscaProduto venda() { return ConsultasBalcao(dm.conexao()).buscaVenda(); }
    QStringList codigos() {
        QStringList r;
        for (int i = 0; i < lista().recordCount(); ++i) r << lista().value(i, campo::CodBarras).toString();
        return r;
    }
    // The snapshot as a restart would read it.
    QStringList codigosDoInstantaneo() {
        db::RecordSet rs(camposLista());
        db::RecordSetJournal::restore(rs, paths::programFile(kArquivoInstantaneo));
        QStringList r;
        for (int i = 0; i < rs.recordCount(); ++i) r << rs.value(i, campo::CodBarras).toString();
        return r;
    }
    QByteArray arquivos() {
        const QString base = paths::programFile(kArquivoInstantaneo);
        return conteudo(base) + "|" + conteudo(db::RecordSetJournal::journalPath(base));
    }
};

TEST_F(LoteBalcaoTest, AddsEveryRowPricesOnceAndWritesTheSnapshot) {
    abrir();
    entrar(kVela, QStringLiteral("2"));
    const ResultadoLote r =
        tela->AdicionarLote(itens({{kPastilha, QStringLiteral("2")}, {QStringLiteral("5"), QStringLiteral("3")}}),
                            venda(), {});
    EXPECT_TRUE(r.aplicado);
    EXPECT_EQ(r.novas, 2);
    EXPECT_EQ(codigos(), (QStringList{kVela, kPastilha, kFiltro}));  // the product's barcode, whatever was typed
    EXPECT_EQ(lista().value(1, campo::Soma).toDecimal(2), *fmt::parseDecimal(QStringLiteral("142.08")));
    EXPECT_EQ(lista().value(2, campo::Status_APROVACAO).toString(), QStringLiteral("1"));
    EXPECT_EQ(lista().value(2, campo::Total).toDecimal(2), tela->estado().Total);
    EXPECT_EQ(tela->Edit6()->text(), fmt::formatMoney(tela->estado().Total));
    EXPECT_EQ(codigosDoInstantaneo(), codigos());
    // The counter goes on as usual.
    entrar(kGraxa, QStringLiteral("1,5"));
    EXPECT_EQ(lista().recordCount(), 4);
}

// A look-up that fails, first, in the middle or last, leaves the list, its snapshot and the counter as they were; a
// server failure is one message.
TEST_F(LoteBalcaoTest, AFailedLookUpChangesNothing) {
    struct Caso {
        const char* nome;
        int falha;
        bool servidor;
    };
    for (const Caso c : {Caso{"primeiro", 0, false}, Caso{"meio", 1, false}, Caso{"ultimo", 2, false},
                         Caso{"servidor no meio", 1, true}}) {
        SCOPED_TRACE(c.nome);
        tela.reset();
        msgs.shown.clear();
        abrir();
        entrar(kVela, QStringLiteral("2"));
        const QByteArray antes = arquivos();
        const Decimal totalAntes = tela->estado().Total;
        const QString numeroAntes = tela->Edit8()->text();
        QList<ItemLote> lote = itens({{kPastilha, QStringLiteral("1")},
                                      {kFiltro, QStringLiteral("1")},
                                      {kGraxa, QStringLiteral("1")}});
        int chamadas = 0;
        BuscaProduto real = venda();
        BuscaProduto busca = [&](const QString& codigo) -> std::optional<Produto> {
            if (chamadas++ == c.falha) {
                if (c.servidor) throw db::DbError(QStringLiteral("conexão perdida"));
                return std::nullopt;
            }
            return real(codigo);
        };
        const ResultadoLote r = tela->AdicionarLote(lote, busca, {});
        EXPECT_FALSE(r.aplicado);
        EXPECT_EQ(r.erro, c.servidor);
        if (!c.servidor) EXPECT_EQ(r.falha, c.falha);
        EXPECT_EQ(codigos(), QStringList{kVela});
        EXPECT_EQ(tela->estado().Total, totalAntes);
        EXPECT_EQ(tela->Edit8()->text(), numeroAntes);
        EXPECT_EQ(arquivos(), antes);
        if (c.servidor) EXPECT_EQ(msgs.shown.size(), 1);
        entrar(kFiltro);
        EXPECT_EQ(codigos(), (QStringList{kVela, kFiltro}));
    }
}

// A sheet's rules: a product already on the list or repeated adds to its line; the quantity rules of a typed entry
// apply; unknown codes and broken rows are left out and reported with their row.
TEST_F(LoteBalcaoTest, RepeatsAddToTheLineAndBrokenRowsAreLeftOut) {
    abrir();
    entrar(kVela, QStringLiteral("2"));
    OpcoesLote op;
    op.ausente = SeAusente::Pular;
    op.somarRepetidos = true;
    op.regrasQuantidade = true;
    const ResultadoLote r = tela->AdicionarLote(itens({{QStringLiteral("VI-6E"), QStringLiteral("1")},
                                                       {QStringLiteral("NAOEXISTE"), QStringLiteral("1")},
                                                       {kPastilha, QStringLiteral("2,5")},
                                                       {kGraxa, QStringLiteral("2,5")},
                                                       {kFiltro, QStringLiteral("0")},
                                                       {QStringLiteral("9"), QStringLiteral("3")},
                                                       {kGraxa, QStringLiteral("1")}}),
                                                venda(), op);
    EXPECT_TRUE(r.aplicado);
    EXPECT_EQ(codigos(), (QStringList{kVela, kGraxa}));
    EXPECT_EQ(lista().value(0, campo::QUANTIDADE).toDecimal(4), Decimal(6, 0));
    EXPECT_EQ(lista().value(1, campo::QUANTIDADE).toDecimal(4), *fmt::parseDecimal(QStringLiteral("3.5")));
    QList<int> deixadas;
    for (const LinhaDeixada& d : r.deixadas) deixadas << d.origem;
    EXPECT_EQ(deixadas, (QList<int>{3, 4, 6}));
    EXPECT_EQ(r.deixadas.at(0).motivo, kMsgProdutoNaoEncontrado);
    EXPECT_EQ(codigosDoInstantaneo(), codigos());
}

}  // namespace
