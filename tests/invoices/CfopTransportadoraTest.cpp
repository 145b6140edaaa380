// The CFOP list and the carrier search on a copy of the demo store, driven by keys: searches bind the typed
// text, a key in the CFOP grid hands the row to the open invoice, the carrier chosen fills the note's
// carrier columns; and the approximate-tax look-ups those screens' invoice uses.
#include "db/DataModule.h"
#include "db/DbError.h"
#include "invoices/ReceptorNota.h"
#include "invoices/TForm_CFOPS.h"
#include "invoices/TForm_PTransp.h"
#include "services/Grade.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace orvia;
using namespace orvia::notas;

namespace {

// Lists compared as one text, so a failure shows them.
std::string lista(const QStringList& l) { return l.join(QLatin1Char('|')).toStdString(); }

// Reads one field from every record, trimmed, in the record set's order, so the grid's order is
// part of what is compared.
QStringList coluna(const db::RecordSet& rs, const char* campo) {
    QStringList valores;
    for (int i = 0; i < rs.recordCount(); ++i)
        valores.append(rs.value(i, QString::fromLatin1(campo)).toString().trimmed());
    return valores;
}

// The invoice screen as the two searches see it: its header is being edited or not.
struct NotaAberta : ReceptorCfop, ReceptorTransportadora {
    // Both receivers refuse with a DbError while the header is not being edited; the screens show
    // its message, as TeclaNaGradeLevaOCfopParaANota checks.
    bool emEdicao = true;
    QString N_CFOP, N_NATUREZA;
    // Empty until a carrier is chosen; then holds what the search handed over.
    std::optional<TransportadorEscolhido> transportador;
    void Recebe_CFOP(const QString& codigo, const QString& descricao) override {
        if (!emEdicao) throw db::DbError(QStringLiteral("O cabeçalho da nota não está em edição."));
        N_CFOP = codigo;
        N_NATUREZA = descricao;
    }
    void Recebe_Transportadora(const TransportadorEscolhido& t) override {
        if (!emEdicao) throw db::DbError(QStringLiteral("O cabeçalho da nota não está em edição."));
        transportador = t;
    }
};

// Members are built in declaration order: the temporary store, the workstation on its database
// path, the scripted messages, the data module and the open invoice. SetUp makes dm the global
// data module, and TearDown clears both it and the screen host's runner, so later tests see
// neither.
class Fiscal : public ::testing::Test {
protected:
    void SetUp() override { db::TDM::setInstance(&dm); }
    void TearDown() override {
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
    }
    db::Connection& con() { return dm.conexao(); }
    // Presses a search key, expects the matching field to have the focus, empties it with
    // select-all and Backspace, types the text and presses Enter, which runs the search in the
    // cases below.
    void digitar(QWidget* tela, Qt::Key tecla, QLineEdit* campo, const QString& texto) {
        QTest::keyClick(tela, tecla);
        EXPECT_EQ(tela->focusWidget(), campo);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    NotaAberta nota;
};

}  // namespace

TEST_F(Fiscal, CfopPesquisaPorCodigoEDescricao) {
    TForm_CFOPS tela(con(), &nota);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("CFOPS"));
    EXPECT_EQ(tela.CDS_CFOP().recordCount(), 8) << "opens with every CFOP";
    // F1 searches the code by equality and F2 the description by containing text, lower case
    // matching the stored upper case; quotes are searched as plain text, and an empty field only
    // prompts.
    struct {
        Qt::Key tecla;
        const char* texto;
        QStringList codigos;
        const char* mensagem;
    } casos[] = {
        {Qt::Key_F1, "5102", {"5102"}, nullptr},
        {Qt::Key_F1, "510", {}, "Nenhum registro encontrado com nome de: 510"},  // equality, not prefix
        {Qt::Key_F2, "venda", {"6102", "5102", "5405"}, nullptr},             // containing, by description
        {Qt::Key_F2, "D'AGUA", {}, "Nenhum registro encontrado com nome de: D'AGUA"},
        {Qt::Key_F2, "X' OR '1'='1", {}, "Nenhum registro encontrado com nome de: X' OR '1'='1"},
        {Qt::Key_F1, "", {}, "Entre com a Descrição"},
        {Qt::Key_F2, "", {}, "Entre com a Descrição"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Messages are cleared per case, so each case sees only its own.
        msgs.shown.clear();
        QLineEdit* campo = c.tecla == Qt::Key_F1 ? tela.E_Codigo() : tela.E_Descricao();
        digitar(&tela, c.tecla, campo, QString::fromLatin1(c.texto));
        EXPECT_EQ(lista(msgs.shown), c.mensagem ? QString::fromUtf8(c.mensagem).toStdString() : std::string());
        EXPECT_EQ(tela.focusWidget(), campo) << "the focus returns to the search field";
        // The grid is compared only when no message was shown, in the order the search returns.
        if (!c.mensagem) EXPECT_EQ(lista(coluna(tela.CDS_CFOP(), "CF_CODIGO_TRIB")), lista(c.codigos));
    }
    EXPECT_TRUE(tela.isVisible());
}

TEST_F(Fiscal, TeclaNaGradeLevaOCfopParaANota) {
    {
        TForm_CFOPS tela(con(), &nota);
        tela.show();
        digitar(&tela, Qt::Key_F1, tela.E_Codigo(), QStringLiteral("5102"));
        tela.DBGrid1()->setFocus();
        // A character key in the grid hands the current row to the invoice and accepts the dialog.
        QTest::keyClick(tela.DBGrid1(), Qt::Key_A);
        EXPECT_EQ(nota.N_CFOP, QStringLiteral("5102"));
        EXPECT_EQ(nota.N_NATUREZA, QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"));
        EXPECT_EQ(tela.result(), QDialog::Accepted);
        EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.last().toStdString();
    }
    {
        SCOPED_TRACE("cabecalho fora de edicao: a nota recusa e a lista fica aberta");
        // A fresh invoice that refuses: its fields stay empty and emEdicao is false.
        nota = NotaAberta{};
        nota.emEdicao = false;
        TForm_CFOPS tela(con(), &nota);
        tela.show();
        tela.DBGrid1()->setFocus();
        QTest::keyClick(tela.DBGrid1(), Qt::Key_Down);  // arrows move, they do not choose
        EXPECT_TRUE(msgs.shown.isEmpty());
        // A digit key tries to choose; the refusal's message is shown and the dialog neither
        // closes nor accepts.
        QTest::keyClick(tela.DBGrid1(), Qt::Key_5);
        EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("O cabeçalho da nota não está em edição.")});
        EXPECT_TRUE(tela.isVisible());
        EXPECT_NE(tela.result(), QDialog::Accepted);
        EXPECT_TRUE(nota.N_CFOP.isEmpty());
    }
    {
        SCOPED_TRACE("sem a tela de notas a grade nao faz nada");
        msgs.shown.clear();
        // No receiver: neither a letter nor Enter in the grid chooses, closes or shows anything.
        TForm_CFOPS tela(con(), nullptr);
        tela.show();
        tela.DBGrid1()->setFocus();
        QTest::keyClick(tela.DBGrid1(), Qt::Key_A);
        QTest::keyClick(tela.DBGrid1(), Qt::Key_Return);
        EXPECT_TRUE(tela.isVisible());
        EXPECT_TRUE(msgs.shown.isEmpty());
    }
}

