/*
 * Builds an SMTP message and sends it with libcurl. enviarEmail checks the host through
 * destinoSmtp and the sender through enderecosDe. It then has montarMensagem build the whole
 * message in memory, and streams that buffer to the server with lerCorpo as the upload callback.
 * The helpers in the anonymous namespace do the encoding (base64 lines, the date header, encoded
 * header words), and motivo turns a libcurl failure code into a Portuguese reason.
 */
#include "messaging/EnvioEmail.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace orvia::messaging {

namespace {

// Plain means every character lies in 32..126 or is a tab. An empty string counts as plain, so an
// empty subject goes out unencoded.
bool soAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t'))) return false;
    return true;
}

// Base64 cut into lines of 76 characters, each ending in CRLF. For example, 100 bytes give 136
// characters, sent as a line of 76 and a line of 60. Empty data gives an empty result.
QByteArray base64Linhas(const QByteArray& dados) {
    const QByteArray b = dados.toBase64();
    QByteArray saida;
    saida.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (int i = 0; i < b.size(); i += 76) saida += b.mid(i, 76) + "\r\n";
    return saida;
}

// Uses the C locale so day and month names come out in English whatever the system language is.
QByteArray dataRfc(const QDateTime& agora) {
    const QLocale c = QLocale::c();
    // The offset is taken in minutes: -10800 seconds gives -180, written as "-0300".
    const int off = agora.offsetFromUtc() / 60;
    const QString fuso = QStringLiteral("%1%2%3")
                             .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(off) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(off) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + fuso).toLatin1();
}

// A file name for a MIME parameter, RFC 2231 (percent-encoded UTF-8).
QByteArray nomeRfc2231(const QString& nome) { return "UTF-8''" + QUrl::toPercentEncoding(nome); }

// The read callback libcurl calls for the upload. The pair holds the message and how much of it
// was already sent. Each call copies at most tamanho*n bytes and advances the position. Once
// everything is copied it returns 0, which tells libcurl the upload is over.
size_t lerCorpo(char* destino, size_t tamanho, size_t n, void* userdata) {
    auto* fonte = static_cast<std::pair<const QByteArray*, qsizetype>*>(userdata);
    const qsizetype resta = fonte->first->size() - fonte->second;
    const qsizetype k = std::min<qsizetype>(resta, static_cast<qsizetype>(tamanho * n));
    if (k > 0) std::memcpy(destino, fonte->first->constData() + fonte->second, static_cast<size_t>(k));
    fonte->second += k;
    return static_cast<size_t>(k);
}

// Known libcurl codes get a fixed sentence, several of them naming the host. Any other code uses
// the error buffer's text, or libcurl's own description when the buffer is empty, plus the
// server's reply code when one was received.
QString motivo(CURLcode rc, long resposta, const char* detalhe, const QString& host) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("servidor %1 não encontrado").arg(host);
    case CURLE_COULDNT_CONNECT: return QStringLiteral("servidor %1 não responde").arg(host);
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("tempo esgotado esperando o servidor %1").arg(host);
    case CURLE_LOGIN_DENIED: return QStringLiteral("usuário ou senha recusados pelo servidor");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor não aceitou conexão segura (STARTTLS); a senha não foi enviada");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("o certificado do servidor não foi reconhecido (%1)").arg(QString::fromUtf8(detalhe));
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("falha na conexão segura (%1)").arg(QString::fromUtf8(detalhe));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return QStringLiteral("o servidor encerrou a conexão");
    default: break;
    }
    QString t = QString::fromUtf8(*detalhe ? detalhe : curl_easy_strerror(rc));
    if (resposta > 0) t += QStringLiteral(" (resposta %1)").arg(resposta);
    return t;
}

// Constructed once, as a function-local static in enviarEmail, so curl_global_init runs on the
// first send only.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

