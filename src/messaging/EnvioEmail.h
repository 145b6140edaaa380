#pragma once
// Sending an e-mail over SMTP: the message as the server receives it (UTF-8 text, encoded subject and names, one
// named part per attachment) and the delivery, with the server's certificate verified and bounded waits.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvia::messaging {

struct ServidorSmtp {
    QString nome;       // EM_IDMESSAGE_NAME, the sender's display name
    QString endereco;   // EM_MESSAGE_ADDRESS
    QString host;       // EM_HOST_SMTP: "host[:port]" (STARTTLS) or "smtps://host[:port]"
    QString usuario;    // EM_USERNAME
    QString senha;      // in the clear only here, in memory, for the send
    QString arquivoCa;  // extra certificate authorities (a PEM file); empty = the system's
    int esperaConexaoMs = 10000;
    int esperaTotalMs = 60000;
};

struct MensagemEmail {
    QStringList para;
    QString assunto;
    QString texto;
    QStringList anexos;  // full paths
};

// The addresses typed in "Para" (separated by ";", "," or blanks); nothing when one of them is not an address.
std::optional<QStringList> enderecosDe(const QString& para);

// "=?UTF-8?B?...?=" words for a header text that is not plain ASCII (the text itself otherwise), folded so no
// encoded word passes 75 characters.
QByteArray cabecalhoCodificado(const QString& texto);

// The whole message, CRLF line ends. Reads the attachments; throws std::runtime_error naming a file it cannot read.
QByteArray montarMensagem(const ServidorSmtp& servidor, const MensagemEmail& m, const QDateTime& agora,
                          const QString& idMensagem);

// The URL libcurl gets for EM_HOST_SMTP, and whether TLS is required (always for smtps:// and when a password
// goes over the connection).
struct DestinoSmtp {
    QString url;
    bool exigeTls = false;
};
std::optional<DestinoSmtp> destinoSmtp(const QString& host, bool comSenha);

// Sends; nothing on success, the reason otherwise (in Portuguese, for "Erro ao enviar email: ").
std::optional<QString> enviarEmail(const ServidorSmtp& servidor, const MensagemEmail& m);

}  // namespace orvia::messaging
