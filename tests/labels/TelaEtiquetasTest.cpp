// The label screen on the demo store: collecting the list from the stock search, typed codes, transfers and
// incoming invoices; the list file; the settings gate; printing to a file and what happens when the port fails.
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "labels/LayoutsEtiqueta.h"
#include "labels/TForm_GeraCodigoEAN.h"
#include "orders/TForm_Cupom_Orc.h"
#include "print/ImpressoraTexto.h"
#include "print/PageReport.h"
#include "services/Grade.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace orvia;
using namespace orvia::labels;

namespace {

// Trimmed values of one field in row order, so padded values compare equal to plain strings.
QStringList coluna(const db::RecordSet& rs, const QString& campo) {
    QStringList v;
    for (int i = 0; i < rs.recordCount(); ++i) v.append(rs.value(i, campo).toString().trimmed());
    return v;
}

QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    // An absent or unreadable file reads as empty, which fails the byte comparisons that use it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are built in declaration order: the temporary store, the workstation from its database
// path, the scripted messages, then the data module. Each test gets a fresh set.
class TelaEtiquetas : public ::testing::Test {
protected:
    void SetUp() override {
        // The data module becomes the process-wide instance before the screen is built on its
        // connection. TearDown destroys the screen before clearing that instance.
        db::TDM::setInstance(&dm);
        tela = std::make_unique<TForm_GeraCodigoEAN>(dm.conexao());
        tela->show();
    }
    void TearDown() override {
        tela.reset();
        db::TDM::setInstance(nullptr);
    }
    // Types into a field and presses Enter, as the user does.
    static void digitar(QLineEdit* campo, const QString& texto) {
        // Focus and clear make the typed text replace what the field held; the Enter is what
        // starts the field's action.
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    void pesquisar(const QString& criterio, const QString& texto) {
        // The criterion is set first so that the Enter in the search field runs that criterion.
        tela->Criterio()->setCurrentText(criterio);
        digitar(tela->E_Pesquisa(), texto);
    }
    void clicar(const QString& nome) {
        auto* b = tela->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Points the current settings row at a file through the panel's "Digite a porta".
    void portaArquivo(const QString& caminho) {
        // The path is queued as the answer to the prompt that "Digite a porta" opens.
        // textActivated is emitted by hand because setCurrentText alone does not emit it.
        msgs.inputs.push_back(caminho);
        tela->Porta()->setCurrentText(QStringLiteral("Digite a porta"));
        emit tela->Porta()->textActivated(QStringLiteral("Digite a porta"));
    }
    void escolherModelo(const QString& modelo) {
        // Emitted by hand for the same reason as in portaArquivo.
        tela->Modelo()->setCurrentText(modelo);
        emit tela->Modelo()->textActivated(modelo);
    }

    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    std::unique_ptr<TForm_GeraCodigoEAN> tela;
};

}  // namespace

TEST_F(TelaEtiquetas, AoAbrirPrimeiraAbaComModeloDoIni) {
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Gerador de código de Barras EAN para Produtos "));
    EXPECT_EQ(tela->Abas()->currentIndex(), 0);
    EXPECT_EQ(tela->Abas()->tabText(0), QStringLiteral("Seleciona Produtos "));
    EXPECT_TRUE(tela->GradeTransf()->isHidden());
    EXPECT_TRUE(tela->PainelParametros()->isHidden());
    EXPECT_EQ(tela->DataTransfI()->date(), QDate::currentDate());
    // The model key is written with its default, and that model's row is the current one.
    IniFile ini(settings::filePath(settings::kModeloEtq));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString(QStringLiteral("ETIQUETA"), QStringLiteral("MODELO_ETQ")), QStringLiteral("etqPpla"));
    EXPECT_EQ(tela->configAtual().linguagem, print::LinguagemEtiqueta::Ppla);
    EXPECT_EQ(tela->portaAtual(), QStringLiteral("/tmp/orvia-etiquetas-ppla.prn"));
}

TEST_F(TelaEtiquetas, PesquisaDeEstoquePorCriterio) {
    struct Caso {
        const char* criterio;
        const char* texto;
        QStringList codigos;
    } casos[] = {
        {"Descrição", "parafuso 1/2\"", {"789100031550"}},
        {"Codigo", "7898954000022", {"7898954000022"}},
        {"Codigo EAN", "7891000315507", {"789100031550"}},
        {"Fabrica", "LN-G", {"LUVA-NIT-G"}},
        {"Grupo", "EP", {"LUVA-NIT-G"}},
        {"Aplicação", "oficina", {"7891000100103", "LUVA-NIT-G"}},
        {"Cor", "AZUL", {"LUVA-NIT-G"}},
        {"CFOP", "5405", {"LUVA-NIT-G"}},
        {"Masculino", "M", {"LUVA-NIT-G"}},
        {"Ambos", "Amb", {"7891000100103", "789100031550", "7898954000015"}},
        {"Medidas", "6-22MM", {"7891000100103"}},
        {"NCM", "82041100", {"7891000100103"}},
        // "Fornecedor" has no search of its own: it runs the one before again.
        {"Fornecedor", "qualquer", {"7891000100103"}},
    };
    // Each case clears the shown messages, so any message fails it. Matching ignores case:
    // lower-case "parafuso" and "oficina" find upper-case stock text.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio);
        msgs.shown.clear();
        pesquisar(QString::fromUtf8(c.criterio), QString::fromUtf8(c.texto));
        EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.last().toStdString();
        EXPECT_EQ(coluna(tela->pesquisa(), QStringLiteral("CODBARRAS")), c.codigos);
    }
    pesquisar(QStringLiteral("Descrição"), QStringLiteral("XYZNADA"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro encontrado !!! "));
    // Text of spaces only counts as none and asks for a description instead of searching.
    pesquisar(QStringLiteral("Descrição"), QStringLiteral("   "));
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com a Descrição da Pesquisa"));
    // The search's price is cut to whole cents.
    pesquisar(QStringLiteral("Codigo"), QStringLiteral("7891000100103"));
    EXPECT_EQ(tela->pesquisa().value(0, QStringLiteral("PRECO")).toDecimal(2), Decimal(15990, 2));
}

TEST_F(TelaEtiquetas, EnviarDaPesquisaGuardaNoArquivo) {
    pesquisar(QStringLiteral("Aplicação"), QStringLiteral("OFICINA"));
    ASSERT_EQ(tela->pesquisa().recordCount(), 2);
    clicar(QStringLiteral("SpEnviarTodos"));
    EXPECT_EQ(tela->Quantidade()->text(), QStringLiteral("2"));
    // "Enviar  selecionado" repeats the description on the second line.
    tela->GradePesquisa()->irPara(1);
    clicar(QStringLiteral("SpEnviarSelecionado"));
    const db::RecordSet& l = tela->lista().dados();
    ASSERT_EQ(l.recordCount(), 3);
    EXPECT_EQ(l.value(2, QStringLiteral("DESCRICAO2")).toString(), l.value(2, QStringLiteral("DESCRICAO")).toString());
    // The second line starts at character 50, which the first line also ends with.
    EXPECT_EQ(l.value(0, QStringLiteral("DESCRICAO2")).toString(), QStringLiteral("1"));
    // "Codigo Fabrica" puts the factory reference in the code; a double click asks how many.
    tela->CodigoFabrica()->setChecked(true);
    msgs.inputs.push_back(QStringLiteral("2"));
    tela->GradePesquisa()->irPara(0);
    // EscolherPesquisa stands for the double click. It asks "Quantidade de Etiquetas" and takes
    // the next queued answer, here two labels of the current row.
    tela->EscolherPesquisa();
    EXPECT_EQ(msgs.titles.last(), QStringLiteral("Quantidade de Etiquetas"));
    // The first three records were sent before the box was ticked and keep their store codes; the
    // two new ones carry JCC-622.
    EXPECT_EQ(coluna(l, QStringLiteral("CodBarras")).mid(3), (QStringList{"JCC-622", "JCC-622"}));
    // A non-integer answer is refused with that message and nothing is added, leaving five
    // records.
    msgs.inputs.push_back(QStringLiteral("2,5"));
    tela->EscolherPesquisa();
    EXPECT_EQ(msgs.last(), QStringLiteral("'2,5' não é um valor inteiro válido."));
    EXPECT_EQ(l.recordCount(), 5);

    // The list is kept between uses of the screen.
    const QString arquivo = tela->lista().arquivo();
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("EAN14.xlm")));
    // A new screen reopens the same EAN14.xlm and restores the five records and the count label.
    tela = std::make_unique<TForm_GeraCodigoEAN>(dm.conexao());
    EXPECT_EQ(tela->lista().quantidade(), 5);
    EXPECT_EQ(tela->Quantidade()->text(), QStringLiteral("5"));