TEST_F(Fiscal, CfopNovoAlterarExcluir) {
    // Opened with no invoice, so only the record buttons are exercised here.
    TForm_CFOPS tela(con(), nullptr);
    tela.show();
    // Reads a CFOP by code with a bound parameter; the row is empty when the code is absent.
    auto linha = [&](const char* codigo) {
        return con().queryRow(QStringLiteral("select CF_DESCRICAO from CFOP where CF_CODIGO_TRIB = :C"),
                              {{QStringLiteral("C"), QString::fromLatin1(codigo)}});
    };
    // New disables itself and enables Save, putting the focus in the code field; Enter there moves
    // it to the description.
    QTest::keyClick(tela.SpNovo(), Qt::Key_Return);
    EXPECT_FALSE(tela.SpNovo()->isEnabled());
    EXPECT_TRUE(tela.SpSalvar()->isEnabled());
    ASSERT_EQ(tela.focusWidget(), tela.DBE_CF_CODIGO_TRIB());
    QTest::keyClicks(tela.DBE_CF_CODIGO_TRIB(), QStringLiteral("5910"));
    QTest::keyClick(tela.DBE_CF_CODIGO_TRIB(), Qt::Key_Return);
    ASSERT_EQ(tela.focusWidget(), tela.DBE_CF_DESCRICAO());
    QTest::keyClicks(tela.DBE_CF_DESCRICAO(), QStringLiteral("remessa em bonificacao d'oeste"));
    QTest::keyClick(tela.SpSalvar(), Qt::Key_Return);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.last().toStdString();
    // The description is stored in upper case, apostrophe included.
    EXPECT_EQ(linha("5910").value(QStringLiteral("CF_DESCRICAO")).toString(),
              QStringLiteral("REMESSA EM BONIFICACAO D'OESTE"));
    EXPECT_TRUE(tela.SpNovo()->isEnabled());
    EXPECT_FALSE(tela.SpSalvar()->isEnabled());

    // A code that exists already: the server refuses, the row stays on the screen to be corrected.
    QTest::keyClick(tela.SpNovo(), Qt::Key_Return);
    // Typed straight into the two fields, without moving the focus by Enter.
    QTest::keyClicks(tela.DBE_CF_CODIGO_TRIB(), QStringLiteral("5102"));
    QTest::keyClicks(tela.DBE_CF_DESCRICAO(), QStringLiteral("DUPLICADO"));
    QTest::keyClick(tela.SpSalvar(), Qt::Key_Return);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].startsWith(QStringLiteral("Erro na Gravação."))) << msgs.last().toStdString();
    // After the refusal Save stays enabled and the typed description remains; Cancel then drops
    // it, and the stored 5102 is untouched.
    EXPECT_TRUE(tela.SpSalvar()->isEnabled());
    EXPECT_EQ(tela.DBE_CF_DESCRICAO()->text(), QStringLiteral("DUPLICADO"));
    QTest::keyClick(tela.SpCancelar(), Qt::Key_Return);
    EXPECT_EQ(linha("5102").value(QStringLiteral("CF_DESCRICAO")).toString(),
              QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"));

    // Delete: "No" keeps it, "Yes" removes it.
    msgs.shown.clear();
    digitar(&tela, Qt::Key_F1, tela.E_Codigo(), QStringLiteral("5910"));
    // The scripted answer "no" to the confirmation: the question and the cancel notice are both
    // shown, and the row stays.
    msgs.answers = {false};
    QTest::keyClick(tela.SpExcluir(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Confirma para Exclusão"), QStringLiteral("Exclusão Cancelada .")}));
    EXPECT_FALSE(linha("5910").isEmpty());
    msgs.answers = {true};
    QTest::keyClick(tela.SpExcluir(), Qt::Key_Return);
    EXPECT_TRUE(linha("5910").isEmpty());
    EXPECT_TRUE(tela.SpNovo()->isEnabled());
}

TEST_F(Fiscal, TransportadoraPesquisas) {
    // The carrier grid starts empty and is filled only by a search.
    TForm_PTransp tela(con(), &nota);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Pesquisa Transportadodoras"));
    EXPECT_TRUE(tela.SQLD_Transp().isEmpty()) << "the grid starts empty";
    struct {
        Qt::Key tecla;
        const char* texto;
        QStringList codigos;
        const char* mensagem;
    } casos[] = {
        {Qt::Key_F1, "d'avila", {"2"}, nullptr},                    // an apostrophe is searched for
        {Qt::Key_F2, "EXPRESS", {"2", "3"}, nullptr},               // containing
        {Qt::Key_F3, "1133224455", {"1"}, nullptr},
        {Qt::Key_F3, "1133", {}, "Nenhum registro encontrado com nome de: 1133"},  // equality
        {Qt::Key_F4, "529.982.247-25", {"4"}, nullptr},
        {Qt::Key_F5, "3", {"3"}, nullptr},
        {Qt::Key_F5, "ABC", {}, "Nenhum registro encontrado com nome de: ABC"},  // letters: nothing, no error
        {Qt::Key_F5, "3' OR 1=1", {}, "Nenhum registro encontrado com nome de: 3' OR 1=1"},
        {Qt::Key_F5, "9999999999", {}, "Nenhum registro encontrado com nome de: 9999999999"},  // past an integer
        {Qt::Key_F1, "", {}, "Entre com Nome ou Razão social"},
        {Qt::Key_F2, "", {}, "Entre com Apelido ou Fantasia !"},
        {Qt::Key_F3, "", {}, "Entre com Telefone ! !"},
        {Qt::Key_F4, "", {}, "Entre com CPF_CNPJ !"},
        {Qt::Key_F5, "", {}, "Entre com CPF_CNPJ !"},
    };
    // Fields in key order, so c.tecla − Qt::Key_F1 picks the field: F1 name, F2 fantasy name, F3
    // telephone, F4 CPF/CNPJ, F5 code; Qt's F1 to F5 codes are consecutive.
    QLineEdit* campos[] = {tela.E_Nome(), tela.E_Fantasia(), tela.E_Telefone(), tela.E_CpfCnpj(), tela.E_Codigo()};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        msgs.shown.clear();
        digitar(&tela, c.tecla, campos[c.tecla - Qt::Key_F1], QString::fromLatin1(c.texto));
        EXPECT_EQ(lista(msgs.shown), c.mensagem ? QString::fromUtf8(c.mensagem).toStdString() : std::string());
        // The grid is compared in every case; where a message is shown it must be empty.
        EXPECT_EQ(lista(coluna(tela.SQLD_Transp(), "TRANS_CODIGO")), lista(c.codigos));
    }
}

TEST_F(Fiscal, TransportadoraEscolhidaPreencheANota) {
    TForm_PTransp tela(con(), &nota);
    tela.show();
    // Code 2 finds one carrier; Enter in the grid hands the whole record over and accepts the
    // dialog.
    digitar(&tela, Qt::Key_F5, tela.E_Codigo(), QStringLiteral("2"));
    ASSERT_EQ(tela.SQLD_Transp().recordCount(), 1);
    tela.DBGrid1()->setFocus();
    QTest::keyClick(tela.DBGrid1(), Qt::Key_Return);
    ASSERT_TRUE(nota.transportador);
    const TransportadorEscolhido& t = *nota.transportador;
    EXPECT_EQ(t.TRANS_CODIGO, 2);
    EXPECT_EQ(t.TR_RAZAO, QStringLiteral("TRANSPORTES D'AVILA E FILHOS LTDA"));
    EXPECT_EQ(t.TR_CNPJ, QStringLiteral("15.602.774/0001-08"));
    EXPECT_EQ(t.TR_ENDERECO, QStringLiteral("RUA DOS CARIJOS, 420"));
    EXPECT_EQ(t.TR_CIDADE, QStringLiteral("BELO HORIZONTE"));
    EXPECT_EQ(t.TR_ESTADO, QStringLiteral("MG"));
    EXPECT_EQ(t.TR_INSCEST, QStringLiteral("062.117.845.0091"));
    EXPECT_EQ(t.TR_PLACA, QStringLiteral("HMG-7C30"));
    EXPECT_EQ(tela.result(), QDialog::Accepted);

    // The carrier of Piauí: its state is one of the drop-down's codes.
    const QStringList ufs = ufsTransportadora();
    EXPECT_EQ(ufs.size(), 27);
    EXPECT_EQ(QSet<QString>(ufs.begin(), ufs.end()).size(), 27);
    EXPECT_TRUE(ufs.contains(QStringLiteral("PI")));
}

TEST_F(Fiscal, TelasAbremUmaVezPeloHospedeiro) {
    int abertas = 0;
    // The host calls this runner in place of running each dialog; it counts every call and returns
    // Rejected, so nothing is chosen.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        ++abertas;
        // While one is open, asking again opens nothing.
        abrirCfops(con(), &nota, nullptr);
        abrirTransportadoras(con(), &nota, nullptr);
        return static_cast<int>(QDialog::Rejected);
    });
    abrirCfops(con(), &nota, nullptr);
    EXPECT_EQ(abertas, 2);  // the CFOP list, then the carrier search inside it
    // After the runner returns, the CFOP list is no longer marked open.
    EXPECT_FALSE(ui::ScreenHost::instance().isOpen(QStringLiteral("TForm_CFOPS")));
    // Without the CFOP table the screen cannot open, and a message is shown instead of an
    // exception reaching the test.
    con().executeRaw(QStringLiteral("drop table CFOP"));
    abrirCfops(con(), &nota, nullptr);
    EXPECT_EQ(msgs.last(), QStringLiteral("Erro ao tentar exibir o formulário CFOPS!!"));
}

