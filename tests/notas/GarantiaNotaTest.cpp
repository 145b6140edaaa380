// The warranty search of another store turning a warranty document into lines of the open invoice: two store
// databases on the local server, the invoice screen and the warranty screen as the user drives them.
#include "db/ConexaoFilial.h"
#include "db/DataModule.h"
#include "invoices/saida/TForm_Notafiscal6.h"
#include "services/Garantias.h"
#include "services/Grade.h"
#include "services/TForm_Pesq_GARANTIA.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvia;
using orvia::notas::TForm_Notafiscal6;
using orvia::services::TForm_Pesq_GARANTIA;

namespace {

// The session the invoice screen is opened with: user CAIXA at store 001, with three flag
// positions set to 'S' and FRASE_SECRETA set.
ui::Session caixa() {
    ui::Session s;
    s.usuario = QStringLiteral("CAIXA");
    s.loja = QStringLiteral("001");
    s.flags[43] = QLatin1Char('S');
    s.flags[60] = QLatin1Char('S');
    s.flags[77] = QLatin1Char('S');
    s.FRASE_SECRETA = QStringLiteral("\x01");
    return s;
}

// Uses two temporary stores on the local server. loja is the store the screens run on; filial
// plays store 002 and alone holds the warranty documents.
class GarantiaNota : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs the local database server. Its password goes through ORVIA_DB_PASSWORD, which is
        // set before any server connection is opened.
        ORVIA_REQUIRE_SERVER();
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        loja.serverOptions();
        // f is a short-lived connection to the branch and closes at the end of SetUp.
        db::Connection f(filial.serverOptions());
        // The branch keeps its own documents; the local store has none of them.
        f.execute(QStringLiteral("delete from GARANTIA_FORNECEDOR_ITEM"));
        // Documents are deleted after their items, so no item is left referring to a removed
        // document.
        f.execute(QStringLiteral("delete from GARANTIA_FORNECEDOR"));
        // Adds two documents of store 002 dated today: 10 holds products and a service, and 11
        // holds services only.
        f.execute(QStringLiteral(
            "insert into GARANTIA_FORNECEDOR (COD_GAR, CPF_CNPJ, NOME, DATA, DOC, LOJA) values "
            "(10, '34056712000144', 'OFICINA MECANICA BOA VIAGEM LTDA', current_date, 'F2-0009', '002')"));
        f.execute(QStringLiteral(
            "insert into GARANTIA_FORNECEDOR (COD_GAR, CPF_CNPJ, NOME, DATA, DOC, LOJA) values "
            "(11, '31874592691', 'JOSE CARLOS PEREIRA', current_date, 'F2-0010', '002')"));
        // The columns are COD_ITEM, COD_GAR_I, CODBARRAS, QUANTIDADE, CUSTO, ICMS and STATUS. Item
        // 102 has STATUS 'S', ' S1' carries a leading space, and 's10' is lower case.
        const char* itens[] = {
            "(100, 10, '7898954000015', 2, 42.50, 18, 'N')", "(101, 10, ' S1', 1, 25, null, 'N')",
            "(102, 10, '7898954000046', 1, 0, 0, 'S')",  // already returned
            "(103, 11, 'S2', 1, 18, null, 'N')", "(104, 11, 's10', 2, 4, null, 'N')"};
        for (const char* v : itens)
            f.execute(QStringLiteral("insert into GARANTIA_FORNECEDOR_ITEM (COD_ITEM, COD_GAR_I, CODBARRAS, QUANTIDADE, "
                                     "CUSTO, ICMS, STATUS) values ") + QString::fromLatin1(v));
        // The workstation points at the local store on the server, and dm, built with the fixture,
        // is registered as the global module.
        work = std::make_unique<test::Workstation>(QStringLiteral("localhost:") + loja.databasePath());
        db::TDM::setInstance(&dm);
        lojas(QStringLiteral("127.0.0.1"));
    }
    void TearDown() override {
        // The screens are dropped before dm is unregistered, garantia before the invoice screen it
        // was given.
        garantia.reset();
        nota.reset();
        db::TDM::setInstance(nullptr);
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    void lojas(const QString& ip) {
        dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set IP = :IP, DIRETORIO = :D where LOJA = '002'"),
                             {{QStringLiteral("IP"), ip}, {QStringLiteral("D"), filial.databasePath()}});
        // The local store's warranty tables are emptied so that any document found can only have
        // come from the branch.
        dm.conexao().execute(QStringLiteral("delete from GARANTIA_FORNECEDOR_ITEM"));
        dm.conexao().execute(QStringLiteral("delete from GARANTIA_FORNECEDOR"));
    }
    // Number 0 opens a new invoice with F1 on the name field; any other number searches that
    // invoice and requires it to load. An ASSERT inside this void helper returns only from the
    // helper, not from the test.
    void abrirNota(int numero) {
        nota = std::make_unique<TForm_Notafiscal6>(dm.conexao(), caixa());
        nota->show();
        if (numero == 0) {
            QTest::keyClick(nota->campo(QStringLiteral("N_NOME_RAZAO")), Qt::Key_F1);
            return;
        }
        nota->PesqNumero()->setText(QString::number(numero));
        QTest::keyClick(nota->PesqNumero(), Qt::Key_Return);
        ASSERT_EQ(nota->cabecalho().value(QStringLiteral("N_NUM")).toInt(), numero);
    }
    // The warranty screen for the open invoice, connected to store 002, with a document searched.
    void buscar(const QString& doc) {
        // The invoice screen is passed in as the target of the import.
        garantia = std::make_unique<TForm_Pesq_GARANTIA>(dm.conexao(), nota.get());
        garantia->show();
        int linha = -1;
        // Finds store 002 in the store list; the helper fails if the store is not there.
        for (int i = 0; i < garantia->lojas().recordCount(); ++i)
            if (garantia->lojas().value(i, QStringLiteral("CODIGO")).toString() == QLatin1String("002")) linha = i;
        ASSERT_GE(linha, 0);
        garantia->GradeLojas()->irPara(linha);
        // Conectar opens the branch connection for the selected store.
        garantia->Conectar();
        ASSERT_TRUE(garantia->filial().conectado());
        garantia->E_Doc()->setText(doc);
        // Pressing Enter in the document field runs the search.
        QTest::keyClick(garantia->E_Doc(), Qt::Key_Return);
    }
    db::Row documento(const char* doc) {
        // Reads through a fresh branch connection, so it sees what the import committed there.
        db::Connection f(filial.serverOptions());
        return f.queryRow(QStringLiteral("select NUM_NOTA, DATA_NOTA from GARANTIA_FORNECEDOR where DOC = :D"),
                          {{QStringLiteral("D"), QString::fromLatin1(doc)}});
    }
    QStringList codigos(const QList<notas::Registro>& linhas, const char* coluna) {
        QStringList r;
        // Values are trimmed, so ' S1' compares as "S1".
        for (const auto& l : linhas) r << l.value(QString::fromLatin1(coluna)).toString().trimmed();
        return r;
    }

    test::TempStore loja;
    test::TempStore filial;
    std::unique_ptr<test::Workstation> work;
    test::ScriptedMessages msgs;
    db::TDM dm;
    // nota and garantia are declared last so they are destroyed first.
    std::unique_ptr<TForm_Notafiscal6> nota;
    std::unique_ptr<TForm_Pesq_GARANTIA> garantia;
};

