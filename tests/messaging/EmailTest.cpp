// E-mail as a local test server receives it: headers, accented subject, text and attachment names, byte-equal
// attachments, STARTTLS with a verified certificate and a login, and the failures a store meets (server down,
// wrong password, no STARTTLS), which leave the composer as it was. The password column is never in the clear.
#include "FonteTestes.h"
#include "db/DataModule.h"
#include "db/EmailSecret.h"
#include "messaging/EnvioEmail.h"
#include "messaging/SenhaSmtp.h"
#include "messaging/TForm_Email.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace orvia;
using namespace orvia::messaging;

namespace {

// Binding to port 0 lets the system pick a free port. The listener closes when s goes out of scope
// on return, so nothing is listening there afterwards. That makes the port usable for a test
// server, or as the address of a server that is down.
int portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A python3-aiosmtpd server of the test's own.
class ServidorTeste {
public:
    // The script gets the port and the temporary folder where it writes each received message. The
    // extra flags switch on TLS and login.
    explicit ServidorTeste(const QStringList& extra = {}) : porta(portaLivre()) {
        // The script's error output goes to the test's own output, so a failing server shows its
        // reason.
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/messaging/servidor_smtp.py"),
                               QString::number(porta), pasta.path()} + extra);
        // The server counts as ready only if it starts within 5 s and, within 15 s, prints a first
        // line beginning with "pronto". Tests assert this flag before using the server.
        pronto = proc.waitForStarted(5000) && proc.waitForReadyRead(15000) && proc.readLine().startsWith("pronto");
    }
    ~ServidorTeste() {
        proc.closeWriteChannel();
        // The process gets 5 s to finish after its input is closed. It is then killed, with a
        // further 2 s wait, so it is not left running after the object goes.
        if (!proc.waitForFinished(5000)) proc.kill();
        proc.waitForFinished(2000);
    }
    // Message n is stored as msgN.json, counting from 1. The file may appear after the client has
    // already returned, so the file is polled for up to 50 × 100 ms = 5 s. An empty object comes
    // back if it never appears.
    QJsonObject recebida(int n = 1) const {
        QFile f(pasta.filePath(QStringLiteral("msg%1.json").arg(n)));
        for (int i = 0; i < 50 && !f.exists(); ++i) QTest::qWait(100);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Each received message is one JSON file, so the file count is the message count.
    int quantas() const { return QDir(pasta.path()).entryList({QStringLiteral("*.json")}).size(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(porta); }

    QTemporaryDir pasta;
    QProcess proc;
    int porta;
    bool pronto = false;
};

// A self-signed certificate for 127.0.0.1, made for the test.
struct Certificado {
    Certificado() {
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-keyout"), chave(), QStringLiteral("-out"), cert()});
        ok = p.waitForFinished(30000) && p.exitCode() == 0;
    }
    QString cert() const { return dir.filePath(QStringLiteral("cert.pem")); }
    QString chave() const { return dir.filePath(QStringLiteral("key.pem")); }
    QTemporaryDir dir;
    bool ok = false;
};

// The digest is hex text, so it can be compared with the server's hex string converted to Latin-1
// bytes.
QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

class Email : public ::testing::Test {
protected:
    void SetUp() override {
        // The key-file variable points into a temporary folder, so the store's e-mail secret is
        // written there and not in a shared place. It has to be set before the secret is stored.
        qputenv("ORVIA_EMAIL_KEY_FILE", chaves.filePath(QStringLiteral("email.chave")).toLocal8Bit());
        ASSERT_TRUE(db::storeEmailKeySecret(QStringLiteral("segredo da loja de teste")));
        db::TDM::setInstance(&dm);
        // These are the form's send waits, the same 3000 and 10000 pair that the direct-send test
        // sets on ServidorSmtp.
        TForm_Email::esperas() = {3000, 10000};
    }
    void TearDown() override {
        // The dialog runner is cleared and the file picker is set back to a cancelling one, so no
        // test's lambdas, which capture locals by reference, outlive that test.
        ui::ScreenHost::instance().setRunner({});
        TForm_Email::escolherArquivo() = [](QWidget*) { return QString(); };
        db::TDM::setInstance(nullptr);
        qunsetenv("ORVIA_EMAIL_KEY_FILE");
    }
    db::Connection& con() { return dm.conexao(); }
    // The mail settings as the settings window stores them.
    void configurar(TForm_Email& tela, const QString& host, const QString& usuario, const QString& senha) {
        // The runner takes the place of showing the settings dialog. It fills the dialog as a user
        // would and returns 1 as the dialog's result.
        ui::ScreenHost::instance().setRunner([&](QDialog* d) {
            auto* cfg = qobject_cast<TForm_ConfigSmtp*>(d);
            EXPECT_TRUE(cfg);
            if (!cfg) return 0;
            EXPECT_EQ(cfg->windowTitle(), QStringLiteral("Configuração SMTP"));
            // The password box always opens empty, even after a password has been saved, and it
            // echoes as a password.
            EXPECT_TRUE(cfg->E_Senha()->text().isEmpty());
            EXPECT_EQ(cfg->E_Senha()->echoMode(), QLineEdit::Password);
            // SpAlterar is clicked first so the settings are in edit mode before the fields are
            // changed and saved.
            cfg->SpAlterar()->click();
            cfg->campo(QStringLiteral("EM_IDMESSAGE_NAME"))->setText(QStringLiteral("Loja São João"));
            cfg->campo(QStringLiteral("EM_HOST_SMTP"))->setText(host);
            cfg->campo(QStringLiteral("EM_USERNAME"))->setText(usuario);
            cfg->E_Senha()->setText(senha);
            EXPECT_TRUE(cfg->Salvar());
            return 1;
        });
        tela.Configuracoes();
        // The runner is cleared right away, because the lambda captures host, usuario and senha by
        // reference.
        ui::ScreenHost::instance().setRunner({});
    }
    // The file's contents are written byte for byte into the test's attachment folder, and its
    // full path is returned for the picker queue.
    QString anexo(const QString& nome, const QByteArray& dados) {
        const QString caminho = arquivos.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        return caminho;
    }

    QTemporaryDir chaves;
    QTemporaryDir arquivos;
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
};

TEST_F(Email, MessageArrivesWithItsHeadersTextAndAttachments) {
    ServidorTeste servidor;
    ASSERT_TRUE(servidor.pronto);
    TForm_Email tela(con());
    tela.show();
    configurar(tela, servidor.host(), {}, {});

    QByteArray binario;
    // Stepping by 7 modulo 256 visits every byte value, because 7 and 256 share no factor. For
    // example, i = 37 gives 259 % 256 = 3. The 5000 bytes therefore cover all 256 values.
    for (int i = 0; i < 5000; ++i) binario.append(static_cast<char>(i * 7 % 256));
    // The names carry accents, a dash, a semicolon and quotes, so the attachment names must be
    // encoded and decoded exactly.
    const QStringList nomes = {QStringLiteral("Cotação nº 12 – peças.pdf"), QStringLiteral("relatório;\"x\".bin")};
    // The explicit length of 22 keeps the embedded NUL and 0xFF byte, which a plain C-string
    // constructor would cut at the NUL.
    const QList<QByteArray> dados = {QByteArray("%PDF-1.4 fictício\r\n\x00\xff", 22), binario};
    QStringList fila = {anexo(nomes[0], dados[0]), anexo(nomes[1], dados[1])};
    // The picker hands out the queued paths in order. After that it returns an empty string, which
    // counts as a cancelled pick.
    TForm_Email::escolherArquivo() = [&](QWidget*) { return fila.isEmpty() ? QString() : fila.takeFirst(); };
    // The attachment list stays hidden until the first file is added.
    EXPECT_FALSE(tela.Anexos()->isVisible());
    tela.Anexar();
    tela.Anexar();
    tela.Anexar();  // cancelled: nothing added
    EXPECT_TRUE(tela.Anexos()->isVisible());
    ASSERT_EQ(tela.Anexos()->count(), 2);

    // Two addresses separated by "; " arrive as two envelope recipients and as a comma-separated
    // To header.
    tela.E_Para()->setText(QStringLiteral("cliente@oficina.example; compras@oficina.example"));
    tela.E_Assunto()->setText(QStringLiteral("Cotação de peças — freio e suspensão, orçamento válido por 5 dias úteis"));
    tela.Memo()->setPlainText(QStringLiteral("Olá, João!\nSegue a cotação: R$ 1.234,56 à vista.\n"));
    ASSERT_TRUE(tela.Enviar()) << msgs.last().toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("Email enviado!"));

    const QJsonObject r = servidor.recebida();
    // Neither the envelope sender nor the From address is typed in this test. Only the display
    // name in From comes from the settings entered above.
    EXPECT_EQ(r[QStringLiteral("mail_from")].toString(), QStringLiteral("loja@deviro.example"));
    EXPECT_EQ(r[QStringLiteral("rcpt")].toArray().size(), 2);
    EXPECT_EQ(r[QStringLiteral("from")].toString(), QStringLiteral("Loja São João <loja@deviro.example>"));
    EXPECT_EQ(r[QStringLiteral("to")].toString(), QStringLiteral("cliente@oficina.example, compras@oficina.example"));
    // The long accented subject has to come back equal to what was typed after the server decodes
    // it.
    EXPECT_EQ(r[QStringLiteral("subject")].toString(), tela.E_Assunto()->text());
    EXPECT_FALSE(r[QStringLiteral("date")].toString().isEmpty());
    EXPECT_TRUE(r[QStringLiteral("message_id")].toString().endsWith(QStringLiteral("@deviro.example>")));
    // Text lines travel with CRLF, as mail text does.
    EXPECT_EQ(r[QStringLiteral("body")].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("Olá, João!\nSegue a cotação: R$ 1.234,56 à vista.\n"));
    const QJsonArray anexos = r[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 2);
    // The attachments arrive in the order they were picked. Each one has its exact name, and the
    // digests match, so the content is equal byte for byte.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(anexos[i].toObject()[QStringLiteral("name")].toString(), nomes[i]);
        EXPECT_EQ(anexos[i].toObject()[QStringLiteral("sha256")].toString().toLatin1(), sha256(dados[i]));
    }
}

