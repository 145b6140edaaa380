// The counter's "Importar" menu: an order sheet read into the work list from .xlsx, .ods and .csv, and the work list
// written as the three sheets, each read back.
#include "core/Paths.h"
#include "counter/ListaDav.h"
#include "counter/PlanilhasBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "sheets/Leitura.h"
#include "ui/AbrirArquivo.h"
#include "BalcaoFixture.h"
#include "FonteTestes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QTest>

using namespace orvia;
using namespace orvia::counter;

namespace {

const QString kFiltro = QStringLiteral("7898954000053");  // FILTRO OLEO MOTOR, PC, 23.73, stock 55
const QString kVela = QStringLiteral("7898954000091");    // maker's reference VI-6E, PC, 25.16, stock 120
const QString kGraxa = QStringLiteral("7898954000152");   // sold by the kilo, 36.75, stock 37.25
const QString kFiltroAr = QStringLiteral("7898954000060");

// Reads from the source tree, so the same sheets serve every format test.
QString fixture(const QString& nome) { return QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/sheets/fixtures/") + nome; }

class PlanilhasBalcaoTest : public test::BalcaoFixture {
protected:
    // Both hooks are replaced. The chooser returns whatever escolhida holds, and the opener
    // records each path and answers with abre, without launching anything.
    void SetUp() override {
        BalcaoFixture::SetUp();
        instalarPlanilhasBalcao();
        definirEscolhaPlanilha([this](QWidget*) { return escolhida; });
        ui::definirAbridorArquivo([this](const QString& arquivo) {
            abertos << arquivo;
            return abre;
        });
    }
    // The hooks capture this, so they are reset before the fixture goes away. The working folder
    // is restored because one test points it at a file.
    void TearDown() override {
        definirEscolhaPlanilha({});
        ui::definirAbridorArquivo({});
        paths::setWorkingFolder(work.path());
        BalcaoFixture::TearDown();
    }
    // Opens the menu "Importar" and runs the command with Enter.
    void comando(const QString& nome) {
        // Menus and commands are matched by exact text. If two commands share a name, the last one
        // wins.
        auto* barra = tela->findChild<QMenuBar*>();
        ASSERT_TRUE(barra);
        QMenu* menu = nullptr;
        for (QAction* a : barra->actions())
            if (a->text() == QLatin1String("Importar")) menu = a->menu();
        ASSERT_TRUE(menu);
        QAction* alvo = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == nome) alvo = a;
        ASSERT_TRUE(alvo);
        // Opens the menu and waits for it to show, since the key press only reaches a visible
        // menu. Waiting for it to close confirms that the command ran.
        barra->setActiveAction(menu->menuAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        // The command is highlighted, and Enter runs it.
        menu->setActiveAction(alvo);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
    // Keyed by barcode, with quantities at three decimals trimmed, so 2.500 compares as "2.5".
    QMap<QString, QString> quantidades() {
        QMap<QString, QString> r;
        for (int i = 0; i < lista().recordCount(); ++i)
            r.insert(lista().value(i, campo::CodBarras).toString(),
                     lista().value(i, campo::QUANTIDADE).toDecimal(3).trimmed().toString());
        return r;
    }
    QStringList arquivosDaPasta() {
        return QDir(work.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    }

    // An empty path stands for a chooser that was cancelled, which gives "Localize a Planilha de
    // Pedido!".
    QString escolhida;
    QStringList abertos;
    // When false, the opener reports failure and the export has to say where the file was written.
    bool abre = true;
};

class ImportaFormatos : public PlanilhasBalcaoTest, public ::testing::WithParamInterface<const char*> {};

// The list starts with 2 spark plugs, entered by their maker's reference. The sheet then adds one
// more plug, bringing the line to 3, because its row has no quantity.
TEST_P(ImportaFormatos, AddsTheSheetRowsAndListsThoseLeftOutInOneBox) {
    ORVIA_REQUIRE_SERVER();
    abrir();
    entrar(QStringLiteral("VI-6E"), QStringLiteral("2"));
    ASSERT_EQ(lista().recordCount(), 1);
    msgs.shown.clear();

    escolhida = fixture(QString::fromLatin1(GetParam()));
    comando(QStringLiteral("Excel/Pedido"));

    // Row 5's code typed as a number and row 8's repeat make one line of 3 + 2; row 6 (no quantity) adds 1 to the
    // line already on the list; 2.5 KG enters; row 3001 is past the last row read.
    const QMap<QString, QString> esperado{{kVela, QStringLiteral("3")},
                                          {kFiltro, QStringLiteral("5")},
                                          {kGraxa, QStringLiteral("2.5")},
                                          {kFiltroAr, QStringLiteral("2990")}};
    EXPECT_EQ(quantidades(), esperado);
    ASSERT_EQ(msgs.shown.size(), 1) << mostrados().toStdString();
    const QString caixa = msgs.shown.first();
    // The rows left out are all reported in the single box, each with its sheet row and code,
    // along with the range past the last row read.
    EXPECT_TRUE(caixa.contains(QStringLiteral("Linha 7 (999999999): Produto não encontrado !"))) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("Linha 9 (7898954000039): Este Produto não pode ser vendido menor que um!")))
        << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("Linhas 3001 a 3001: não lidas"))) << caixa.toStdString();
    // The line totals were priced again: 5 x 23.73.
    for (int i = 0; i < lista().recordCount(); ++i)
        if (lista().value(i, campo::CodBarras).toString() == kFiltro)
            EXPECT_EQ(lista().value(i, campo::Soma).toDecimal(2), Decimal(11865, 2));
}