    // Deleting asks first; clearing empties the file.
    tela->GradeLista()->irPara(0);
    // Each confirmation takes the next queued answer: yes deletes the current row, no keeps the
    // list, and yes clears it.
    msgs.answers.push_back(true);
    tela->Excluir();
    EXPECT_EQ(msgs.titles.last(), QStringLiteral("Cuidado !!!"));
    EXPECT_EQ(tela->lista().quantidade(), 4);
    msgs.answers.push_back(false);
    tela->LimparHistorico();
    EXPECT_EQ(tela->lista().quantidade(), 4);
    msgs.answers.push_back(true);
    tela->LimparHistorico();
    EXPECT_EQ(msgs.last(), QStringLiteral("Deseja limpar histórico de Produtos selecionados?"));
    // A separate list reading the file shows that the clear reached the disk.
    ListaEtiquetas relida;
    relida.abrir(arquivo);
    EXPECT_EQ(relida.quantidade(), 0);
}

TEST_F(TelaEtiquetas, ArquivoDanificadoVoltaVazio) {
    const QString arquivo = tela->lista().arquivo();
    // The screen is destroyed before the file is overwritten, so it cannot write its own list back
    // over the damage.
    tela.reset();
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma lista de etiquetas \x01\x02");
    }
    // Unreadable content loads as an empty list, and the next send rewrites the file in a readable
    // form.
    tela = std::make_unique<TForm_GeraCodigoEAN>(dm.conexao());
    EXPECT_EQ(tela->lista().quantidade(), 0);
    // The fields are set directly, without Enter, so no stock lookup runs before sending.
    tela->E_Codigo()->setText(QStringLiteral("123"));
    tela->E_Quant()->setText(QStringLiteral("1"));
    tela->EnviarDigitados();
    ListaEtiquetas relida;
    relida.abrir(arquivo);
    EXPECT_EQ(relida.quantidade(), 1);
}

