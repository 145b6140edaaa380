#include "print/DocumentoTexto.h"
#include "print/ImpressoraTexto.h"
#include "print/PreviaTexto.h"
#include "print/SaidaRaw.h"
#include "db/Connection.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvia;
using print::ChamadaDispositivo;
using print::ConfigPagina;
using print::Dispositivo;
using print::DocumentoTexto;
using print::ImpressoraTexto;

namespace {

const QString kFilaInexistente = QStringLiteral("ORVIA_FILA_QUE_NAO_EXISTE");

// Two short pages: an accented word, a blank line in between, a second page.
DocumentoTexto documentoCurto(ConfigPagina config = {}) {
    config.linhas = 5;
    config.colunas = 20;
    config.cpi = 12;
    config.lpi = 6;
    DocumentoTexto doc(config);
    doc.abrir();
    doc.texto(1, 1, QStringLiteral("Ação"));
    doc.texto(3, 4, QStringLiteral("X"));
    doc.novaPagina();
    doc.texto(1, 1, QStringLiteral("FIM"));
    doc.fechar();
    return doc;
}

QByteArray esc(const char* s, int n) { return QByteArray(s, n); }

// Captures every device call while alive; answers with `resposta` (and `erro` when refusing).
struct SinkGravador {
    QList<ChamadaDispositivo> chamadas;
    QList<QString> textos;  // the document each call received
    bool resposta = true;
    QString erro;
    SinkGravador() {
        print::setSaidaTextoSink([this](const DocumentoTexto& doc, const ChamadaDispositivo& c, QString* e) {
            chamadas << c;
            textos << doc.comoTexto();
            if (!resposta && e) *e = erro;
            return resposta;
        });
    }
    ~SinkGravador() { print::setSaidaTextoSink({}); }
};

QString pdftotextLayout(const QString& arquivo) {
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (programa.isEmpty()) {
        ADD_FAILURE() << "pdftotext missing: run scripts/install-deps.sh (poppler-utils)";
        return {};
    }
    QProcess p;
    p.start(programa, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                       QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The non-blank lines of each page, blanks inside collapsed (the PDF reader does not keep exact spacing).
QList<QStringList> linhasVisiveis(const QList<QStringList>& paginas) {
    QList<QStringList> r;
    for (const QStringList& p : paginas) {
        QStringList linhas;
        for (const QString& l : p)
            if (!l.trimmed().isEmpty()) linhas << l.simplified();
        r << linhas;
    }
    return r;
}

}  // namespace

TEST(FormatarMascara, AlinhaADireitaComVirgulaEPontoDeMilhar) {
    const struct {
        const char* mascara;
        double numero;
        const char* esperado;
    } casos[] = {
        {"##0.000", 2.5, "  2,500"},
        {"###,##0.00", 1234.5, "  1.234,50"},
        {"###,##0.00", -1234.5, " -1.234,50"},
        {"###,##0.00", 0.0, "      0,00"},
        {"###,##0.00", -0.001, "      0,00"},      // rounds to zero: no "-0,00"
        {"##0.000", 0.0005, "  0,001"},            // half rounds away from zero
        {"###,##0.00", 12345678.9, "12.345.678,90"},  // wider than the mask: every digit kept
        {"##0", 7.0, "  7"},
        {"000000", 42.0, "000042"},                  // zeros in the mask are digits always shown
        {"0.000", 0.25, "0,250"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(print::formatarMascara(QString::fromLatin1(c.mascara), c.numero), QString::fromUtf8(c.esperado))
            << c.mascara << " " << c.numero;
}

TEST(CodificarEscp, DocumentoDeDuasPaginasEmPc850ComCopias) {
    ConfigPagina config;
    config.copias = 2;
    const QByteArray bytes = print::codificarEscp(documentoCurto(config));

    const QByteArray inicio = esc("\x1B@", 2)                      // reset
                              + esc("\x1BM", 2)                     // 12 cpi
                              + esc("\x1B" "2", 2)                  // 6 lpi
                              + esc("\x1B" "C\x05", 3)              // 5 lines a page
                              + esc("\x1B(t\x03\x00\x01\x03\x00", 8)  // table 850 into slot 1
                              + esc("\x1Bt\x01", 3);                // slot 1 current
    // "Ação" in code page 850: ç = 0x87, ã = 0xC6. Blank lines inside a page are kept, those at its foot left to
    // the form feed.
    const QByteArray corpo = esc("A\x87\xC6o\r\n\r\n   X\r\n\f", 15) + esc("FIM\r\n\f", 6);
    EXPECT_EQ(bytes, inicio + corpo + corpo);

    config.copias = 1;
    config.semAcentos = true;
    const QByteArray semAcentos = print::codificarEscp(documentoCurto(config));
    EXPECT_EQ(semAcentos.mid(inicio.size()), esc("Acao\r\n\r\n   X\r\n\f", 15) + esc("FIM\r\n\f", 6));
}

TEST(CodificarEscp, PassoEEntrelinhaConformeAPagina) {
    const struct {
        int cpi, lpi, linhas;
        QByteArray comandos;  // what follows the reset
    } casos[] = {
        {10, 6, 66, esc("\x1BP\x1B" "2\x1B" "C\x42", 7)},
        {15, 8, 33, esc("\x1Bg\x1B" "0\x1B" "C\x21", 7)},
        {17, 6, 33, esc("\x1BP\x0F\x1B" "2\x1B" "C\x21", 8)},  // condensed pica
        // Other spacings in 1/216"; pages too long for a line count are given in whole inches (at most 22).
        {10, 4, 200, esc("\x1BP\x1B" "3\x36\x1B" "C\x00\x16", 9)},
    };
    for (const auto& c : casos) {
        ConfigPagina config;
        config.cpi = c.cpi;
        config.lpi = c.lpi;
        config.linhas = c.linhas;
        const QByteArray bytes = print::codificarEscp({{QStringLiteral("x")}}, config);
        EXPECT_EQ(bytes.mid(2, c.comandos.size()), c.comandos) << c.cpi << "/" << c.lpi << "/" << c.linhas;
    }
}

TEST(CodificarEscp, TextoNuncaSaiEmUtf8) {
    // Letters code page 850 lacks become "?", one per character even outside the 16-bit range; control characters
    // in user text cannot reach the printer as commands; a decomposed accent is composed first.
    EXPECT_EQ(print::paraPc850(QStringLiteral("é€ñº")), esc("\x82?\xA4\xA7", 4));
    EXPECT_EQ(print::paraPc850(QString::fromUtf8("a\tb\x1B" "c😀")), QByteArray("a b c?"));
    EXPECT_EQ(print::paraPc850(QString::fromUtf8("a\xCC\x83")), esc("\xC6", 1));
}

TEST(DocumentoTexto, EstiloDeCadaCelulaAoLadoDoCaractere) {
    ConfigPagina config;
    config.linhas = 3;
    config.colunas = 12;
    DocumentoTexto doc(config);
    doc.abrir();
    doc.texto(1, 1, QStringLiteral("AAAAAAAA"), print::EstiloTexto::Condensado);
    doc.texto(1, 3, QStringLiteral("BB"), print::EstiloTexto::Negrito);                       // over part of it
    doc.valor(2, 2, QStringLiteral("000000"), 42, print::EstiloTexto::NegritoExpandido, Qt::red);
    doc.texto(3, 11, QStringLiteral("XYZ"));                                                     // cut at the edge
    doc.fechar();

    EXPECT_EQ(doc.paginas().first(), (QStringList{"AABBAAAA", " 000042", "          XY"}));
    EXPECT_EQ(doc.mapaEstilos(1), (QStringList{"CCBBCCCC", ".EEEEEE", "..........NN"}));
    EXPECT_EQ(doc.cor(1, 2, 4), QColor(Qt::red));
    EXPECT_FALSE(doc.cor(1, 1, 1).isValid());
    EXPECT_FALSE(doc.linhaSoNormal(1, 1));
    EXPECT_TRUE(doc.linhaSoNormal(1, 3));

    // The covered item's rest is a run of its own, from its own column.
    const QList<print::TrechoTexto> trechos = doc.trechos(1, 1);
    ASSERT_EQ(trechos.size(), 3);
    EXPECT_EQ(trechos.at(0).coluna, 1);
    EXPECT_EQ(trechos.at(0).texto, QStringLiteral("AA"));
    EXPECT_EQ(trechos.at(1).coluna, 3);
    EXPECT_EQ(trechos.at(1).estilo, print::EstiloTexto::Negrito);
    EXPECT_EQ(trechos.at(2).coluna, 5);
    EXPECT_EQ(trechos.at(2).estilo, print::EstiloTexto::Condensado);
}

TEST(DocumentoTexto, AbortarDescartaSemEventosEGuardaNaoDeixaDocumentoAberto) {
    const int antes = DocumentoTexto::abertosNoPrograma();
    DocumentoTexto doc;
    int rodapes = 0;
    doc.antesNovaPagina = [&](int) { ++rodapes; };
    {
        print::GuardaDocumento guarda(doc);
        doc.abrir();
        doc.texto(1, 1, QStringLiteral("rascunho"));
        EXPECT_EQ(DocumentoTexto::abertosNoPrograma(), antes + 1);
        // A failure while laying out leaves the scope early.
        try {
            throw std::runtime_error("falha ao montar");
        } catch (const std::exception&) {
        }
    }
    EXPECT_FALSE(doc.aberto());
    EXPECT_EQ(doc.pagina(), 0);
    EXPECT_EQ(rodapes, 0);
    EXPECT_EQ(DocumentoTexto::abertosNoPrograma(), antes);

    // A closed document stays as it was when its guard ends.
    {
        print::GuardaDocumento guarda(doc);
        doc.abrir();
        doc.texto(1, 1, QStringLiteral("pronto"));
        doc.fechar();
    }
    EXPECT_EQ(doc.paginas().first().first(), QStringLiteral("pronto"));
    EXPECT_EQ(rodapes, 1);
    EXPECT_EQ(DocumentoTexto::abertosNoPrograma(), antes);
}

TEST(CodificarEscp, CadaItemComEstiloVaiParaSuaColunaPorPosicaoAbsoluta) {
    const auto linha = [](int cpi, auto preencher) {
        ConfigPagina config;
        config.linhas = 2;
        config.colunas = 40;
        config.cpi = cpi;
        DocumentoTexto doc(config);
        doc.abrir();
        preencher(doc);
        doc.fechar();
        const QByteArray bytes = print::codificarEscp(doc);
        const QByteArray cabecalho = print::codificarEscp(QList<QStringList>{}, config);
        return bytes.mid(cabecalho.size());
    };
    // 12 cpi: a column is 5/60 inch. Every run is placed by ESC $ and its style switched on for it alone.
    const QByteArray misto = linha(12, [](DocumentoTexto& d) {
        d.texto(1, 1, QStringLiteral("Ação"));
        d.texto(1, 5, QStringLiteral("CD"), print::EstiloTexto::Condensado);
        d.texto(1, 10, QStringLiteral("EF"), print::EstiloTexto::Negrito);
        d.valor(1, 20, QStringLiteral("000000"), 7, print::EstiloTexto::NegritoExpandido, Qt::red);
    });
    EXPECT_EQ(misto, esc("\x1B$\x00\x00" "A\x87\xC6o"
                         "\x1B$\x14\x00" "\x0F" "CD\x12"
                         "\x1B$\x2D\x00" "\x1B" "EEF\x1B" "F"
                         "\x1B$\x5F\x00" "\x1B" "E\x1BW\x01" "000007\x1BW\x00\x1B" "F"
                         "\r\n\f",
                         49));
    // On a condensed page the condensed style is the page's own; a column is 3/60 inch at 20 cpi.
    EXPECT_EQ(linha(20, [](DocumentoTexto& d) {
                  d.texto(1, 3, QStringLiteral("X"), print::EstiloTexto::Condensado);
                  d.texto(1, 5, QStringLiteral("Y"));
              }),
              esc("\x1B$\x06\x00X\x1B$\x0C\x00Y\r\n\f", 13));
    // Lines all at the page's pitch print as plain text, as before.
    EXPECT_EQ(linha(10, [](DocumentoTexto& d) { d.texto(1, 3, QStringLiteral("X")); }), QByteArray("  X\r\n\f"));
}

TEST(SaidaRaw, GravaEmCaminhoOuRecusaFilaDesconhecida) {
    QTemporaryDir dir;
    const QByteArray dados = esc("\x1B@A\x87\xC6o\r\n\f", 9);
    const QString arquivo = dir.filePath(QStringLiteral("saida.prn"));
    QString erro;

    ASSERT_TRUE(print::enviarRaw(dados, arquivo, QStringLiteral("t"), &erro)) << erro.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), dados);
    f.close();

    // "file:" names a path too; the file is replaced whole.
    ASSERT_TRUE(print::enviarRaw("X", QStringLiteral("file:") + arquivo, QStringLiteral("t"), &erro));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("X"));

    // A device (here a pipe with a reader waiting) is written in place, never replaced by a file renamed over it.
    const QByteArray fifo = dir.filePath(QStringLiteral("lp0")).toLocal8Bit();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const int leitor = open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    const QString dispositivo = QString::fromLocal8Bit(fifo);
    EXPECT_TRUE(print::enviarRaw(dados, dispositivo, QStringLiteral("t"), &erro)) << erro.toStdString();
    char lido[64] = {};
    const ssize_t n = read(leitor, lido, sizeof lido);
    close(leitor);
    EXPECT_EQ(QByteArray(lido, std::max<int>(static_cast<int>(n), 0)), dados);
    EXPECT_FALSE(QFileInfo(dispositivo).isFile());

    EXPECT_FALSE(print::enviarRaw(dados, dir.path(), QStringLiteral("t"), &erro));
    EXPECT_TRUE(erro.contains(dir.path())) << erro.toStdString();

    erro.clear();
    EXPECT_FALSE(print::enviarRaw(dados, kFilaInexistente, QStringLiteral("t"), &erro));
    EXPECT_EQ(erro, QStringLiteral("Impressora não encontrada: ") + kFilaInexistente);

    if (!print::impressoraPadrao().isEmpty()) GTEST_SKIP() << "this machine has a default printer";
    EXPECT_FALSE(print::enviarRaw(dados, QString(), QStringLiteral("t"), &erro));
    EXPECT_EQ(erro, QStringLiteral("Nenhuma impressora padrão configurada."));
}

TEST(ExportarPdf, UmaPaginaPorPaginaComAsMesmasLinhas) {
    ConfigPagina config;
    config.linhas = 33;
    config.colunas = 96;
    config.cpi = 12;
    DocumentoTexto doc(config);
    doc.abrir();
    doc.texto(2, 10, QStringLiteral("DOCUMENTO AUXILIAR DE VENDA PEDIDO     P123"));
    doc.texto(6, 2, QString(92, u'-'));
    doc.texto(13, 2, QStringLiteral("1"));
    doc.texto(13, 14, QStringLiteral("Ação de teste"));
    doc.valor(13, 83, QStringLiteral("###,##0.00"), 1234.5);
    doc.texto(33, 96, QStringLiteral("Z"));  // the last cell of the page must fit
    doc.novaPagina();
    doc.texto(3, 2, QStringLiteral("2    Segunda página"));
    doc.fechar();

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("sub/doc.pdf"));
    QString erro;
    ASSERT_TRUE(print::exportarPdf(doc, arquivo, &erro)) << erro.toStdString();