TEST_F(GarantiaNota, ADocumentOfAnotherStoreBecomesInvoiceLinesAndGetsTheInvoiceNumber) {
    abrirNota(120);
    buscar(QStringLiteral("F2-0009"));
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(u'|').toStdString();
    EXPECT_EQ(garantia->LbNome()->text(), QStringLiteral("OFICINA MECANICA BOA VIAGEM LTDA"));
    // Of the three items of document 10, item 102 has STATUS 'S' and is left out.
    ASSERT_EQ(garantia->pesquisa().itens().recordCount(), 2);  // the returned line is not offered
    // The field edited after the search: the document shown is the one marked.
    garantia->E_Doc()->setText(QStringLiteral("F2-0010"));
    // Generation uses the document that was searched, F2-0009, not the field's new text, so only
    // F2-0009 gets the invoice number.
    garantia->SpGeraNota()->click();
    EXPECT_EQ(garantia->result(), QDialog::Accepted);
    // The barcode item becomes a product line with its CUSTO of 42.50 as the unit value, i.e.
    // Decimal(4250, 2); the S1 item becomes a service line.
    EXPECT_EQ(codigos(nota->itens(), "I_CODBARRA"), QStringList{QStringLiteral("7898954000015")});
    EXPECT_EQ(nota->itens().first().value(QStringLiteral("I_VALUNIT")).toDecimal(2), Decimal(4250, 2));
    EXPECT_EQ(codigos(nota->servicos(), "S_CODIGO"), QStringList{QStringLiteral("S1")});
    // The branch document records invoice 120 in NUM_NOTA.
    EXPECT_EQ(documento("F2-0009").value(QStringLiteral("NUM_NOTA")).toString(), QStringLiteral("120"));
    EXPECT_TRUE(documento("F2-0010").value(QStringLiteral("NUM_NOTA")).isNull());
}