TEST_F(TelaEtiquetas, EnviarDigitadosTresVezes) {
    // Enter on the code field looks the product up. Empty and unknown codes each give their
    // message; a known one fills description and price, the price with a comma decimal.
    digitar(tela->E_Codigo(), QString());
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o codigo do Produto"));
    digitar(tela->E_Codigo(), QStringLiteral("NAOEXISTE"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro encontrado com nome de: NAOEXISTE"));
    digitar(tela->E_Codigo(), QStringLiteral("7891000100103"));
    EXPECT_EQ(tela->E_Descricao()->text(), QStringLiteral("JOGO DE CHAVES COMBINADAS 6 A 22MM CROMO VANADIO 1"));
    EXPECT_EQ(tela->E_Preco()->text(), QStringLiteral("159,90"));
    // Only digits go into the quantity; Enter sends.
    QTest::keyClicks(tela->E_Quant(), QStringLiteral("x3"));
    EXPECT_EQ(tela->E_Quant()->text(), QStringLiteral("3"));
    // A longer typed description: the second line starts again at character 50.
    tela->E_Descricao()->setText(QStringLiteral("12345678901234567890123456789012345678901234567890ABCDEFGHIJ"));
    QTest::keyClick(tela->E_Quant(), Qt::Key_Return);
    const db::RecordSet& l = tela->lista().dados();
    ASSERT_EQ(l.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.value(i, QStringLiteral("CodBarras")).toString(), QStringLiteral("7891000100103"));
        EXPECT_EQ(l.value(i, QStringLiteral("DESCRICAO")).toString().size(), 50);
        // A 60-character typed description is stored as its first 50 characters, plus
        // "0ABCDEFGHIJ" from index 49.
        EXPECT_EQ(l.value(i, QStringLiteral("DESCRICAO2")).toString(), QStringLiteral("0ABCDEFGHIJ"));
        EXPECT_EQ(l.value(i, QStringLiteral("PRECO")).toDecimal(2), Decimal(15990, 2));
    }
    tela->E_Quant()->clear();
    tela->EnviarDigitados();
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com a quantidade de etiquetas   !."));
    // With both quantity and code empty the code message wins, so the code is checked first.
    tela->E_Codigo()->clear();
    tela->EnviarDigitados();
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o codigo de Barras EAN13  !."));
}

TEST_F(TelaEtiquetas, TransferenciasComAspasNoPedido) {
    // The transfer search shows its grid and, with the default dates, lists both rows of order
    // T0000501.
    clicar(QStringLiteral("SpPesquisaTransf"));
    EXPECT_FALSE(tela->GradeTransf()->isHidden());
    EXPECT_EQ(coluna(tela->transferencias(), QStringLiteral("PEDIDO")), (QStringList{"T0000501", "T0000501"}));
    // A quote mark in the order is only text: no row, no server error.
    msgs.shown.clear();
    // The whole text, quote marks included, is searched as one order number: a single "not found"
    // message and an empty result.
    digitar(tela->E_Pedido(), QStringLiteral("T0000501' OR '1'='1"));
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Nenhum registro encontrado!!")});
    EXPECT_TRUE(tela->transferencias().isEmpty());
    digitar(tela->E_Pedido(), QStringLiteral("T0000501"));
    ASSERT_EQ(tela->transferencias().recordCount(), 2);
    // "Enviar Todos" takes the transfer rows while their grid is shown.
    clicar(QStringLiteral("SpEnviarTodos"));
    // With the list empty beforehand, each of the two transfer rows becomes one record.
    EXPECT_EQ(coluna(tela->lista().dados(), QStringLiteral("CodBarras")),
              (QStringList{"789100031550", "7898954000053"}));
    // A double click offers the transferred quantity and labels the stock row.
    tela->GradeTransf()->irPara(0);
    // A cancelled quantity prompt adds nothing. An answer of 3 adds three records, taking the list
    // from 2 to 5.
    msgs.inputs.push_back(std::nullopt);
    tela->EscolherTransferencia();
    EXPECT_EQ(tela->lista().quantidade(), 2);
    msgs.inputs.push_back(QStringLiteral("3"));
    tela->EscolherTransferencia();
    EXPECT_EQ(tela->lista().quantidade(), 5);
    // A new stock search hides the transfers again.
    pesquisar(QStringLiteral("Codigo"), QStringLiteral("7898954000015"));
    EXPECT_TRUE(tela->GradeTransf()->isHidden());
}

TEST_F(TelaEtiquetas, NotaDeEntrada) {
    // The invoice search finds only invoice 4410, and its three items load with it.
    clicar(QStringLiteral("SpPesquisaNotas"));
    ASSERT_EQ(coluna(tela->notas(), QStringLiteral("N_NUM")), QStringList{QStringLiteral("4410")});
    ASSERT_EQ(tela->itensNota().recordCount(), 3);
    tela->CodigoEan()->setChecked(true);
    tela->GradeItensNota()->irPara(0);
    msgs.inputs.push_back(QStringLiteral("2"));
    tela->EscolherItemNota();
    // From an invoice item "Codigo EAN" takes the store code.
    EXPECT_EQ(coluna(tela->lista().dados(), QStringLiteral("CodBarras")), (QStringList{"789100031550", "789100031550"}));
    tela->GradeItensNota()->irPara(2);
    // The third item has no stock link, so the message is shown instead of adding records.
    tela->EscolherItemNota();
    EXPECT_EQ(msgs.last(), QStringLiteral("Codigo ainda não foi vinculado com estoque!"));
    // A date range in 2001 finds no invoices and says so.
    tela->DataNotaI()->setDate(QDate(2001, 1, 1));
    tela->DataNotaF()->setDate(QDate(2001, 1, 2));
    clicar(QStringLiteral("SpPesquisaNotas"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro Localizado"));
}

TEST_F(TelaEtiquetas, CodigoDeAcessoDaConfiguracao) {
    // Without a code in the settings nobody gets in, not even with an empty answer.
    msgs.inputs.push_back(QString());
    // Each attempt prompts with hidden input under the title "Configura Etiqueta". With no code
    // stored, even an empty answer is refused.
    tela->AbrirConfiguracao();
    EXPECT_EQ(msgs.last(), QStringLiteral("Senha incorreta!"));
    EXPECT_TRUE(tela->PainelParametros()->isHidden());
    // The code is stored under kSenhaEtiqueta; an answer one digit off is still refused.
    ASSERT_TRUE(settings::write(kSenhaEtiqueta, QStringLiteral("482")));
    msgs.inputs.push_back(QStringLiteral("481"));
    tela->AbrirConfiguracao();
    EXPECT_EQ(msgs.last(), QStringLiteral("Senha incorreta!"));
    EXPECT_TRUE(tela->PainelParametros()->isHidden());
    // The answer is trimmed, so " 482 " opens the panel on the fourth tab, index 3.
    msgs.inputs.push_back(QStringLiteral(" 482 "));
    tela->AbrirConfiguracao();
    EXPECT_FALSE(tela->PainelParametros()->isHidden());
    EXPECT_EQ(tela->Abas()->currentIndex(), 3);
    EXPECT_EQ(msgs.titles.at(0), QStringLiteral("Configura Etiqueta"));
    EXPECT_EQ(msgs.shown.at(0), QStringLiteral("Entre com a senha!"));
    // All three prompts hid the typed text.
    EXPECT_EQ(msgs.hiddenInputs, (QList<bool>{true, true, true}));
}

TEST_F(TelaEtiquetas, GondolaZplParaArquivoEPortaQueFalha) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("zpl.prn"));
    // Choosing the model writes it to the settings at once.
    escolherModelo(QStringLiteral("etqZPLII"));
    EXPECT_EQ(settings::read(settings::kModeloEtq), QStringLiteral("etqZPLII"));
    portaArquivo(arquivo);
    // The typed port is saved in the CODIGO_IEAN row of the chosen model.
    EXPECT_EQ(dm.conexao().queryRow(QStringLiteral("select LOCAL_IMP_REDE from CODIGO_IEAN where MODELO_IMP = 'etqZPLII'"))
                  .value(QStringLiteral("LOCAL_IMP_REDE")).toString(),
              arquivo);
    pesquisar(QStringLiteral("Descrição"), QStringLiteral("PARAFUSO 1/2"));
    clicar(QStringLiteral("SpEnviarTodos"));
    // Two copies appear as ^PQ2. The file must hold exactly what montarTrabalho builds from the
    // list and the current settings.
    tela->E_Copias()->setText(QStringLiteral("2"));
    clicar(QStringLiteral("Etiqueta Gondola"));
    // Any message after the first shown one fails the print.
    EXPECT_TRUE(msgs.shown.mid(1).isEmpty()) << msgs.last().toStdString();
    const QByteArray job = lerArquivo(arquivo);
    EXPECT_EQ(job, montarTrabalho(tela->lista().registros(), ModeloEtiqueta::Gondola, tela->configAtual()));
    // The description's ^ and ~ are hex-escaped under ^FH.
    EXPECT_TRUE(job.contains("^FH^FDPARAFUSO 1/2\" _5ETIPO_7EA^FS")) << job.toStdString();
    EXPECT_TRUE(job.contains("^PQ2"));

    // A destination that cannot be written: its reason, and nothing half written anywhere.
    {
        QFile arquivoComum(dir.filePath(QStringLiteral("comum.txt")));
        ASSERT_TRUE(arquivoComum.open(QIODevice::WriteOnly));
    }
    // A path under a regular file cannot be created, so the job cannot be written there.
    const QString ruim = dir.filePath(QStringLiteral("comum.txt/zpl.prn"));
    portaArquivo(ruim);
    msgs.shown.clear();
    pesquisar(QStringLiteral("Aplicação"), QStringLiteral("OFICINA"));
    clicar(QStringLiteral("SpEnviarTodos"));
    clicar(QStringLiteral("Etiqueta 2 colunas"));
    // Exactly one message, naming the path, and no file left at that path.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.last().contains(ruim)) << msgs.last().toStdString();
    EXPECT_FALSE(QFile::exists(ruim));
    // A missing queue says so too.
    portaArquivo(QStringLiteral("FILA_QUE_NAO_EXISTE_R20"));
    clicar(QStringLiteral("Etiqueta 2 colunas"));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("FILA_QUE_NAO_EXISTE_R20"))) << msgs.last().toStdString();
    // The next run to a good file prints the whole list.
    portaArquivo(arquivo);
    // The Aplicação search added two records to the one already listed, so three records fill two
    // two-column labels.
    clicar(QStringLiteral("Etiqueta 2 colunas"));
    const QByteArray segundo = lerArquivo(arquivo);
    EXPECT_EQ(segundo.count("^XA"), 2);  // three records: two labels
    // "Etiqueta 3 Colunas" sends nothing.
    QFile::remove(arquivo);
    clicar(QStringLiteral("Etiqueta 3 Colunas"));
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(TelaEtiquetas, MatricialFolhaEPaginas) {
    std::vector<print::DocumentoTexto> documentos;
    std::vector<print::ChamadaDispositivo> chamadas;
    // The text sink receives each text document and its device call in place of real output, and
    // reports success. The report sink records the report name and its row count.
    print::setSaidaTextoSink([&](const print::DocumentoTexto& d, const print::ChamadaDispositivo& c, QString*) {
        documentos.push_back(d);
        chamadas.push_back(c);
        return true;
    });
    QStringList relatorios;
    int linhasRelatorio = 0;
    print::setReportSink([&](const QString& nome, const db::RecordSet& rs, const QMap<QString, QString>&) {
        relatorios << nome;
        linhasRelatorio = rs.recordCount();
    });
    // With an empty list the EAN14 report is not run.
    tela->Ean14();
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro foi encontrado"));
    for (const auto& [criterio, texto] : {std::pair{"Aplicação", "OFICINA"}, std::pair{"Descrição", "PARAFUSO 1/2"},
                                          std::pair{"Codigo", "7898954000015"}}) {
        pesquisar(QString::fromUtf8(criterio), QString::fromUtf8(texto));
        // The three searches send 2, 1 and 1 records, four labels in all.
        clicar(QStringLiteral("SpEnviarTodos"));
    }
    tela->Colunas(3)->setChecked(true);
    // Three across, the first run goes to the printer. Four labels make two pages, with columns
    // starting at 0, 40 and 80.
    tela->GerarTexto();
    ASSERT_EQ(documentos.size(), 1u);
    EXPECT_EQ(chamadas[0].dispositivo, print::Dispositivo::Impressora);
    const auto paginas = documentos[0].paginas();
    ASSERT_EQ(paginas.size(), 2);  // four labels in rows of three
    EXPECT_TRUE(paginas[0][0].startsWith(QStringLiteral("Cod 7891000100103")));
    EXPECT_EQ(paginas[0][0].indexOf(QStringLiteral("Cod "), 1), 40);
    EXPECT_EQ(paginas[0][0].indexOf(QStringLiteral("Cod "), 41), 80);
    // The fourth record, alone on page 2, shows its description on the second line.
    EXPECT_EQ(paginas[1][1].trimmed(), QStringLiteral("PASTILHA FREIO DIANTEIRA"));

    // Ticking JatoTinta sends the same list to the preview as a loose-sheet document with styled
    // text.
    tela->JatoTinta()->setChecked(true);
    tela->GerarTexto();
    ASSERT_EQ(documentos.size(), 2u);
    EXPECT_EQ(chamadas[1].dispositivo, print::Dispositivo::Previa);
    EXPECT_EQ(chamadas[1].titulo, QStringLiteral("Etiquetas em Folha Solta"));
    EXPECT_EQ(documentos[1].estilo(1, 5, 3), print::EstiloTexto::Negrito);

    // Now that the list has records, Ean14 runs Rp_ET_Ean13 on all four.
    tela->Ean14();
    EXPECT_EQ(relatorios, QStringList{QStringLiteral("Rp_ET_Ean13")});
    EXPECT_EQ(linhasRelatorio, 4);
    // Clearing both sinks restores normal output for later tests.
    print::setSaidaTextoSink({});
    print::setReportSink({});
}