// The same expectations have to hold for all three formats.
INSTANTIATE_TEST_SUITE_P(Formatos, ImportaFormatos, ::testing::Values("pedido.xlsx", "pedido.ods", "pedido.csv"));

TEST_F(PlanilhasBalcaoTest, SheetsThatAddNothingLeaveTheListAsItWas) {
    ORVIA_REQUIRE_SERVER();
    abrir();
    entrar(kFiltro, QStringLiteral("2"));
    QTemporaryDir dir;
    // Begins with a zip signature but is not a sheet, so it has to fail at reading rather than at
    // format detection.
    QFile quebrado(dir.filePath(QStringLiteral("quebrado.xlsx")));
    ASSERT_TRUE(quebrado.open(QIODevice::WriteOnly));
    quebrado.write("PK\x03\x04 nao e uma planilha");
    quebrado.close();
    QFile cabecalho(dir.filePath(QStringLiteral("so-titulos.csv")));
    ASSERT_TRUE(cabecalho.open(QIODevice::WriteOnly));
    // This file has only the headings, so A5 is empty and no item is read.
    cabecalho.write("PEDIDO\n\nCODIGO;DESCRICAO;MARCA;QUANTIDADE\n");
    cabecalho.close();
    const QString kFora = QStringLiteral("Linhas da planilha que ficaram fora da lista:\n");

    const struct {
        QString arquivo;
        QString mensagem;
    } casos[] = {
        {QString(), QStringLiteral("Localize a Planilha de Pedido!")},
        // A5 empty: the code in row 6 is not read, and the box says so.
        {fixture(QStringLiteral("vazio.xlsx")), kFora + QStringLiteral("Linhas 6 a 6: não lidas, a linha 5 não tem código")},
        {fixture(QStringLiteral("vazio.ods")), kFora + QStringLiteral("Linhas 6 a 6: não lidas, a linha 5 não tem código")},
        {fixture(QStringLiteral("vazio.csv")), kFora + QStringLiteral("Linhas 6 a 6: não lidas, a linha 5 não tem código")},
        {cabecalho.fileName(), QStringLiteral("Nenhum item na planilha: a célula A5 está vazia.")},
        {quebrado.fileName(), QStringLiteral("Não foi possível ler a planilha ")},
        {dir.filePath(QStringLiteral("sumiu.csv")), QStringLiteral("Não foi possível ler a planilha ")},
    };
    for (const auto& c : casos) {
        msgs.shown.clear();
        escolhida = c.arquivo;
        comando(QStringLiteral("Excel/Pedido"));
        ASSERT_EQ(msgs.shown.size(), 1) << c.arquivo.toStdString() << ": " << mostrados().toStdString();
        EXPECT_TRUE(msgs.shown.first().startsWith(c.mensagem)) << msgs.shown.first().toStdString();
        // After every case the list still holds only the 2 filters it started with.
        EXPECT_EQ(quantidades(), (QMap<QString, QString>{{kFiltro, QStringLiteral("2")}})) << c.arquivo.toStdString();
    }
}