TEST_F(Email, StartTlsWithLoginAndTheFailuresAStoreMeets) {
    Certificado cert;
    ASSERT_TRUE(cert.ok);
    // One server offers STARTTLS with the test certificate and requires the login. The other
    // requires the same login but offers no TLS.
    ServidorTeste seguro({QStringLiteral("--tls"), cert.cert(), cert.chave(), QStringLiteral("--auth"),
                          QStringLiteral("loja"), QStringLiteral("s3nh@-ç")});
    ASSERT_TRUE(seguro.pronto);
    ServidorTeste semTls({QStringLiteral("--auth"), QStringLiteral("loja"), QStringLiteral("s3nh@-ç")});
    ASSERT_TRUE(semTls.pronto);

    // The settings are built directly and sent through enviarEmail, without the form.
    ServidorSmtp s;
    s.nome = QStringLiteral("Loja");
    s.endereco = QStringLiteral("loja@deviro.example");
    s.usuario = QStringLiteral("loja");
    s.esperaConexaoMs = 3000;
    s.esperaTotalMs = 10000;
    MensagemEmail m{{QStringLiteral("a@b.example")}, QStringLiteral("Teste"), QStringLiteral("corpo"), {}};

    struct Caso {
        const char* nome;
        QString host;
        QString senha;
        QString ca;
        const char* motivo;  // part of the reason; nullptr = sent
    };
    // Without a CA file, the self-signed certificate cannot be verified. The last case uses a port
    // freed a moment earlier, where nothing listens. motivo is a fragment the failure text must
    // contain.
    const Caso casos[] = {
        {"tls verificado", seguro.host(), QStringLiteral("s3nh@-ç"), cert.cert(), nullptr},
        {"senha errada", seguro.host(), QStringLiteral("errada"), cert.cert(), "usuário ou senha recusados"},
        {"certificado desconhecido", seguro.host(), QStringLiteral("s3nh@-ç"), {}, "certificado"},
        {"sem STARTTLS", semTls.host(), QStringLiteral("s3nh@-ç"), {}, "STARTTLS"},
        {"servidor desligado", QStringLiteral("127.0.0.1:%1").arg(portaLivre()), QStringLiteral("x"), {}, "não responde"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        s.host = c.host;
        s.senha = c.senha;
        s.arquivoCa = c.ca;
        QElapsedTimer t;
        t.start();
        // enviarEmail returns no text when the message is sent, and otherwise the reason it was
        // not. Each case must end within 10 s, the total wait set above.
        const auto falha = enviarEmail(s, m);
        EXPECT_LT(t.elapsed(), 10000);
        if (!c.motivo) {
            EXPECT_FALSE(falha) << falha->toStdString();
        } else {
            ASSERT_TRUE(falha);
            EXPECT_TRUE(falha->contains(QString::fromUtf8(c.motivo))) << falha->toStdString();
        }
    }
    // Only the verified case delivered a message, and it came over TLS. The wrong password, the
    // unknown certificate and the missing STARTTLS all stopped before anything was sent.
    EXPECT_EQ(seguro.quantas(), 1);
    EXPECT_TRUE(seguro.recebida()[QStringLiteral("tls")].toBool());
    EXPECT_EQ(semTls.quantas(), 0);  // the password never went over a plain connection
}

TEST_F(Email, AFailedSendKeepsTheComposerAndThePasswordIsNeverInTheClear) {
    TForm_Email tela(con());
    tela.show();
    // Nothing listens on this port, so the send below fails.
    configurar(tela, QStringLiteral("127.0.0.1:%1").arg(portaLivre()), QStringLiteral("loja"), QStringLiteral("minha-senha"));
    const QString gravada =
        con().queryRow(QStringLiteral("select EM_PASSWORD from EMAIL")).value(QStringLiteral("EM_PASSWORD")).toString();
    EXPECT_FALSE(gravada.isEmpty());
    EXPECT_FALSE(gravada.contains(QStringLiteral("minha-senha")));
    // Even after the first three characters are dropped and the rest is decoded from base64, the
    // stored value does not contain the password.
    EXPECT_FALSE(QByteArray::fromBase64(gravada.mid(3).toLatin1()).contains("minha-senha"));
    // The value deciphers back to the password only with the store's key secret; any other key
    // gives nothing.
    EXPECT_EQ(decifrarSenha(gravada, db::emailKeySecret()), QStringLiteral("minha-senha"));
    EXPECT_FALSE(decifrarSenha(gravada, QStringLiteral("outra chave")));

    // An empty password box keeps the stored password.
    configurar(tela, QStringLiteral("127.0.0.1:%1").arg(portaLivre()), QStringLiteral("loja"), QString());
    EXPECT_EQ(con().queryRow(QStringLiteral("select EM_PASSWORD from EMAIL")).value(QStringLiteral("EM_PASSWORD")).toString(),
              gravada);

    QStringList fila = {anexo(QStringLiteral("peças.txt"), "x")};
    TForm_Email::escolherArquivo() = [&](QWidget*) { return fila.isEmpty() ? QString() : fila.takeFirst(); };
    tela.Anexar();
    tela.E_Para()->setText(QStringLiteral("cliente@oficina.example"));
    tela.Memo()->setPlainText(QStringLiteral("texto digitado"));
    EXPECT_FALSE(tela.Enviar());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Erro ao enviar email: "))) << msgs.last().toStdString();
    // After the failed send, the typed text and the attachment remain, so the user can try again.
    EXPECT_EQ(tela.Memo()->toPlainText(), QStringLiteral("texto digitado"));
    EXPECT_EQ(tela.Anexos()->count(), 1);

    tela.E_Para()->setText(QStringLiteral("sem arroba"));
    // An address without "@" is refused with its own message before any connection is made.
    EXPECT_FALSE(tela.Enviar());
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o email do destinatário!"));
}

TEST(EmailCabecalhos, HostsAndEncodedWords) {
    struct Caso {
        const char* host;
        bool senha;
        const char* url;
        bool tls;
    };
    // A bare host gets port 25 without a password. With a password it gets port 587 and must use
    // TLS. An explicit port is kept. An smtps host defaults to 465, always uses TLS, and loses a
    // trailing slash.
    const Caso casos[] = {
        {"smtp.loja.example", false, "smtp://smtp.loja.example:25", false},
        {"smtp.loja.example", true, "smtp://smtp.loja.example:587", true},
        {"127.0.0.1:2525", false, "smtp://127.0.0.1:2525", false},
        {"smtps://mail.loja.example", false, "smtps://mail.loja.example:465", true},
        {"smtps://mail.loja.example:4650/", true, "smtps://mail.loja.example:4650", true},
    };
    for (const Caso& c : casos) {
        const auto d = destinoSmtp(QString::fromUtf8(c.host), c.senha);
        ASSERT_TRUE(d) << c.host;
        EXPECT_EQ(d->url, QString::fromUtf8(c.url));
        EXPECT_EQ(d->exigeTls, c.tls) << c.host;
    }
    // An empty host, port 0, a port above 65535, a space and an embedded CR/LF are all rejected.
    for (const char* ruim : {"", "host:0", "host:99999", "a b", "smtp://x\r\nRCPT"}) EXPECT_FALSE(destinoSmtp(QString::fromUtf8(ruim), false)) << ruim;
    EXPECT_EQ(cabecalhoCodificado(QStringLiteral("Pedido 12")), QByteArray("Pedido 12"));
    // 40 ç characters must be encoded. The result is split into folded lines, each at most 75
    // characters once trimmed, which is the encoded-word length limit in RFC 2047.
    const QByteArray longo = cabecalhoCodificado(QString(40, QChar(0x00E7)));
    for (const QByteArray& linha : longo.split('\n')) EXPECT_LE(linha.trimmed().size(), 75);
    // CR/LF in the text cannot start a header line of its own inside the encoded result.
    EXPECT_FALSE(cabecalhoCodificado(QStringLiteral("a\r\nBcc: x@y")).contains("\r\nBcc"));
}

}  // namespace