TEST_F(GarantiaNota, AnAllServiceDocumentFillsOnlyServiceLines) {
    abrirNota(120);
    buscar(QStringLiteral("F2-0010"));
    garantia->SpGeraNota()->click();
    EXPECT_EQ(garantia->result(), QDialog::Accepted);
    EXPECT_TRUE(nota->itens().isEmpty());
    // Document 11 holds only S codes, so both become service lines, in item order and with their
    // case kept.
    EXPECT_EQ(codigos(nota->servicos(), "S_CODIGO"), (QStringList{QStringLiteral("S2"), QStringLiteral("s10")}));
}

// Nothing is written on the invoice or the warranty when the invoice cannot take the lines.
TEST_F(GarantiaNota, RefusedImportsRecordNothing) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* mensagem;
    };
    // Both cases start from a new invoice (abrirNota(0)). The first lacks a CPF/CNPJ; the second
    // has one typed but the invoice is not saved. Each must show exactly its one message.
    const Caso casos[] = {
        {"sem CPF/CNPJ", [] {}, "Entre com o CPF/CNPJ do Cliente!"},
        {"nota não salva",
         [this] { nota->campo(QStringLiteral("N_CNPJ"))->setText(QStringLiteral("31874592691")); },
         "Salve a Nota antes de importar!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abrirNota(0);
        c.preparar();
        buscar(QStringLiteral("F2-0009"));
        msgs.shown.clear();
        garantia->SpGeraNota()->click();
        EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_NE(garantia->result(), QDialog::Accepted);
        EXPECT_TRUE(nota->itens().isEmpty());
        EXPECT_TRUE(documento("F2-0009").value(QStringLiteral("NUM_NOTA")).isNull());
        // The screens are dropped at the end of each case so the next one starts on a fresh
        // invoice.
        garantia.reset();
        nota.reset();
    }
}