// Each export read back: its headings in row 3 and the list from row 5, in the command's order.
TEST_F(PlanilhasBalcaoTest, ExportsWriteANewSheetAndOpenIt) {
    ORVIA_REQUIRE_SERVER();
    abrir();
    entrar(kFiltro, QStringLiteral("2"));
    entrar(QStringLiteral("VI-6E"), QStringLiteral("3"));
    entrar(kGraxa, QStringLiteral("1,5"));
    entrar(kFiltroAr, QStringLiteral("1"));
    ASSERT_EQ(lista().recordCount(), 4);
    // A product no longer in the register is left out of every export.
    lista().setValue(3, campo::CodBarras, QStringLiteral("0000000000000"));

    const struct {
        QString comando;
        QStringList titulos;
        QList<QStringList> linhas;
    } casos[] = {
        {QStringLiteral("Pedido/Excel"),
         {"Localizacao2", "Localizacao1", "DESCRIÇÃO", "CODIGO FABRICA", "QUANTIDADE", "ESTOQUE", "PRECO", "SUBTOTAL",
          "CODIGO PRODUTO", "OBS:"},
         {{"DEPOSITO RUA 3 PRAT 1", "B-01-01", "FILTRO OLEO MOTOR", "FO-220", "2", "55", "23.73", "47.46", kFiltro, ""},
          {"DEPOSITO RUA 4 PRAT 1", "C-01-01", "VELA IGNICAO RESISTIVA", "VI-6E", "3", "120", "25.16", "75.48", kVela, ""},
          {"TAMBOR 20KG AREA EXTERNA", "D-02-02", "GRAXA ROLAMENTO A GRANEL", "GX-MP2-GR", "1.5", "37.25", "36.75",
           "55.12", kGraxa, ""}}},
        {QStringLiteral("Pedido Excel Inventario"),
         {"CODIGO PRODUTO", "CODIGO DE FABRICA", "DESCRIÇÃO", "ESTOQUE", "LOCALIZACÃO1", "LOCALIZACÃO2", "QUANTIDADE", "OBS:"},
         {{kFiltro, "FO-220", "FILTRO OLEO MOTOR", "55", "B-01-01", "DEPOSITO RUA 3 PRAT 1", "2", ""},
          {kVela, "VI-6E", "VELA IGNICAO RESISTIVA", "120", "C-01-01", "DEPOSITO RUA 4 PRAT 1", "3", ""},
          {kGraxa, "GX-MP2-GR", "GRAXA ROLAMENTO A GRANEL", "37.25", "D-02-02", "TAMBOR 20KG AREA EXTERNA", "1.5", ""}}},
        {QStringLiteral("Lista Geral"),
         {"Codigo Produto", "Codigo de Fabrica", "Descrição", "Estoque", "Localização1", "Localização2", "Quantidade", "OBS1"},
         {{kFiltro, "FO-220", "FILTRO OLEO MOTOR", "55", "B-01-01", "DEPOSITO RUA 3 PRAT 1", "2", ""},
          {kGraxa, "GX-MP2-GR", "GRAXA ROLAMENTO A GRANEL", "37,25", "D-02-02", "TAMBOR 20KG AREA EXTERNA", "1,5", ""},
          {kVela, "VI-6E", "VELA IGNICAO RESISTIVA", "120", "C-01-01", "DEPOSITO RUA 4 PRAT 1", "3", ""}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando.toStdString());
        abertos.clear();
        msgs.shown.clear();
        // A single yes answers the confirmation that each export asks for.
        msgs.answers = {true};
        comando(c.comando);
        ASSERT_EQ(abertos.size(), 1) << mostrados().toStdString();
        const QString arquivo = abertos.first();
        EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QFileInfo(work.path()).absoluteFilePath());
        // The file name starts with the command, with '/' turned into '-', for example
        // "Pedido-Excel".
        EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QString(c.comando).replace(QLatin1Char('/'), QLatin1Char('-'))));
        QString erro;
        const auto folha = sheets::lerPrimeiraFolha(arquivo, &erro);
        ASSERT_TRUE(folha) << erro.toStdString();
        for (int col = 0; col < c.titulos.size(); ++col) EXPECT_EQ(folha->texto(3, col + 1), c.titulos[col]);
        // Headings are on row 3 and items start on row 5, so the last row is 4 plus the count.
        ASSERT_EQ(folha->ultimaLinha(), 4 + c.linhas.size());
        for (int r = 0; r < c.linhas.size(); ++r)
            for (int col = 0; col < c.linhas[r].size(); ++col)
                EXPECT_EQ(folha->texto(5 + r, col + 1), c.linhas[r][col]) << "linha " << 5 + r << " coluna " << col + 1;
    }
    // Three commands, three files.
    EXPECT_EQ(arquivosDaPasta().size(), 3);
}

