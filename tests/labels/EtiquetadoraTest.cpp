// The label writers: dots, escaping per language, EAN-13 check digits and the byte-exact jobs of the layouts.
#include "labels/LayoutsEtiqueta.h"
#include "print/Etiquetadora.h"

#include "FonteTestes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::labels;
using print::LinguagemEtiqueta;

namespace {

// Reads a reference job from the source tree's golden folder. A file that cannot be opened gives
// an empty array, so a missing reference fails any non-empty job.
QByteArray golden(const QString& nome) {
    QFile f(QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/labels/golden/") + nome);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Writes the actual bytes beside the golden file when ORVIA_GOLDEN_UPDATE=1 (for a reviewed change of layout).
void conferir(const QByteArray& atual, const QString& nome) {
    // The writing QFile closes at the end of this block, before golden() reopens the same path. In
    // update mode the comparison therefore reads back the bytes just written and passes.
    if (qEnvironmentVariable("ORVIA_GOLDEN_UPDATE") == QLatin1String("1")) {
        QFile f(QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/labels/golden/") + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(atual);
    }
    // Compared as std::string so a mismatch prints both jobs in full, tagged with the file name.
    EXPECT_EQ(atual.toStdString(), golden(nome).toStdString()) << nome.toStdString();
}

// The first line keeps 50 characters and the second starts at index 49, so character 50 is in
// both: a 60-character text gives 0..49 and 49..59. The price is cents at scale 2, so 7104 is
// 71.04.
RegistroEtiqueta registro(const QString& cod, const QString& desc, const QString& fab, qint64 centavos) {
    return {cod, desc.left(50), desc.mid(49, 50), fab, Decimal(centavos, 2)};
}

}  // namespace

// Only the three exact model names pick PPLA, PPLB or EPL2. Any other text falls back to ZPL II,
// including empty text and the lower-case "etqppla". An unknown resolution text falls back to 203
// dpi.
TEST(Etiquetadora, ModelosLinguagensEResolucoes) {
    EXPECT_EQ(print::linguagemDoModelo(QStringLiteral("etqPpla")), LinguagemEtiqueta::Ppla);
    EXPECT_EQ(print::linguagemDoModelo(QStringLiteral("etqPPlb")), LinguagemEtiqueta::Pplb);
    EXPECT_EQ(print::linguagemDoModelo(QStringLiteral("etqEpl2")), LinguagemEtiqueta::Epl2);
    for (const char* outro : {"etqZPLII", "etqNenhuma", "", "etqppla"})
        EXPECT_EQ(print::linguagemDoModelo(QString::fromLatin1(outro)), LinguagemEtiqueta::ZplII) << outro;
    EXPECT_EQ(print::dpiDoTexto(QStringLiteral("dpi300")), 300);
    EXPECT_EQ(print::dpiDoTexto(QStringLiteral("dpi600")), 600);
    EXPECT_EQ(print::dpiDoTexto(QStringLiteral("xpto")), 203);
}

// Tenths of a millimetre become dots rounded to the nearest. For 55 at 203 dpi, 5.5 × 203 / 25.4 =
// 43.96 gives 44. For 90 at 300 dpi, 106.3 gives 106. 254 tenths is one inch, so it gives exactly
// the dpi.
TEST(Etiquetadora, DecimosDeMilimetroEmPontos) {
    struct Caso {
        int decimos, dpi, pontos;
    } casos[] = {{55, 203, 44}, {95, 203, 76}, {90, 203, 72}, {55, 300, 65}, {95, 300, 112},
                 {90, 300, 106}, {55, 600, 130}, {95, 600, 224}, {254, 600, 600}, {0, 203, 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(print::paraPontos(c.decimos, c.dpi), c.pontos) << c.decimos << " @" << c.dpi;
}

// EPL2 and PPLB put a backslash before quotes and backslashes. ZPL II leaves those and writes ^, ~
// and _ as an underscore plus the character's hex code. STX, CR, LF and DEL are dropped. Accented
// letters lose their accents, and a character with no plain letter becomes '?'.
TEST(Etiquetadora, EscapePorLinguagem) {
    struct Caso {
        LinguagemEtiqueta l;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {LinguagemEtiqueta::Epl2, "PARAFUSO 1/2\" A\\B", "PARAFUSO 1/2\\\" A\\\\B"},
        {LinguagemEtiqueta::Pplb, "PARAFUSO 1/2\" A\\B", "PARAFUSO 1/2\\\" A\\\\B"},
        {LinguagemEtiqueta::ZplII, "^TIPO~A_1", "_5ETIPO_7EA_5F1"},
        {LinguagemEtiqueta::ZplII, "\"\\", "\"\\"},
        {LinguagemEtiqueta::Ppla, "A\x02" "B\rC\nD\x7F" "E", "ABCDE"},
        {LinguagemEtiqueta::Epl2, "L1\nL2", "L1L2"},
        {LinguagemEtiqueta::Ppla, "AÇÃO Pé", "ACAO Pe"},
        {LinguagemEtiqueta::ZplII, "ÓLEO ½", "OLEO ?"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(print::escaparTexto(c.l, QString::fromUtf8(c.texto)).toStdString(), std::string(c.esperado))
            << c.texto;
}

// Check digit with weights 1 and 3 from the left. For 789100031550 the odd places sum to 22 and
// the even places to 17 × 3 = 51, a total of 73, so 10 − 3 gives 7. Any length other than 12
// returns -1. ehEan13 accepts 12 digits, or 13 whose last digit matches.
TEST(Etiquetadora, DigitoVerificadorEan13) {
    EXPECT_EQ(print::digitoEan13(QStringLiteral("789100031550")), 7);
    EXPECT_EQ(print::digitoEan13(QStringLiteral("789895400001")), 5);
    EXPECT_EQ(print::digitoEan13(QStringLiteral("12345")), -1);
    EXPECT_TRUE(print::ehEan13(QStringLiteral("789100031550")));
    EXPECT_TRUE(print::ehEan13(QStringLiteral("7891000315507")));
    EXPECT_FALSE(print::ehEan13(QStringLiteral("7891000315508")));
    EXPECT_FALSE(print::ehEan13(QStringLiteral("LUVA-NIT-G")));
    EXPECT_FALSE(print::ehEan13(QStringLiteral("78910003155")));
}

// The Part's own example: a 13-digit code as a gondola label in EPL2, EAN-13 at 5.5 mm / 9.5 mm, 9 mm high.
TEST(Etiquetadora, GondolaEpl2PoeOEan13NoLugar) {
    ConfigEtiquetadora c;
    c.linguagem = LinguagemEtiqueta::Epl2;
    const QByteArray job = montarTrabalho({registro(QStringLiteral("7898954000015"), QStringLiteral("PASTILHA"),
                                                    QStringLiteral("PF"), 7104)},
                                          ModeloEtiqueta::Gondola, c);
    // The 13-digit code goes out as its first twelve digits. 44 and 76 are the dot positions the
    // conversion test gives for 5.5 mm and 9.5 mm at 203 dpi, and 72 is the 9 mm height.
    EXPECT_TRUE(job.contains("B44,76,0,E30,2,2,72,B,\"789895400001\"\n")) << job.toStdString();
    // 7104 cents prints with a comma as "71,04".
    EXPECT_TRUE(job.contains("A412,68,0,3,4,5,N,\"71,04\"\n")) << job.toStdString();
}

TEST(Etiquetadora, EanInvalidoViraCode128) {
    ConfigEtiquetadora c;
    c.linguagem = LinguagemEtiqueta::ZplII;
    const QByteArray job = montarTrabalho(
        {registro(QStringLiteral("7891000315508"), QStringLiteral("X"), {}, 100),
         registro(QStringLiteral("LUVA>NIT"), QStringLiteral("Y"), {}, 100)},
        ModeloEtiqueta::Gondola, c);
    // A 13-digit code whose last digit fails the check keeps all 13 digits as Code 128 data.
    EXPECT_TRUE(job.contains("^BCN,72,Y,N,N^FH^FD7891000315508^FS")) << job.toStdString();
    // Inside Code 128 data a '>' is written as "><".
    EXPECT_TRUE(job.contains("^FDLUVA><NIT^FS")) << job.toStdString();
    // No ^BE anywhere in the job: neither record is encoded as EAN-13.
    EXPECT_FALSE(job.contains("^BE"));
}

TEST(Etiquetadora, SessentaCaracteresNaGondola) {
    // The list keeps 50 characters of the description: the second line prints characters 31 to 50.
    const QString desc = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwx");
    ASSERT_EQ(desc.size(), 60);
    ConfigEtiquetadora c;
    c.linguagem = LinguagemEtiqueta::Epl2;
    const QByteArray job = montarTrabalho({registro(QStringLiteral("1"), desc, {}, 0)}, ModeloEtiqueta::Gondola, c);
    EXPECT_TRUE(job.contains("\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\"")) << job.toStdString();
    EXPECT_TRUE(job.contains("\"456789abcdefghijklmn\"")) << job.toStdString();
    // Characters 51 onwards, the stored second line, never appear. The gondola's second printed
    // line is characters 31 to 50 of the first.
    EXPECT_FALSE(job.contains("opq"));
}

// The three-column model yields an empty job in both PPLA and ZPL II.
TEST(Etiquetadora, TresColunasNaoImprimeNada) {
    for (auto l : {LinguagemEtiqueta::Ppla, LinguagemEtiqueta::ZplII})
        EXPECT_TRUE(montarTrabalho({registro(QStringLiteral("1"), QStringLiteral("A"), {}, 0)},
                                   ModeloEtiqueta::TresColunas, {l, 203, 1, 0, true})
                        .isEmpty());
}

TEST(Etiquetadora, TrabalhosDeReferencia) {
    // The description carries a quote, ^ and ~, and the factory code a backslash, so each
    // language's escaping shows in its golden file. The second list has an odd count and a
    // non-numeric code.
    const QList<RegistroEtiqueta> um = {registro(QStringLiteral("789100031550"),
                                                 QStringLiteral("PARAFUSO 1/2\" ^TIPO~A SEXTAVADO ZINCADO ACO CARBONO"),
                                                 QStringLiteral("PRF-12\\TA"), 120)};
    const QList<RegistroEtiqueta> tres = {
        registro(QStringLiteral("7898954000015"), QStringLiteral("PASTILHA FREIO DIANTEIRA"), QStringLiteral("PF-1120"), 7104),
        registro(QStringLiteral("7898954000022"), QStringLiteral("PASTILHA FREIO TRASEIRA"), QStringLiteral("PF-1185"), 9378),
        registro(QStringLiteral("LUVA-NIT-G"), QStringLiteral("LUVA NITRILICA MECANICO TAM G"), QStringLiteral("LN-G"), 745)};
    const struct {
        LinguagemEtiqueta l;
        const char* nome;
    } linguagens[] = {{LinguagemEtiqueta::Ppla, "ppla"}, {LinguagemEtiqueta::Pplb, "pplb"},
                      {LinguagemEtiqueta::ZplII, "zpl"}, {LinguagemEtiqueta::Epl2, "epl2"}};
    for (const auto& [l, nome] : linguagens) {
        // Every language gets the same settings, so the golden files differ only by language.
        // ORVIA_GOLDEN_UPDATE=1 rewrites all nine.
        const ConfigEtiquetadora c{l, 203, 2, 10, true};
        const QString n = QString::fromLatin1(nome);
        conferir(montarTrabalho(um, ModeloEtiqueta::Gondola, c), n + QStringLiteral("-gondola.prn"));
        conferir(montarTrabalho(tres, ModeloEtiqueta::DuasColunas, c), n + QStringLiteral("-2colunas.prn"));
    }
    // The continuous layout is checked in PPLA only, with its own settings.
    conferir(montarTrabalho(um, ModeloEtiqueta::Continua, {LinguagemEtiqueta::Ppla, 203, 1, 0, false}),
             QStringLiteral("ppla-continua.prn"));
}

TEST(Etiquetadora, DuasColunasComImparRepeteOUltimo) {
    const QList<RegistroEtiqueta> tres = {registro(QStringLiteral("111"), QStringLiteral("UM"), {}, 0),
                                          registro(QStringLiteral("222"), QStringLiteral("DOIS"), {}, 0),
                                          registro(QStringLiteral("333"), QStringLiteral("TRES"), {}, 0)};
    const QByteArray job = montarTrabalho(tres, ModeloEtiqueta::DuasColunas, {LinguagemEtiqueta::Epl2, 203, 1, 0, false});
    // Three records make two EPL2 labels, each ending in a P1 print command. The third record
    // fills both columns of the second label, so "TRES" appears twice and "UM" once.
    EXPECT_EQ(job.count("\nP1\n"), 2);
    EXPECT_EQ(job.count("\"TRES\""), 2);
    EXPECT_EQ(job.count("\"UM\""), 1);
    // Outside PPLA "+($) Preço" prints one record twice and no price.
    const QByteArray preco =
        montarTrabalho(tres, ModeloEtiqueta::DuasColunasPreco, {LinguagemEtiqueta::ZplII, 203, 1, 0, false});
    // One ZPL label per record, with "UM" in both columns of its own label.
    EXPECT_EQ(preco.count("^XA"), 3);
    EXPECT_EQ(preco.count("^FDUM^FS"), 2);
    EXPECT_FALSE(preco.contains("R$"));
    const QByteArray pplaPreco =
        montarTrabalho(tres, ModeloEtiqueta::DuasColunasPreco, {LinguagemEtiqueta::Ppla, 203, 1, 0, false});
    // PPLA builds two labels, each opened by STX, L, CR, with a priced column on each side, hence
    // four "R$".
    EXPECT_EQ(pplaPreco.count("\x02L\r"), 2);
    EXPECT_EQ(pplaPreco.count("R$"), 4);
}