TEST_F(TelaEtiquetas, GerarCodigoDeBarrasDoDav) {
    // The order form is opened as the labels' requester and loads order P0000012.
    orders::TForm_Cupom_Orc dav(orders::Solicitante::Etiquetas);
    dav.E_NOrc()->setText(QStringLiteral("P0000012"));
    ASSERT_TRUE(dav.Carregar());
    const db::RecordSet& itens = orders::TForm_Cupom_Orc::davCarregado();
    ASSERT_GT(itens.recordCount(), 0);
    int esperadas = 0;
    // Each item's quantity is truncated to an integer, and their sum is the number of labels
    // expected.
    for (int i = 0; i < itens.recordCount(); ++i)
        esperadas += static_cast<int>(itens.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4).toDouble());
    // The command fills the list of the label screen that is open.
    dav.Etiquetas();
    EXPECT_EQ(tela->lista().quantidade(), esperadas);
    EXPECT_EQ(tela->lista().dados().value(0, QStringLiteral("CodBarras")).toString(),
              itens.value(0, QStringLiteral("CODBARRAS")).toString().trimmed());
    // Without the label screen the command says the module is not there.
    tela.reset();
    dav.Etiquetas();
    EXPECT_EQ(msgs.last(), QStringLiteral("Módulo Etiqueta não disponivel!!"));
}