TEST_F(PlanilhasBalcaoTest, AnExportThatIsRefusedOrCannotBeWrittenLeavesNoFile) {
    ORVIA_REQUIRE_SERVER();
    abrir();
    // With an empty list the export stops at a message, before asking for confirmation.
    comando(QStringLiteral("Pedido/Excel"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum item existente na Lista!: "));

    entrar(kFiltro, QStringLiteral("2"));
    msgs.answers = {false};
    comando(QStringLiteral("Lista Geral"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o envio para excel?"));
    EXPECT_TRUE(arquivosDaPasta().isEmpty());

    // The working folder is a file: nothing can be written there.
    const QString bloqueio = work.filePath(QStringLiteral("bloqueio"));
    // Creates an empty file at the path that is then used as the working folder.
    QFile(bloqueio).open(QIODevice::WriteOnly);
    paths::setWorkingFolder(bloqueio);
    msgs.answers = {true};
    comando(QStringLiteral("Pedido Excel Inventario"));
    // The export fails before opening anything, and no .xlsx is left in the real folder.
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro ao gerar a planilha: "))) << mostrados().toStdString();
    EXPECT_TRUE(abertos.isEmpty());
    paths::setWorkingFolder(work.path());
    EXPECT_TRUE(arquivosDaPasta().isEmpty());

    // A sheet nothing opens stays, and a message names it.
    abre = false;
    msgs.answers = {true};
    comando(QStringLiteral("Pedido/Excel"));
    ASSERT_EQ(arquivosDaPasta().size(), 1);
    // The path in the message uses the platform's native separators.
    EXPECT_EQ(msgs.last(), QStringLiteral("Arquivo gravado em %1")
                               .arg(QDir::toNativeSeparators(QDir(work.path()).filePath(arquivosDaPasta().first()))));
}

}  // namespace

namespace {

// The README's demo step: every row of the demo sheet enters, nothing is left out.
TEST_F(PlanilhasBalcaoTest, TheDemoSheetEntersWhole) {
    ORVIA_REQUIRE_SERVER();
    abrir();
    escolhida = QStringLiteral(ORVIA_TEST_SOURCE_DIR "/demo/pedido-demo.ods");
    comando(QStringLiteral("Excel/Pedido"));
    // All six rows of the demo sheet enter without any message.
    EXPECT_EQ(lista().recordCount(), 6);
    EXPECT_TRUE(msgs.shown.isEmpty()) << mostrados().toStdString();
}

}  // namespace