// Each piece between separators must be one address with a single @ and a dot after it, and no
// blanks, angle brackets or quotes. One bad piece rejects the whole input, and an input with no
// pieces also gives nothing.
std::optional<QStringList> enderecosDe(const QString& para) {
    static const QRegularExpression separador(QStringLiteral("[;,\\s]+"));
    static const QRegularExpression endereco(QStringLiteral("^[^@\\s<>\"]+@[^@\\s<>\"]+\\.[^@\\s<>\"]+$"));
    QStringList lista;
    for (const QString& p : para.split(separador, Qt::SkipEmptyParts)) {
        if (!endereco.match(p).hasMatch()) return std::nullopt;
        lista.append(p);
    }
    if (lista.isEmpty()) return std::nullopt;
    return lista;
}

QByteArray cabecalhoCodificado(const QString& texto) {
    if (soAscii(texto)) return texto.toLatin1();
    // Whole characters per word: 45 bytes of UTF-8 make 60 of base64, 72 with the markers.
    QList<QByteArray> palavras;
    QByteArray atual;
    for (int i = 0; i < texto.size(); ++i) {
        QString ch(texto[i]);
        // A surrogate pair is taken as one character, so an encoded word never splits it.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size()) ch += texto[++i];
        const QByteArray u = ch.toUtf8();
        // A new word starts before any character that would push the current word past 45 bytes.
        // So a two-byte character arriving at byte 44 opens the next word.
        if (atual.size() + u.size() > 45) {
            palavras.append(atual);
            atual.clear();
        }
        atual += u;
    }
    if (!atual.isEmpty()) palavras.append(atual);
    QByteArray saida;
    for (const QByteArray& p : palavras) {
        // Every word after the first is folded onto a continuation line (CRLF and a space).
        if (!saida.isEmpty()) saida += "\r\n ";
        saida += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return saida;
}

QByteArray montarMensagem(const ServidorSmtp& s, const MensagemEmail& m, const QDateTime& agora, const QString& id) {
    // The boundary gets a fresh UUID each time, so it cannot show up in the text or the
    // attachments by chance.
    const QByteArray fronteira = "=_orvia_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray nome = s.nome.trimmed().isEmpty() ? QByteArray() : cabecalhoCodificado(s.nome.trimmed());
    // An ASCII display name is sent as a quoted string, with backslashes and quotes escaped. A
    // non-ASCII name stays as encoded words, which are left unquoted.
    if (!nome.isEmpty() && soAscii(s.nome.trimmed()))
        nome = '"' + nome.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    QByteArray msg;
    msg += "Date: " + dataRfc(agora) + "\r\n";
    msg += "From: " + (nome.isEmpty() ? QByteArray() : nome + ' ') + '<' + s.endereco.trimmed().toUtf8() + ">\r\n";
    msg += "To: " + m.para.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    msg += "Subject: " + cabecalhoCodificado(m.assunto) + "\r\n";
    msg += "Message-ID: <" + id.toUtf8() + ">\r\n";
    msg += "MIME-Version: 1.0\r\n";
    msg += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    msg += "--" + fronteira + "\r\n";
    msg += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    QString texto = m.texto;
    // Line ends are first reduced to LF and then all turned into CRLF, so text that already had
    // CRLF does not end up with CR CR LF.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    msg += base64Linhas(texto.toUtf8());
    for (const QString& caminho : m.anexos) {
        QFile f(caminho);
        // Each attachment is read whole into memory. A file that cannot be opened stops the build
        // with an exception, which enviarEmail turns into its return text.
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("não foi possível ler o anexo %1").arg(caminho).toStdString());
        const QByteArray dados = f.readAll();
        const QString nomeArquivo = QFileInfo(caminho).fileName();
        msg += "--" + fronteira + "\r\n";
        msg += "Content-Type: application/octet-stream; name=\"" + cabecalhoCodificado(nomeArquivo) + "\"\r\n";
        // The name is given twice: as encoded words in the Content-Type parameter, and
        // percent-encoded per RFC 2231 in the disposition.
        msg += "Content-Disposition: attachment; filename*=" + nomeRfc2231(nomeArquivo) + "\r\n";
        msg += "Content-Transfer-Encoding: base64\r\n\r\n";
        msg += base64Linhas(dados);
    }
    msg += "--" + fronteira + "--\r\n";
    return msg;
}

