// Service orders on copies of the demo store: document numbers, plates and header checks, the order and its quote
// kept equal at every line save and deletion (also when a statement fails half-way), the "B" numbers shared with the
// counter's quotes, and the screen driven by its keys.
#include "core/Clock.h"
#include "core/Formats.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "print/PageReport.h"
#include "services/Grade.h"
#include "services/OrdemServico.h"
#include "services/TForm_LServicos.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// gtest finds this overload when a QString expectation fails, so the values show up as quoted
// text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace orvia;
using namespace orvia::services;
using orvia::ui::Session;

namespace {

// ---- rules without the database --------------------------------------------------------------------------

TEST(OrdemServicoRegras, DocumentNumbers) {
    // A document number is B followed by the number zero-padded to seven digits. Longer numbers
    // are written in full, not cut: 12345678 gives B12345678.
    const std::pair<qint64, const char*> casos[] = {
        {123, "B0000123"}, {1, "B0000001"}, {9999999, "B9999999"}, {12345678, "B12345678"}};
    for (const auto& [n, esperado] : casos) EXPECT_EQ(numeroDocumento(n), QString::fromLatin1(esperado)) << n;
}

TEST(OrdemServicoRegras, Plates) {
    struct Caso {
        const char* digitada;
        const char* guardada;
        FormaPlaca forma;
    };
    // Old-style plates are upper-cased, stripped of spaces and given a hyphen after the three
    // letters, so " abc 1234 " becomes ABC-1234. Mercosul plates are only upper-cased. Invalid
    // input, including a Mercosul plate with a hyphen, comes back unchanged.
    const Caso casos[] = {
        {"ABC-1234", "ABC-1234", FormaPlaca::Antiga},   {"abc1234", "ABC-1234", FormaPlaca::Antiga},
        {" abc 1234 ", "ABC-1234", FormaPlaca::Antiga}, {"ABC1D23", "ABC1D23", FormaPlaca::Mercosul},
        {"bra2e19", "BRA2E19", FormaPlaca::Mercosul},   {"ABC-1D23", "ABC-1D23", FormaPlaca::Invalida},
        {"AB1234", "AB1234", FormaPlaca::Invalida},     {"ABC12345", "ABC12345", FormaPlaca::Invalida},
        {"1BC1D23", "1BC1D23", FormaPlaca::Invalida},   {"", "", FormaPlaca::Invalida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitada);
        EXPECT_EQ(normalizarPlaca(QString::fromLatin1(c.digitada)), QString::fromLatin1(c.guardada));
        EXPECT_EQ(formaPlaca(QString::fromLatin1(c.digitada)), c.forma);
    }
}

TEST(OrdemServicoRegras, HeaderChecksStopAtTheFirstFailure) {
    // A header that passes every check; each case below changes its own copy.
    const CabecalhoOrdem completo{QStringLiteral("31874592691"), QStringLiteral("JOSE"), QStringLiteral("ABC1D23"),
                                  QStringLiteral("FIAT"), QStringLiteral("UNO"), {}, QStringLiteral("AZUL"), {},
                                  QStringLiteral("14/12/26"), QStringLiteral("08:30"), {}, {}, {}};
    struct Caso {
        const char* nome;
        std::function<void(CabecalhoOrdem&)> mudar;
        Verificacao v;
        std::optional<CampoOrdem> campo;
        const char* mensagem;
    };
    // The cases fix the order of the checks: CPF/CNPJ before name, then plate, marca before
    // modelo, then entry date and hour. Only the first failure is reported, so with CPF and name
    // both missing only CpfCnpj comes back. Blank-looking input counts as missing. Colour is
    // required in Alteracao but not in Novo, and in the Alteracao case the cleared date is not
    // what gets reported.
    const Caso casos[] = {
        {"completo", [](CabecalhoOrdem&) {}, Verificacao::Novo, std::nullopt, ""},
        {"sem CPF e sem nome", [](CabecalhoOrdem& c) { c.cpfCnpj = QStringLiteral("  "); c.nome.clear(); },
         Verificacao::Novo, CampoOrdem::CpfCnpj, "Entre com CPF/CNPJ !."},
        {"sem nome", [](CabecalhoOrdem& c) { c.nome.clear(); }, Verificacao::Novo, CampoOrdem::Nome, "Entre com Nome !."},
        {"placa incompleta", [](CabecalhoOrdem& c) { c.placa = QStringLiteral("ABC12"); }, Verificacao::Novo,
         CampoOrdem::Placa, "Entre com Placa !."},
        {"sem marca nem modelo", [](CabecalhoOrdem& c) { c.marca.clear(); c.modelo.clear(); }, Verificacao::Novo,
         CampoOrdem::Marca, "Entre com Marca !."},
        {"sem modelo", [](CabecalhoOrdem& c) { c.modelo.clear(); }, Verificacao::Novo, CampoOrdem::Modelo,
         "Entre com Modelo !."},
        {"data ilegível", [](CabecalhoOrdem& c) { c.dataEntrada = QStringLiteral("31/02/26"); }, Verificacao::Novo,
         CampoOrdem::DataEntrada, "Entre com Data de entrada !."},
        {"sem hora", [](CabecalhoOrdem& c) { c.horaEntrada = QStringLiteral("  :  "); }, Verificacao::Novo,
         CampoOrdem::HoraEntrada, "Entre com Hora entrada !."},
        {"alteração sem cor", [](CabecalhoOrdem& c) { c.cor.clear(); c.dataEntrada.clear(); }, Verificacao::Alteracao,
         CampoOrdem::Cor, "Entre com a cor !."},
        {"novo sem cor", [](CabecalhoOrdem& c) { c.cor.clear(); }, Verificacao::Novo, std::nullopt, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CabecalhoOrdem cab = completo;
        c.mudar(cab);
        const auto falha = verificarCabecalho(cab, c.v);
        // Presence must match first, because the expected field is dereferenced only when a
        // failure is expected.
        ASSERT_EQ(falha.has_value(), c.campo.has_value());
        if (!falha) continue;
        EXPECT_EQ(falha->campo, *c.campo);
        EXPECT_EQ(falha->mensagem, QString::fromUtf8(c.mensagem));
    }
}

// ---- the order and its quote -----------------------------------------------------------------------------

CabecalhoOrdem cabecalhoDe(const char* placa) {
    return {QStringLiteral("20496351761"), QStringLiteral("maria aparecida dos santos"), QString::fromLatin1(placa),
            QStringLiteral("fiat"), QStringLiteral("uno"), QStringLiteral("2015"), QStringLiteral("vermelho"),
            QStringLiteral("88000"), mostrarData(clock::today()), QStringLiteral("09:00"), QString(), QString(),
            QStringLiteral("troca de pastilhas")};
}

// Builds a line whose value is the price in cents times the quantity; for example 7104 cents with
// quantity 2 gives 71,04 and 142,08. The mechanic is always 1 and the cost zero.
LinhaOrdem linha(const char* cod, const char* desc, int centavos, int qtd = 1) {
    LinhaOrdem l;
    l.codEstoque = QString::fromLatin1(cod);
    l.descricao = QString::fromLatin1(desc);
    l.quantidade = Decimal(qtd, 0);
    l.valUnit = Decimal(centavos, 2);
    l.valor = Decimal(centavos * qtd, 2);
    l.mecanico = QStringLiteral("1");
    l.custo = Decimal(0, 0);
    return l;
}

// Each test gets its own temporary store and connection, with OrdensServico built on it.
// Declaration order makes store come before c, and c before os.
class Ordens : public ::testing::Test {
protected:
    test::TempStore store;
    db::Connection c{store.embeddedOptions()};
    OrdensServico os{c};

    // The order's lines and its quote lines as (code, quantity, unit price, value), and the totals each keeps.
    struct Retrato {
        QStringList linhas, orcamento, totaisOrcamento;
        QString total;
        // Field-by-field equality, so a snapshot taken before a failed write can be compared with
        // one taken after it.
        bool operator==(const Retrato& o) const {
            return linhas == o.linhas && orcamento == o.orcamento && totaisOrcamento == o.totaisOrcamento && total == o.total;
        }
    };
    Retrato retrato(const OrdemAtual& o) {
        Retrato r;
        // Formats one row as "code quantity unit value" using the same quantity and money formats
        // for both tables. Equal order and quote lines therefore give the same string, for example
        // "7898954000015 2,000 71,04 142,08".
        const auto fmtLinha = [](const db::RecordSet& rs, int i, const char* cod, const char* q, const char* p, const char* v) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(rs.value(i, QString::fromLatin1(cod)).toString().trimmed(),
                     fmt::formatQty(rs.value(i, QString::fromLatin1(q)).toDecimal(4)),
                     fmt::formatMoney(rs.value(i, QString::fromLatin1(p)).toDecimal(4)),
                     fmt::formatMoney(rs.value(i, QString::fromLatin1(v)).toDecimal(4)));
        };
        // Order lines are sorted by stock code and quote lines by barcode, so the two lists line
        // up when each quote barcode is its line's stock code.
        const db::RecordSet l = c.query(QStringLiteral("select * from SERVICO_DESCRICAO where COD_PROPRIETARIO = :C order by COD_SERV_ESTOQUE"),
                                        {{"C", o.codigo}});
        for (int i = 0; i < l.recordCount(); ++i) r.linhas << fmtLinha(l, i, "COD_SERV_ESTOQUE", "QUANTIDADE", "VAL_UNIT", "VALOR_SER");
        const db::RecordSet q = c.query(QStringLiteral("select * from ORCAMENTO where NUM_ORCA = :N order by CODBARRAS"), {{"N", o.documento}});
        for (int i = 0; i < q.recordCount(); ++i) {
            r.orcamento << fmtLinha(q, i, "CODBARRAS", "QUANTIDADE", "PRECO", "SOMA");
            // Each quote line's VAL and VAL_TOTAL are written as "VAL/VAL_TOTAL", to be compared
            // against the order total.
            r.totaisOrcamento << fmt::formatMoney(q.value(i, "VAL").toDecimal(4)) + u'/' + fmt::formatMoney(q.value(i, "VAL_TOTAL").toDecimal(4));
        }
        r.total = fmt::formatMoney(os.total(o.codigo));
        return r;
    }
    // The quote holds exactly the order's lines, each with the order's total.
    void espelhado(const OrdemAtual& o) {
        const Retrato r = retrato(o);
        EXPECT_EQ(r.linhas, r.orcamento);
        // Every quote line must repeat the order total in both fields, for example
        // "222,08/222,08".
        for (const QString& t : r.totaisOrcamento) EXPECT_EQ(t, r.total + u'/' + r.total);
    }
};

TEST_F(Ordens, LinesSavedAndDeletedKeepTheQuoteEqualToTheOrder) {
    // criar upper-cases the owner name, normalises the plate (bra3c45 is stored as BRA3C45) and
    // saves the order with status A and the given user.
    const OrdemAtual o = os.criar(cabecalhoDe("bra3c45"), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(o.documento, QStringLiteral("B0000105"));  // the demo's quotes and orders end at 104
    const db::Row cab = c.queryRow(QStringLiteral("select * from SERVICO_PROPRIETARIO where COD_PROPRIETARIO = :C"), {{"C", o.codigo}});
    EXPECT_EQ(cab.value("PLACA").toString(), QStringLiteral("BRA3C45"));
    EXPECT_EQ(cab.value("NOME_PROPRIETARIO").toString(), QStringLiteral("MARIA APARECIDA DOS SANTOS"));
    EXPECT_EQ(cab.value("STATUS").toString(), QStringLiteral("A"));
    EXPECT_EQ(cab.value("USUARIO").toString().trimmed(), QStringLiteral("VENDEDOR"));

    // gravarLinha returns the number that excluirLinha later takes to remove this line.
    const int l1 = os.gravarLinha(o, linha("S1", "ALINHAMENTO DE DIRECAO", 8000), QStringLiteral("VENDEDOR"), QStringLiteral("002"));
    espelhado(o);
    os.gravarLinha(o, linha("7898954000015", "PASTILHA FREIO DIANTEIRA", 7104, 2), QStringLiteral("VENDEDOR"), QStringLiteral("002"));
    espelhado(o);
    // 80,00 + 2 x 71,04 = 222,08.
    EXPECT_EQ(retrato(o).total, QStringLiteral("222,08"));
    EXPECT_TRUE(os.temLinha(o.codigo, QStringLiteral("S1")));

    os.excluirLinha(o, l1);
    espelhado(o);
    // Once S1 is removed, only the brake pad line stays in the quote.
    EXPECT_EQ(retrato(o).orcamento, QStringList{QStringLiteral("7898954000015 2,000 71,04 142,08")});
    EXPECT_FALSE(os.temLinha(o.codigo, QStringLiteral("S1")));
    // Deleted first, the same code is taken again with its new quantity.
    os.gravarLinha(o, linha("S1", "ALINHAMENTO DE DIRECAO", 8000, 2), QStringLiteral("VENDEDOR"), QStringLiteral("002"));
    espelhado(o);
    // 2 x 80,00 + 142,08 = 302,08.
    EXPECT_EQ(retrato(o).total, QStringLiteral("302,08"));
    // A stored quote with its own lines is never touched.
    EXPECT_EQ(c.queryRow(QStringLiteral("select count(*) as N from ORCAMENTO where NUM_ORCA = 'B0000101'")).value("N").toInt(), 2);
}

// Each statement of a line save or deletion fails in turn: lines, quote lines and totals stay as they were.
TEST_F(Ordens, AFailureAtAnyStepOfALineWriteChangesNothing) {
    const OrdemAtual o = os.criar(cabecalhoDe("ABC1D23"), QStringLiteral("VENDEDOR"));
    const int l1 = os.gravarLinha(o, linha("S1", "ALINHAMENTO DE DIRECAO", 8000), QStringLiteral("VENDEDOR"), QStringLiteral("002"));
    os.gravarLinha(o, linha("S2", "BALANCEAMENTO 4 RODAS", 6000), QStringLiteral("VENDEDOR"), QStringLiteral("002"));
    // A snapshot taken after two successful lines, compared after every injected failure.
    const Retrato antes = retrato(o);
    // Step names that the before-step hook receives from both gravarLinha and excluirLinha. Each
    // pass throws at one of them.
    for (const char* passo : {"linha", "linha do orçamento", "total do orçamento"}) {
        const QString alvo = QString::fromUtf8(passo);
        // The hook runs before each named step. Throwing DbError there stops the write part-way,
        // after any earlier steps have already run.
        os.definirAntesDoPasso([&](const QString& p) {
            if (p == alvo) throw db::DbError(QStringLiteral("falha injetada em ") + p);
        });
        SCOPED_TRACE(passo);
        EXPECT_THROW(os.gravarLinha(o, linha("S10", "TROCA DE LAMPADAS", 1500), QStringLiteral("VENDEDOR"), QStringLiteral("002")),
                     db::DbError);
        EXPECT_TRUE(retrato(o) == antes);
        EXPECT_THROW(os.excluirLinha(o, l1), db::DbError);
        EXPECT_TRUE(retrato(o) == antes);
        // No transaction may stay open after the throw, or the next pass and later writes would
        // run inside it.
        EXPECT_FALSE(c.inTransaction());
    }
    // Clearing the hook restores normal writes. The deletion then succeeds, and the quote still
    // mirrors the order.
    os.definirAntesDoPasso({});
    os.excluirLinha(o, l1);
    espelhado(o);
}

TEST_F(Ordens, ANewOrderNeverTakesTheNumberOfAStoredQuote) {
    // The order's number and the counter's quote numbers come from one sequence, in any order of use.
    QSet<qint64> dados;
    // Alternates the two procedures four times. Every number returned must be new across both of
    // them.
    for (int i = 0; i < 4; ++i)
        for (const char* p : {"INSERECODCUPOM", "INSERECODCUPOM_3"}) {
            const qint64 n = c.call(QString::fromLatin1(p)).value("ATUAL").toInt64();
            EXPECT_FALSE(dados.contains(n)) << p << " " << n;
            dados.insert(n);
        }
    // A quote written under a number the sequence has not reached yet (an import, a hand edit): the order refuses
    // it, and nothing of the order stays.
    const qint64 proximo = c.queryRow(QStringLiteral("select gen_id(GEN_CUPOM_3, 0) + 1 as N from RDB$DATABASE")).value("N").toInt64();
    c.execute(QStringLiteral("insert into ORCAMENTO (NUM_ORCA, CODIGO, DESCRICAO, CODBARRAS) values (:N, 1, 'X', 'X')"),
              {{"N", numeroDocumento(proximo)}});
    const int ordensAntes = c.queryRow(QStringLiteral("select count(*) as N from SERVICO_PROPRIETARIO")).value("N").toInt();
    // The refused creation must leave the order count unchanged.
    EXPECT_THROW(os.criar(cabecalhoDe("XYZ9K88"), QStringLiteral("VENDEDOR")), db::DbError);
    EXPECT_EQ(c.queryRow(QStringLiteral("select count(*) as N from SERVICO_PROPRIETARIO")).value("N").toInt(), ordensAntes);
    // Numbers are never given back: the refused one stays a gap.
    EXPECT_EQ(os.criar(cabecalhoDe("XYZ9K88"), QStringLiteral("VENDEDOR")).documento, numeroDocumento(proximo + 1));
}

TEST_F(Ordens, OpenOrderOfAPlateInEitherForm) {
    // The demo's open order ABC-1234; BRA2E19 is sent to quote, so it is no open order.
    for (const char* p : {"ABC-1234", "abc1234", "ABC1234"}) EXPECT_TRUE(os.temOrdemAberta(QString::fromLatin1(p))) << p;
    EXPECT_FALSE(os.temOrdemAberta(QStringLiteral("BRA2E19")));
    os.criar(cabecalhoDe("bra2e19"), QStringLiteral("VENDEDOR"));
    EXPECT_TRUE(os.temOrdemAberta(QStringLiteral("BRA2E19")));
    // BRA-2019 is a different plate from BRA2E19 and finds no order.
    EXPECT_FALSE(os.temOrdemAberta(QStringLiteral("BRA-2019")));
}

TEST_F(Ordens, StateChangesMoveTheOrderAndItsLines) {
    // Moving order 1 to Orcamento records the user in USUARIO_BAIXA and gives every line status O
    // with payment form Orç.
    os.mudarEstado(1, OrdensServico::Estado::Orcamento, QStringLiteral("GERENTE"));
    auto estado = [&](const char* sql) { return c.queryRow(QString::fromLatin1(sql)).value("S").toString().trimmed(); };
    EXPECT_EQ(estado("select STATUS || '/' || USUARIO_BAIXA as S from SERVICO_PROPRIETARIO where COD_PROPRIETARIO = 1"),
              QStringLiteral("O/GERENTE"));
    EXPECT_EQ(estado("select list(distinct STATUS || FORMA_PAGTO) as S from SERVICO_DESCRICAO where COD_PROPRIETARIO = 1"),
              QStringLiteral("OOrç"));
    // Back to Aberta, with an empty user, the lines return to status A with Serv.
    os.mudarEstado(1, OrdensServico::Estado::Aberta, QString());
    EXPECT_EQ(estado("select list(distinct STATUS || FORMA_PAGTO) as S from SERVICO_DESCRICAO where COD_PROPRIETARIO = 1"),
              QStringLiteral("AServ"));
    os.mudarEstado(1, OrdensServico::Estado::Excluida, QStringLiteral("GERENTE"));
    // Once excluded, order 1 is listed by the excluded-orders procedure.
    EXPECT_EQ(estado("select count(*) as S from PROC_PESQ_PROPRI_EXCLUIDO(1)"), QStringLiteral("1"));
    // Excluding leaves the quote lines.
    EXPECT_EQ(estado("select count(*) as S from ORCAMENTO where NUM_ORCA = 'B0000101'"), QStringLiteral("2"));
}

// A store whose two generators had run apart: the upgrade moves the shared one past both and past its stored quotes.
TEST(OrdemServicoUpgrade, TheSharedSequenceStartsPastEveryNumberGiven) {
    QTemporaryDir dir;
    const QString sql = dir.filePath(QStringLiteral("sql"));
    ASSERT_TRUE(QDir().mkpath(sql + QStringLiteral("/schema")));
    ASSERT_TRUE(QDir().mkpath(sql + QStringLiteral("/demo")));
    QList<db::schema::Script> depois;
    // Copies every schema script that comes before the first ordens_servico one into a private sql
    // folder. That script and all the ones after it are kept to run later, so the store starts out
    // as it stood before the upgrade.
    for (const db::schema::Script& s : db::schema::scripts(QStringLiteral("schema"))) {
        if (s.name.contains(QLatin1String("ordens_servico"))) depois << s;
        else if (!depois.isEmpty()) depois << s;
        else ASSERT_TRUE(QFile::copy(s.path, sql + QStringLiteral("/schema/") + s.name));
    }
    ASSERT_FALSE(depois.isEmpty());
    db::ConnectOptions o;
    o.database = dir.filePath(QStringLiteral("antiga.fdb"));
    db::schema::createStoreDatabase(o, false, sql);
    db::Connection c(o);
    // Moves the two generators apart, by 500 and by 120, and stores quotes B0000650 and P0009999.
    // The upgrade must then pass the highest B number. The P quote must not count, or 10000 would
    // come next.
    c.queryRow(QStringLiteral("select gen_id(GEN_CUPOM, 500) as N from RDB$DATABASE"));
    c.queryRow(QStringLiteral("select gen_id(GEN_CUPOM_3, 120) as N from RDB$DATABASE"));
    c.execute(QStringLiteral("insert into ORCAMENTO (NUM_ORCA, CODIGO) values ('B0000650', 1)"));
    c.execute(QStringLiteral("insert into ORCAMENTO (NUM_ORCA, CODIGO) values ('P0009999', 1)"));
    for (const db::schema::Script& s : depois) db::schema::runScript(c, s);
    // Both procedures now draw from one sequence, giving 651 and then 652.
    EXPECT_EQ(c.call(QStringLiteral("INSERECODCUPOM")).value("ATUAL").toInt(), 651);
    EXPECT_EQ(c.call(QStringLiteral("INSERECODCUPOM_3")).value("ATUAL").toInt(), 652);
}

// ---- the screen ----------------------------------------------------------------------------------------------

Session usuario(const char* nome, bool a62, bool frase) {
    Session s;
    s.usuario = QString::fromLatin1(nome);
    s.loja = QStringLiteral("002");
    s.flags[45] = QLatin1Char('S');  // A46
    if (a62) s.flags[61] = QLatin1Char('S');
    s.FRASE_SECRETA = QStringLiteral("frase");
    s.FRASE_CERTA = frase ? s.FRASE_SECRETA : QString();
    return s;
}

class Tela : public ::testing::Test {
protected:
    void SetUp() override { db::TDM::setInstance(&dm); }
    // The screen is destroyed first, while dm is still the installed TDM instance.
    void TearDown() override {
        tela.reset();
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
    }
    void abrir(const Session& s) {
        tela = std::make_unique<TForm_LServicos>(dm.conexao(), s);
        tela->show();
        tela->activateWindow();
        // Waits until the window is active, so the key clicks sent to it reach the focused field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    }
    QLineEdit* f(const char* nome) { return tela->campo(QString::fromLatin1(nome)); }
    // Focuses and clears the field before typing, so the new text replaces any earlier value.
    void digitar(const char* nome, const QString& texto) {
        QLineEdit* e = f(nome);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
    }
    void enter(const char* nome) { QTest::keyClick(f(nome), Qt::Key_Return); }
    void tecla(Qt::Key k) { QTest::keyClick(tela.get(), k); }
    // The query must name its count column N.
    int contar(const QString& sql, const db::Params& p = {}) {
        return dm.conexao().queryRow(sql, p).value("N").toInt();
    }
    // A new order typed field by field with Enter, as at the counter.
    void digitarCabecalho(const char* placa) {
        // One scripted yes for the salesperson confirmation that F2 asks for later.
        msgs.answers = {true};  // "Confirma o Vendedor"
        tecla(Qt::Key_F1);
        digitar("E_CPF_CNPJ", QStringLiteral("31874592691"));
        enter("E_CPF_CNPJ");
        // Enter on the CPF fills in the registered client's name and moves focus to the plate.
        EXPECT_EQ(f("E_Nome")->text(), QStringLiteral("JOSE CARLOS PEREIRA"));
        EXPECT_TRUE(f("E_Placa")->hasFocus());
        QTest::keyClicks(f("E_Placa"), QString::fromLatin1(placa));
        enter("E_Placa");
        EXPECT_TRUE(f("E_Marca")->hasFocus());
        QTest::keyClicks(f("E_Marca"), QStringLiteral("fiat"));
        enter("E_Marca");
        QTest::keyClicks(f("E_Ano"), QStringLiteral("2022"));
        enter("E_Ano");
        QTest::keyClicks(f("E_Modelo"), QStringLiteral("pulse"));
        enter("E_Modelo");
        EXPECT_TRUE(f("E_Cor")->hasFocus());
    }
    void digitarLinha(const char* cod, const char* desc, const char* unit, const char* valor, const char* mecanico) {
        tecla(Qt::Key_F3);
        f("E_COD_ESTOQUE")->setText(QString::fromLatin1(cod));  // as the product search leaves it
        digitar("E_Descricao", QString::fromLatin1(desc));
        digitar("E_Val_Unit", QString::fromLatin1(unit));
        digitar("E_Valor", QString::fromLatin1(valor));
        digitar("E_Mecanico", QString::fromLatin1(mecanico));
        enter("E_Mecanico");  // saves the line
    }

    // tela is declared last, so it is destroyed before dm and the store it uses.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    std::unique_ptr<TForm_LServicos> tela;
};

TEST_F(Tela, AnOrderWithAMercosulPlateAndTwoLines) {
    abrir(usuario("VENDEDOR", false, true));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Controle de Serviços"));
    // Save stays disabled before F1 starts an order, and again after F2 has saved the header.
    EXPECT_FALSE(tela->botao("SpSalvar")->isEnabled());
    digitarCabecalho("rio2a18");
    EXPECT_EQ(f("E_Placa")->text(), QStringLiteral("RIO2A18"));
    // F2 asks to confirm the salesperson and then saves the header. The order gets B0000105, the
    // next number after the demo's 104.
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Confirma o Vendedor: VENDEDOR")});
    const OrdemAtual o = tela->ordemAtual();
    ASSERT_GT(o.codigo, 4);
    EXPECT_EQ(o.documento, QStringLiteral("B0000105"));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LbOS"))->text(), QString::number(o.codigo));
    EXPECT_FALSE(tela->botao("SpSalvar")->isEnabled());

    // Prices are typed once with a comma and once with a point, and both must be read as money:
    // 80,00 + 71,04 = 151,04.
    digitarLinha("S1", "alinhamento", "80,00", "80,00", "1");
    digitarLinha("7898954000015", "pastilha", "71.04", "71.04", "2");
    EXPECT_EQ(tela->linhas().recordCount(), 2);
    EXPECT_EQ(tela->LbTotal()->text(), QStringLiteral("151,04"));
    // After each save the quantity field goes back to 1.
    EXPECT_EQ(f("E_Quant")->text(), QStringLiteral("1"));
    // Both quote lines must carry the order total 151,04 and the client's name.
    EXPECT_EQ(contar(QStringLiteral("select count(*) as N from ORCAMENTO where NUM_ORCA = :D and VAL = 151.04 and NOME = 'JOSE CARLOS PEREIRA'"),
                     {{"D", o.documento}}),
              2);
    // The same code again is refused until its line is deleted.
    digitarLinha("S1", "alinhamento", "80,00", "80,00", "1");
    EXPECT_EQ(msgs.last(), QStringLiteral("Produto ou Serviço ja esta na OS! Excluir para cadastrar nova quantidade..."));
    EXPECT_EQ(tela->linhas().recordCount(), 2);
}

TEST_F(Tela, SaveChecksStopAtTheFirstFailureWithItsFocus) {
    abrir(usuario("VENDEDOR", false, true));
    digitarCabecalho("XPT1A22");
    // Both modelo and marca are cleared, yet marca is reported and takes the focus, because it is
    // checked first.
    f("E_Modelo")->clear();
    f("E_Marca")->clear();
    const int antes = contar(QStringLiteral("select count(*) as N from SERVICO_PROPRIETARIO"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com Marca !."));
    EXPECT_TRUE(f("E_Marca")->hasFocus());
    EXPECT_EQ(contar(QStringLiteral("select count(*) as N from SERVICO_PROPRIETARIO")), antes);
    // A second open order for the demo's ABC-1234, typed without its hyphen.
    digitar("E_Marca", QStringLiteral("VW"));
    digitar("E_Modelo", QStringLiteral("GOL"));
    // The demo's open order is on ABC-1234. Typing abc1234 still matches it, so the save is
    // refused with the focus on the plate.
    digitar("E_Placa", QStringLiteral("abc1234"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("Ja possue uma OS em aberto para este veículo !."));
    EXPECT_TRUE(f("E_Placa")->hasFocus());
    EXPECT_EQ(contar(QStringLiteral("select count(*) as N from SERVICO_PROPRIETARIO")), antes);
}

TEST_F(Tela, ADeletedLineTakesItsOwnQuoteLineWhateverWasPickedSince) {
    abrir(usuario("VENDEDOR", false, true));
    digitar("E_PesqOS", QStringLiteral("1"));
    enter("E_PesqOS");
    ASSERT_EQ(tela->ordemAtual().documento, QStringLiteral("B0000101"));
    ASSERT_EQ(tela->linhas().recordCount(), 2);
    tela->GradeLinhas()->irPara(0);  // S1
    // Another product picked in the search meanwhile.
    products::ItemOrdemServico outro;
    outro.E_COD_ESTOQUE = QStringLiteral("7898954000015");
    outro.E_Descricao = QStringLiteral("PASTILHA FREIO DIANTEIRA");
    outro.E_Quant = QStringLiteral("1");
    outro.E_Val_Unit = outro.E_Valor = QStringLiteral("71,04");
    // receberItem fills the line fields from the search pick and moves the focus to the mechanic
    // field.
    tela->receberItem(outro);
    EXPECT_TRUE(f("E_Mecanico")->hasFocus());
    msgs.answers = {true};
    // Deletion takes the grid's current line S1, not the code now in the fields. So the S1 quote
    // line goes, the pad line stays, and the total becomes 71,04.
    tela->botao("SpExcluirLinha")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma para Exclusão"));
    const db::RecordSet q = dm.conexao().query(QStringLiteral("select CODBARRAS, VAL from ORCAMENTO where NUM_ORCA = 'B0000101'"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.value(0, "CODBARRAS").toString(), QStringLiteral("7898954000015"));
    EXPECT_EQ(q.value(0, "VAL").toDecimal(2), Decimal(7104, 2));
    EXPECT_EQ(tela->LbTotal()->text(), QStringLiteral("71,04"));
}

TEST_F(Tela, AnEmptyQuantityBecomesOneAndALineIsNeverChanged) {
    abrir(usuario("VENDEDOR", false, true));
    digitar("E_PesqOS", QStringLiteral("1"));
    enter("E_PesqOS");
    tecla(Qt::Key_F3);
    f("E_COD_ESTOQUE")->setText(QStringLiteral("S2"));
    digitar("E_Descricao", QStringLiteral("BALANCEAMENTO"));
    digitar("E_Val_Unit", QStringLiteral("60"));
    digitar("E_Valor", QStringLiteral("60"));
    digitar("E_Mecanico", QStringLiteral("3"));
    f("E_Quant")->clear();
    tecla(Qt::Key_F4);  // an empty quantity only becomes 1
    EXPECT_EQ(f("E_Quant")->text(), QStringLiteral("1"));
    EXPECT_EQ(tela->linhas().recordCount(), 2);
    // With the quantity now set, the second F4 saves the line.
    tecla(Qt::Key_F4);
    EXPECT_EQ(tela->linhas().recordCount(), 3);
    // Changing a line is refused. A line can only be deleted and entered again.
    tela->botao("SpAlterarLinha")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Alteração não disponivel! Excluir o serviço e inserir um novo."));
    EXPECT_EQ(tela->linhas().recordCount(), 3);
}

// Excluding and reversing need A62 and the confirmed phrase.
TEST_F(Tela, ExclusionAndReversalRights) {
    struct Caso {
        const char* nome;
        bool a62, frase, permitido;
    };
    // A62 with the confirmed phrase is allowed. A62 without the phrase, or the phrase without A62,
    // is refused.
    const Caso casos[] = {{"GERENTE", true, true, true}, {"GERENTE", true, false, false}, {"VENDEDOR", false, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + (c.frase ? " com frase" : " sem frase"));
        // Each pass sets order 2 back to quote and order 1 back to open, so every case starts from
        // the same state.
        dm.conexao().execute(QStringLiteral("update SERVICO_PROPRIETARIO set STATUS = 'O' where COD_PROPRIETARIO = 2"));
        dm.conexao().execute(QStringLiteral("update SERVICO_PROPRIETARIO set STATUS = 'A' where COD_PROPRIETARIO = 1"));
        abrir(usuario(c.nome, c.a62, c.frase));
        tela->Paginas()->setCurrentIndex(TForm_LServicos::ParaOrcamento);
        tela->botao("SpVisualizarOrc")->click();
        ASSERT_EQ(tela->orcamento().recordCount(), 1);
        tela->GradeOrcamento()->irPara(0);
        msgs.shown.clear();
        msgs.answers = {true};
        // Reverses order 2's quote. When allowed, the order goes back to A; when refused, it stays
        // O.
        tela->botao("SpEstorno")->click();
        const QString situacao2 = dm.conexao().queryRow(QStringLiteral("select STATUS from SERVICO_PROPRIETARIO where COD_PROPRIETARIO = 2")).value("STATUS").toString();
        digitar("E_ExcluiOS", QStringLiteral("1"));
        msgs.answers = {true};
        // Excludes order 1 by its number. When allowed, it becomes E.
        tela->botao("SpExcluiOS")->click();
        const QString situacao1 = dm.conexao().queryRow(QStringLiteral("select STATUS from SERVICO_PROPRIETARIO where COD_PROPRIETARIO = 1")).value("STATUS").toString();
        if (c.permitido) {
            EXPECT_EQ(situacao2, QStringLiteral("A"));
            EXPECT_EQ(situacao1, QStringLiteral("E"));
            EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Confirma o estorno deste Orçamento ?"), QStringLiteral("Confirma para Exclusão")}));
        } else {
            EXPECT_EQ(situacao2, QStringLiteral("O"));
            EXPECT_EQ(situacao1, QStringLiteral("A"));
            // When refused, both buttons show the same not-authorised message and never ask for
            // confirmation.
            EXPECT_EQ(msgs.shown, QStringList(2, QStringLiteral("Usuário não autorizado para Exclusão do Serviço!")));
        }
        // Destroys the screen, so the next case opens a new one with its own session.
        tela.reset();
    }
}

TEST_F(Tela, SendingToQuoteAndPrinting) {
    abrir(usuario("VENDEDOR", false, true));
    QStringList impressos;
    // The sink records each report's name, record count, and its User and N_CUPOM parameters
    // instead of printing.
    print::setReportSink([&](const QString& nome, const db::RecordSet& rs, const QMap<QString, QString>& p) {
        impressos << QStringLiteral("%1 %2 %3 %4").arg(nome).arg(rs.recordCount()).arg(p.value("User"), p.value("N_CUPOM"));
    });
    digitar("E_PesqOS", QStringLiteral("1"));
    enter("E_PesqOS");
    // Prints the loaded open order 1 as Rp_OS.
    tela->botao("SpImprimir")->click();
    tela->Paginas()->setCurrentIndex(TForm_LServicos::ParaOrcamento);
    tela->botao("SpVisualizarOrc")->click();
    tela->GradeAbertas()->irPara(0);
    msgs.answers = {true};
    // Sends the selected open order to quote. orcamento() must then have 2 records.
    tela->botao("SpGeraOrcamento")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Orçamento efetuado com sucesso!."));
    EXPECT_EQ(tela->orcamento().recordCount(), 2);
    tela->GradeOrcamento()->irPara(0);
    // Prints the chosen quote as Rp_OS_ORC, with the same user and document B0000101.
    tela->botao("SpImprimirOrc")->click();
    print::setReportSink({});
    EXPECT_EQ(impressos, (QStringList{QStringLiteral("Rp_OS 2 VENDEDOR B0000101"), QStringLiteral("Rp_OS_ORC 2 VENDEDOR B0000101")}));
}

}  // namespace