    QList<QStringList> lidas;
    for (const QString& pagina : pdftotextLayout(arquivo).split(u'\f', Qt::SkipEmptyParts))
        lidas << pagina.split(u'\n');
    if (!lidas.isEmpty() && linhasVisiveis({lidas.last()}).first().isEmpty()) lidas.removeLast();
    EXPECT_EQ(linhasVisiveis(lidas), linhasVisiveis(doc.paginas()));

    // Nothing written where it cannot be: a folder in place of the file.
    EXPECT_FALSE(print::exportarPdf(doc, dir.path(), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST(PreviaTexto, AbreNaPaginaUmEmPapelAzulEFechaComEsc) {
    SinkGravador sink;
    print::PreviaTexto previa(documentoCurto(), kFilaInexistente, QStringLiteral("DAV P1"));
    previa.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&previa));

    EXPECT_EQ(previa.windowTitle(), QStringLiteral("Visualização de Impressão"));
    EXPECT_EQ(previa.zoom(), 130);
    EXPECT_EQ(previa.paginaAtual(), 1);
    EXPECT_EQ(previa.findChild<QLabel*>(QStringLiteral("L_Pagina"))->text(), QStringLiteral("Página 1 de 2"));
    auto* folha = previa.findChild<QWidget*>(QStringLiteral("W_Folha"));
    ASSERT_NE(folha, nullptr);
    // 16768959 holds blue in its high byte: a light blue paper, not a light orange one.
    EXPECT_EQ(folha->grab().toImage().pixelColor(1, 1), QColor(191, 223, 255));

    const int largura130 = folha->width();
    QTest::keyClick(&previa, Qt::Key_PageDown);
    EXPECT_EQ(previa.paginaAtual(), 2);
    QTest::keyClick(&previa, Qt::Key_PageDown);
    EXPECT_EQ(previa.paginaAtual(), 2);
    QTest::keyClick(&previa, Qt::Key_Minus);
    EXPECT_EQ(previa.zoom(), 120);
    EXPECT_LT(folha->width(), largura130);

    // "Imprimir": the before-print event may keep the job from the printer; otherwise the ESC/P bytes go to the
    // printer chosen in the preview.
    bool liberar = false;
    previa.antesDeImprimir = [&] { return liberar; };
    previa.findChild<QPushButton*>(QStringLiteral("SpImprimir"))->click();
    EXPECT_TRUE(sink.chamadas.isEmpty());
    liberar = true;
    previa.findChild<QComboBox*>(QStringLiteral("CB_Impressora"))->setEditText(QStringLiteral("FILA_BALCAO"));
    previa.findChild<QPushButton*>(QStringLiteral("SpImprimir"))->click();
    ASSERT_EQ(sink.chamadas.size(), 1);
    EXPECT_EQ(sink.chamadas[0].dispositivo, Dispositivo::Impressora);
    EXPECT_EQ(sink.chamadas[0].destino, QStringLiteral("FILA_BALCAO"));
    EXPECT_EQ(sink.chamadas[0].dados, print::codificarEscp(documentoCurto()));

    QTest::keyClick(&previa, Qt::Key_Escape);
    EXPECT_FALSE(previa.isVisible());
    EXPECT_EQ(previa.result(), QDialog::Rejected);
}

TEST(PreviaTexto, FalhaAoImprimirApareceParaOUsuario) {
    test::ScriptedMessages msgs;
    print::PreviaTexto previa(documentoCurto(), kFilaInexistente, QStringLiteral("DAV P1"));
    EXPECT_FALSE(previa.imprimir());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Impressora não encontrada: ") + kFilaInexistente});
}

TEST(ImpressoraTexto, ConcluirEntregaAoDispositivoDoModo) {
    test::ScriptedMessages msgs;
    SinkGravador sink;
    ImpressoraTexto imp(documentoCurto().config());
    imp.definirImpressora(QStringLiteral("FILA_BALCAO"));
    QList<int> rodapes;
    imp.documento().antesNovaPagina = [&](int p) { rodapes << p; };
    int previasAbertas = 0;
    imp.aoAbrirPrevia = [&] { ++previasAbertas; };
    bool liberar = false;
    imp.antesDeImprimir = [&] { return liberar; };

    // Preview (the default): the last page's footer runs as the document closes, then the preview-opened event.
    imp.abrir();
    imp.texto(1, 1, QStringLiteral("linha"));
    imp.novaPagina();
    imp.texto(1, 1, QStringLiteral("fim"));
    EXPECT_TRUE(imp.concluir());
    EXPECT_EQ(rodapes, (QList<int>{1, 2}));
    ASSERT_EQ(sink.chamadas.size(), 1);
    EXPECT_EQ(sink.chamadas[0].dispositivo, Dispositivo::Previa);
    EXPECT_EQ(sink.textos[0], QStringLiteral("linha\n\n\n\n\n\f\nfim\n\n\n\n"));
    EXPECT_EQ(previasAbertas, 1);

    // Printing from there: cancelled by the before-print event, then let through.
    EXPECT_TRUE(imp.imprimir());
    EXPECT_EQ(sink.chamadas.size(), 1);
    liberar = true;
    EXPECT_TRUE(imp.imprimir());
    ASSERT_EQ(sink.chamadas.size(), 2);
    EXPECT_EQ(sink.chamadas[1].dispositivo, Dispositivo::Impressora);
    EXPECT_EQ(sink.chamadas[1].destino, QStringLiteral("FILA_BALCAO"));
    EXPECT_EQ(sink.chamadas[1].dados, print::codificarEscp(imp.documento()));

    // Straight to a printer that refuses: the device's reason is shown and kept.
    imp.definirModo(ImpressoraTexto::Modo::Direta);
    sink.resposta = false;
    sink.erro = QStringLiteral("Impressora não encontrada: FILA_BALCAO");
    EXPECT_FALSE(imp.concluir());
    EXPECT_EQ(imp.ultimoErro(), sink.erro);
    EXPECT_EQ(msgs.shown, QStringList{sink.erro});

    imp.definirModo(ImpressoraTexto::Modo::Pdf, QStringLiteral("/tmp/dav.pdf"));
    sink.resposta = true;
    EXPECT_TRUE(imp.concluir());
    EXPECT_EQ(sink.chamadas.last().dispositivo, Dispositivo::Pdf);
    EXPECT_EQ(sink.chamadas.last().destino, QStringLiteral("/tmp/dav.pdf"));
    EXPECT_EQ(previasAbertas, 1);
}

TEST(ImpressoraTexto, ImpressoraDesconhecidaMostraOErroDoSpooler) {
    test::ScriptedMessages msgs;
    ImpressoraTexto imp;
    imp.definirImpressora(kFilaInexistente);
    imp.definirModo(ImpressoraTexto::Modo::Direta);
    imp.abrir();
    imp.texto(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(imp.concluir());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Impressora não encontrada: ") + kFilaInexistente});
}

// The open and before-print events of an order reach the database (the print queue). A server error there is a
// message over the preview, nothing goes to the printer, and the preview goes on working.
TEST(ImpressoraTexto, EventosQueFalhamNoBancoViramMensagem) {
    test::ScriptedMessages msgs;
    SinkGravador sink;
    test::TempStore loja(false);
    db::Connection c(loja.embeddedOptions());
    c.open();
    c.executeRaw(QStringLiteral("CREATE EXCEPTION E_TESTE_FILA 'fila de impressao recusada'"));
    c.executeRaw(QStringLiteral("CREATE PROCEDURE TESTE_FILA AS BEGIN EXCEPTION E_TESTE_FILA; END"));
    bool falhar = true;
    const auto fila = [&] {
        if (falhar) c.execute(QStringLiteral("EXECUTE PROCEDURE TESTE_FILA"));
        return false;  // queued: nothing for the local printer
    };

    ImpressoraTexto imp(documentoCurto().config());
    imp.definirImpressora(QStringLiteral("FILA_BALCAO"));
    imp.aoAbrirPrevia = [&] { fila(); };
    imp.antesDeImprimir = fila;
    imp.abrir();
    imp.texto(1, 1, QStringLiteral("pedido"));
    EXPECT_TRUE(imp.concluir());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("fila de impressao recusada")));
    EXPECT_FALSE(imp.imprimir());
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("fila de impressao recusada")));
    EXPECT_EQ(sink.chamadas.size(), 1);  // the preview only

    // The same from the preview's own "Imprimir": the message, no print, and the preview still prints after.
    print::PreviaTexto previa(documentoCurto(), QStringLiteral("FILA_BALCAO"), QStringLiteral("DAV P1"));
    previa.antesDeImprimir = [&] { return fila() || !falhar; };
    previa.show();
    msgs.shown.clear();
    previa.findChild<QPushButton*>(QStringLiteral("SpImprimir"))->click();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("fila de impressao recusada")));
    EXPECT_TRUE(previa.isVisible());
    EXPECT_EQ(sink.chamadas.size(), 1);
    falhar = false;
    previa.findChild<QPushButton*>(QStringLiteral("SpImprimir"))->click();
    EXPECT_EQ(sink.chamadas.size(), 2);
    c.close();
}