TEST_F(GarantiaNota, AFailedRecordingLeavesTheLinesOnTheInvoiceAndTheScreenOpen) {
    abrirNota(120);
    buscar(QStringLiteral("F2-0009"));
    {
        // Someone renumbers the document at the branch meanwhile.
        db::Connection f(filial.serverOptions());
        // The document keeps its items but loses the DOC that was searched, so marking it with the
        // invoice number fails after the lines were added.
        f.execute(QStringLiteral("update GARANTIA_FORNECEDOR set DOC = 'F2-0009-A' where DOC = 'F2-0009'"));
    }
    garantia->SpGeraNota()->click();
    EXPECT_NE(garantia->result(), QDialog::Accepted);
    EXPECT_TRUE(garantia->isVisible());
    // Two messages are expected: the warning carrying the database error, then that error on its
    // own. The invoice keeps its one product line and one service line.
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_TRUE(msgs.shown[0].startsWith(
        QStringLiteral("Não foi possível Adicionar NF na Garantia!! Adicione manualmente. \r-> ")));
    EXPECT_TRUE(msgs.shown[0].contains(QStringLiteral("Documento de garantia não encontrado.")));
    EXPECT_TRUE(msgs.shown[1].contains(QStringLiteral("Documento de garantia não encontrado.")));
    EXPECT_EQ(nota->itens().size(), 1);
    EXPECT_EQ(nota->servicos().size(), 1);
}

TEST_F(GarantiaNota, SearchMessagesAndRecentDocuments) {
    abrirNota(120);
    // An empty number gives the prompt and then the empty-result message.
    buscar(QString());
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Entre com o número do Doc/Pedido !."),
                                       QStringLiteral("Nenhum registro Localizado")}));
    // In tests the window may not be active, so focus is required only when it is.
    EXPECT_TRUE(garantia->E_Doc()->hasFocus() || !garantia->isActiveWindow());
    msgs.shown.clear();
    garantia->SpGeraNota()->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum Registro para gerar NF!"));
    // Lists the branch's recent documents: both of them, with F2-0010 first.
    garantia->LocalizaGarantia();
    ASSERT_EQ(garantia->recentes().recordCount(), 2);
    EXPECT_EQ(garantia->recentes().value(0, QStringLiteral("DOC")).toString(), QStringLiteral("F2-0010"));
    garantia->GradeRecentes()->irPara(1);
    // Picking row 1 puts its DOC into the search field.
    garantia->EscolherRecente();
    EXPECT_EQ(garantia->E_Doc()->text(), QStringLiteral("F2-0009"));
    // Without the invoice screen.
    TForm_Pesq_GARANTIA sem(dm.conexao(), nullptr);
    // Connects straight to the branch database by path, without using the store list.
    ASSERT_EQ(sem.filial().conectarBanco(QStringLiteral("localhost:") + filial.databasePath()),
              db::ConexaoFilial::Resultado::Conectado);
    sem.E_Doc()->setText(QStringLiteral("F2-0010"));
    sem.Buscar();
    msgs.shown.clear();
    sem.GeraNotaFiscal();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Módulo de Nota fiscal não disponivel!!")});
}

TEST_F(GarantiaNota, AnUnreachableStoreLeavesTheMainConnectionAlone) {
    // Sets the limit ConexaoFilial applies when reaching a branch.
    db::ConexaoFilial::definirLimiteAlcance(500);
    abrirNota(120);
    dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set IP = '127.0.0.1/1' where LOJA = '002'"));
    garantia = std::make_unique<TForm_Pesq_GARANTIA>(dm.conexao(), nota.get());
    for (int i = 0; i < garantia->lojas().recordCount(); ++i)
        if (garantia->lojas().value(i, QStringLiteral("CODIGO")).toString() == QLatin1String("002")) garantia->GradeLojas()->irPara(i);
    msgs.shown.clear();
    garantia->Conectar();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Servidor Off Line! Verificar a conexão.")});
    // The failed connect leaves the main connection open and usable: invoice 120 can still be
    // read.
    EXPECT_TRUE(dm.conexao().isOpen());
    EXPECT_EQ(dm.conexao().queryRow(QStringLiteral("select count(*) as N from N_NOTAFISCAL where N_NUM = 120")).value("N").toInt(), 1);
    // The branch connection stays on the store it had (the local one, opened with the screen), which has no such
    // document.
    msgs.shown.clear();
    garantia->E_Doc()->setText(QStringLiteral("F2-0009"));
    // The search then runs on the local store, which lojas() emptied, so nothing is found.
    garantia->Buscar();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhum registro Localizado")});
}

}  // namespace
