// Addresses that leave the store system: chat addresses, web links, the route page with hostile addresses, and
// the opener's failure.
#include "core/Paths.h"
#include "db/DataModule.h"
#include "messaging/Links.h"
#include "messaging/TForm_Links.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace orvia;
using namespace orvia::messaging;

namespace {

// What a JavaScript engine makes of one string literal taken from the page; an error or a non-string (a literal
// that ends early and runs into code) comes back as the engine's description of it.
QString avaliarLiteralJs(QJSEngine& js, const QString& literal) {
    // An error or a non-string result gets a prefix, so the comparison fails and shows what the
    // engine made of the literal.
    const QJSValue v = js.evaluate(literal);
    if (v.isError()) return QStringLiteral("erro: ") + v.toString();
    if (!v.isString()) return QStringLiteral("não é texto: ") + v.toString();
    return v.toString();
}

TEST(Links, ChatAddresses) {
    struct Caso {
        const char* numero;
        const char* texto;
        const char* url;
    };
    // Only digits are kept from the number, and 55 is put in front of them, so " (11) 98765-4321 "
    // gives 5511987654321. The text is trimmed and percent-encoded as UTF-8, with & # + = ? /
    // escaped too; for example, á becomes %C3%A1.
    const Caso casos[] = {
        {"11987654321", "Olá", "https://wa.me/5511987654321?text=Ol%C3%A1"},
        {" (11) 98765-4321 ", "pneu & aro #15", "https://wa.me/5511987654321?text=pneu%20%26%20aro%20%2315"},
        {"11 9 8765.4321", "--x", "https://wa.me/5511987654321?text=--x"},
        {"11987654321", "  a+b=c?d/e  ", "https://wa.me/5511987654321?text=a%2Bb%3Dc%3Fd%2Fe"},
        {"+55 11 98765-4321", "ação", "https://wa.me/555511987654321?text=a%C3%A7%C3%A3o"},
    };
    for (const Caso& c : casos) {
        const QUrl u = enderecoChat(QStringLiteral("https://wa.me/"), QString::fromUtf8(c.numero), QString::fromUtf8(c.texto));
        EXPECT_TRUE(u.isValid());
        EXPECT_EQ(QString::fromLatin1(u.toEncoded()), QString::fromUtf8(c.url)) << c.texto;
        // Decoding the query gives back exactly the trimmed text.
        EXPECT_EQ(u.query(QUrl::FullyDecoded), QStringLiteral("text=") + QString::fromUtf8(c.texto).trimmed());
    }
}

TEST(Links, HostileRouteAddressesComeBackFoldedFromThePage) {
    // The cases are an apostrophe and punctuation, a script-closing tag, a backslash with quotes,
    // a newline and an entity, and non-Latin characters including one outside the Basic
    // Multilingual Plane.
    const QString casos[] = {QStringLiteral("Rua D'Ávila, 12. São Paulo: SP"), QStringLiteral("</script><script>alert(1)</script>"),
                             QStringLiteral("C:\\pasta\\\"x\"\n<b>&amp;"), QStringLiteral("Ñandú ☃ 𝄞")};
    for (const QString& endereco : casos) {
        const QString dobrado = dobrarEndereco(endereco);
        const QString pagina = paginaMapa(dobrado, QStringLiteral("Campinas"), QStringLiteral("k'\"<"));
        // The pattern captures the two string literals the page assigns. It is static, so it is
        // compiled only once.
        static const QRegularExpression re(QStringLiteral("var origin = (\".*\");\\nvar destination = (\".*\");\\n"));
        const auto m = re.match(pagina);
        ASSERT_TRUE(m.hasMatch()) << endereco.toStdString();
        QJSEngine js;
        // Reading the literal back through a JavaScript engine must give exactly the folded text.
        EXPECT_EQ(avaliarLiteralJs(js, m.captured(1)), dobrado);
        EXPECT_EQ(avaliarLiteralJs(js, m.captured(2)), QStringLiteral("Campinas"));
        // Nothing in the page's strings closes the script element, nor leaves the ASCII range.
        EXPECT_EQ(pagina.count(QStringLiteral("</script>")), 2);
        const QString literal = m.captured(1);
        EXPECT_FALSE(literal.contains(QLatin1Char('<')));
        EXPECT_TRUE(std::all_of(literal.cbegin(), literal.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            << literal.toStdString();
        // The third argument, with its quote and less-than sign, never appears raw in the page.
        EXPECT_FALSE(pagina.contains(QStringLiteral("k'\"<")));
    }
    // Accents are removed, and the comma, period and colon each become a space. "Ângelo, 1.200:"
    // turns into "Angelo  1 200 ", with two spaces where a comma or colon stood next to a space.
    EXPECT_EQ(dobrarEndereco(QStringLiteral("Praça João Ângelo, 1.200: Ibiúna")),
              QStringLiteral("Praca Joao Angelo  1 200  Ibiuna"));
}

class TelasLinks : public ::testing::Test {
protected:
    void SetUp() override {
        db::TDM::setInstance(&dm);
        // The opener is replaced so that each URL is recorded, and the result follows
        // abrirFunciona, so a failure can be simulated.
        abridorEnderecos() = [this](const QUrl& u) {
            abertos.append(u);
            return abrirFunciona;
        };
    }
    void TearDown() override {
        // The replacement opener refuses every URL, so nothing a later test opens reaches a real
        // browser.
        abridorEnderecos() = [](const QUrl&) { return false; };
        db::TDM::setInstance(nullptr);
    }
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    QList<QUrl> abertos;
    bool abrirFunciona = true;
};

TEST_F(TelasLinks, ChatWebAndRouteOpenOneAddressEach) {
    TForm_Watsapp chat(dm.conexao());
    chat.show();
    EXPECT_EQ(chat.windowTitle(), QStringLiteral("Envio Watsapp"));
    chat.E_Numero()->setText(QStringLiteral(" 19 3251-4400 "));
    EXPECT_TRUE(chat.EnviarLocalizacao());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].path(), QStringLiteral("/551932514400"));
    // The number becomes 55 plus its digits, and the location text is sent as the message.
    EXPECT_EQ(abertos[0].query(QUrl::FullyDecoded),
              QStringLiteral("text=Av. José de Souza Campos, 1450 - Cambuí, Campinas - SP"));
    abrirFunciona = false;
    // When the opener fails, the send reports that the browser could not be opened.
    EXPECT_FALSE(chat.EnviarMensagem());
    EXPECT_EQ(msgs.last(), QStringLiteral("Não foi possível abrir o navegador!"));
    abrirFunciona = true;

    // Web links: typing opens nothing; Enter and a double click do.
    TForm_Internet web(dm.conexao());
    web.show();
    ASSERT_GT(web.Sites()->count(), 0);
    // The first site in the list is shown in the box when the form opens.
    EXPECT_EQ(web.E_Site()->text(), web.Sites()->item(0)->text());
    abertos.clear();
    web.E_Site()->clear();
    QTest::keyClicks(web.E_Site(), QStringLiteral("www.exemplo.com.br"));
    EXPECT_TRUE(abertos.isEmpty());
    QTest::keyClick(web.E_Site(), Qt::Key_Return);
    QTest::mouseDClick(web.E_Site(), Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0].toString(), QStringLiteral("http://www.exemplo.com.br"));

    // The route page: written in the program folder, the boxes folded, the file opened.
    TForm_Mapa mapa;
    mapa.show();
    EXPECT_TRUE(mapa.windowTitle().startsWith(QStringLiteral("Gerando Mapas Ponto a Ponto")));
    mapa.E_Destino()->setText(QStringLiteral("Rua D'Ávila, 10. Valinhos"));
    abertos.clear();
    ASSERT_TRUE(mapa.TracarRoteiro());
    // Tracing the route folds the destination box in place, and the file gets the folded text with
    // its apostrophe escaped by a backslash.
    EXPECT_EQ(mapa.E_Destino()->text(), QStringLiteral("Rua D'Avila  10  Valinhos"));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], QUrl::fromLocalFile(paths::programFile(QStringLiteral("Mapa.html"))));
    QFile f(paths::programFile(QStringLiteral("Mapa.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("var destination = \"Rua D\\'Avila  10  Valinhos\";")));
    QTest::mouseDClick(mapa.E_Origem(), Qt::LeftButton);
    // A double click on the origin box clears it.
    EXPECT_TRUE(mapa.E_Origem()->text().isEmpty());
}

}  // namespace