TEST_F(Fiscal, TabelaIbptPorNcmEDescricao) {
    // Calls the NCM look-up procedure with the NCM, the exception code and table '0', and returns
    // its first row.
    auto primeira = [&](const QString& ncm, const db::Value& ex) {
        return con().queryRow(QStringLiteral("select * from PESQ_IBPT_NCM3(:N, :E, '0')"),
                              {{QStringLiteral("N"), ncm}, {QStringLiteral("E"), ex}});
    };
    // Empty EX is null: the rows without an exception code, the newest version first.
    for (const db::Value& ex : {db::Value(), db::Value(QStringLiteral("")), db::Value(QStringLiteral("  "))}) {
        // The NCM is passed padded with spaces and still matches.
        const db::Row r = primeira(QStringLiteral(" 87083090 "), ex);
        ASSERT_FALSE(r.isEmpty());
        // Decimal(1420, 2) is 14,20.
        EXPECT_EQ(r.value(QStringLiteral("ALIQUOTA_NACIONAL")).toDecimal(), Decimal(1420, 2));
        EXPECT_EQ(r.value(QStringLiteral("CHAVE")).toString(), QStringLiteral("B72E05"));
    }
    // Exception code "01" picks its own row, at 9,80.
    EXPECT_EQ(primeira(QStringLiteral("87083090"), QStringLiteral("01")).value(QStringLiteral("ALIQUOTA_NACIONAL")).toDecimal(),
              Decimal(980, 2));
    // The demo extract lacks the ignition cable kit's NCM.
    EXPECT_TRUE(primeira(QStringLiteral("85443000"), db::Value()).isEmpty());
    db::RecordSet rs;
    // Description search for "freios"; the same NCM comes back three times, and the order is
    // compared as returned.
    con().queryInto(rs, QStringLiteral("select NCM from PESQ_IBPT_DESCRICAO(:P)"), {{QStringLiteral("P"), QStringLiteral("freios")}});
    EXPECT_EQ(coluna(rs, "NCM"), (QStringList{QStringLiteral("38190000"), QStringLiteral("87083090"),
                                              QStringLiteral("87083090"), QStringLiteral("87083090")}));
}