std::optional<DestinoSmtp> destinoSmtp(const QString& host, bool comSenha) {
    QString h = host.trimmed();
    DestinoSmtp d;
    bool smtps = false;
    if (h.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
        smtps = true;
        h = h.mid(8);
    } else if (h.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) {
        h = h.mid(7);
    }
    while (h.endsWith(QLatin1Char('/'))) h.chop(1);
    // Accepts a host name or a bracketed IPv6 address, with an optional port of up to five digits.
    // Anything else, such as a path or a user part, makes the host invalid.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(?::(\\d{1,5}))?$"));
    const auto mm = re.match(h);
    if (!mm.hasMatch()) return std::nullopt;
    int porta = mm.captured(2).isEmpty() ? (smtps ? 465 : (comSenha ? 587 : 25)) : mm.captured(2).toInt();
    if (porta < 1 || porta > 65535) return std::nullopt;
    d.url = (smtps ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + mm.captured(1) + QLatin1Char(':') +
            QString::number(porta);
    d.exigeTls = smtps || comSenha;
    return d;
}

std::optional<QString> enviarEmail(const ServidorSmtp& s, const MensagemEmail& m) {
    // The checks run in order (host, then sender, then the message build), and each failure
    // returns its reason before any connection is made.
    static CurlGlobal global;
    const bool comSenha = !s.senha.isEmpty();
    const auto destino = destinoSmtp(s.host, comSenha);
    if (!destino) return QStringLiteral("servidor SMTP inválido: \"%1\"").arg(s.host);
    if (!enderecosDe(s.endereco)) return QStringLiteral("endereço do remetente inválido nas configurações");
    QByteArray corpo;
    try {
        // The Message-ID is a new UUID at the sender's domain, meaning the part after the @.
        const QString dominio = s.endereco.section(QLatin1Char('@'), 1).trimmed();
        corpo = montarMensagem(s, m, QDateTime::currentDateTime(),
                               QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') + dominio);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return QStringLiteral("falha ao iniciar o envio");
    // libcurl writes its detailed error text into this buffer. The buffer, the recipient list and
    // fonte all stay alive until curl_easy_perform returns.
    char erro[CURL_ERROR_SIZE] = {0};
    const QByteArray url = destino->url.toUtf8();
    const QByteArray de = '<' + s.endereco.trimmed().toUtf8() + '>';
    const QByteArray usuario = s.usuario.toUtf8();
    const QByteArray senha = s.senha.toUtf8();
    const QByteArray ca = s.arquivoCa.toLocal8Bit();
    curl_slist* rcpt = nullptr;
    // Recipients go to libcurl in angle brackets, one entry per address.
    for (const QString& p : m.para) rcpt = curl_slist_append(rcpt, ('<' + p.toUtf8() + '>').constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcptGuard(rcpt, &curl_slist_free_all);
    std::pair<const QByteArray*, qsizetype> fonte{&corpo, 0};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.esperaConexaoMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(s.esperaTotalMs));
    curl_easy_setopt(c, CURLOPT_USE_SSL, destino->exigeTls ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_TRY));
    // Both the certificate chain and the host name are checked. arquivoCa, when set, replaces the
    // certificate authorities libcurl uses by default.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (!usuario.isEmpty()) curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    if (comSenha) curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // The body is uploaded from corpo through lerCorpo, and the declared size gives libcurl the
    // length up front.
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &lerCorpo);
    curl_easy_setopt(c, CURLOPT_READDATA, &fonte);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return std::nullopt;
    // On failure, the server's last reply code, if any, is added to the reason.
    long resposta = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta);
    return motivo(rc, resposta, erro, destino->url);
}

}  // namespace orvia::messaging
