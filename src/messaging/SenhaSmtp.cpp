/*
 * Encrypts and decrypts the mail server password with AES-256-GCM through OpenSSL's EVP interface,
 * using a key hashed from the secret text. cifrarSenha draws a random 12-byte nonce, encrypts,
 * takes the 16-byte tag and returns "g1:" followed by the base64 of nonce, cipher text and tag.
 * decifrarSenha splits that layout apart again and returns a value only when the tag check passes.
 * Both sides build the key with chaveDe, so the same secret must be given to each.
 */
#include "messaging/SenhaSmtp.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace orvia::messaging {

namespace {

// The IV length is set explicitly to this value in both directions, so both sides must agree on
// it.
constexpr int kNonce = 12;
constexpr int kTag = 16;
// Marks the stored format; decifrarSenha rejects any text that does not start with it.
const QByteArray kPrefixo = QByteArrayLiteral("g1:");

QByteArray chaveDe(const QString& segredo) {
    // The key file's text is stretched into a 256-bit key; the label keeps it apart from any other use.
    return QCryptographicHash::hash(QByteArrayLiteral("orvia-email-v1:") + segredo.toUtf8(), QCryptographicHash::Sha256);
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

QString cifrarSenha(const QString& senha, const QString& segredo) {
    // An empty password needs no secret and gives empty text, which decifrarSenha maps back to an
    // empty password.
    if (senha.isEmpty()) return {};
    if (segredo.isEmpty()) throw std::runtime_error("chave do email não configurada");
    const QByteArray chave = chaveDe(segredo);
    const QByteArray claro = senha.toUtf8();
    QByteArray nonce(kNonce, '\0');
    // A fresh nonce on every call means the same password encrypted twice gives two different
    // texts.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonce) != 1) throw std::runtime_error("sem números aleatórios");
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // GCM cipher text is as long as the plain text, so the buffer holds it with room left at the
    // end for the tag.
    QByteArray saida(claro.size() + kTag, '\0');
    int n = 0, m = 0;
    // Any failing step throws, and the unique_ptr frees the context on every path.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()), &n,
                          reinterpret_cast<const unsigned char*>(claro.constData()), claro.size()) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()) + n, &m) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, saida.data() + n + m) != 1)
        throw std::runtime_error("falha ao cifrar a senha");
    // Trims the buffer to cipher text plus tag. For example, an 8-byte password gives 24 bytes
    // here and 36 with the nonce, which is 48 base64 characters, 51 in all with the prefix.
    saida.resize(n + m + kTag);
    return QString::fromLatin1(kPrefixo + (nonce + saida).toBase64());
}

std::optional<QString> decifrarSenha(const QString& cifrada, const QString& segredo) {
    // An empty stored text is an empty password, not a failure.
    if (cifrada.isEmpty()) return QString();
    const QByteArray texto = cifrada.trimmed().toLatin1();
    if (!texto.startsWith(kPrefixo) || segredo.isEmpty()) return std::nullopt;
    const QByteArray bruto = QByteArray::fromBase64(texto.mid(kPrefixo.size()));
    // Anything shorter than 28 bytes cannot hold a nonce and a tag. Exactly 28 bytes is an empty
    // body.
    if (bruto.size() < kNonce + kTag) return std::nullopt;
    const QByteArray nonce = bruto.left(kNonce);
    const QByteArray tag = bruto.right(kTag);
    // A 36-byte blob splits into a 12-byte nonce, an 8-byte body and a 16-byte tag.
    const QByteArray corpo = bruto.mid(kNonce, bruto.size() - kNonce - kTag);
    const QByteArray chave = chaveDe(segredo);
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray claro(corpo.size() + 16, '\0');
    int n = 0, m = 0;
    // The tag-setting control takes a non-const pointer, hence this copy.
    QByteArray tagMutavel = tag;
    // The tag is set before DecryptFinal_ex, which then fails on a wrong secret or altered text.
    // In that case the function returns nothing instead of throwing.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(claro.data()), &n,
                          reinterpret_cast<const unsigned char*>(corpo.constData()), corpo.size()) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tagMutavel.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(claro.data()) + n, &m) != 1)
        return std::nullopt;
    // Keeps only the bytes the cipher actually produced.
    claro.resize(n + m);
    return QString::fromUtf8(claro);
}

}  // namespace orvia::messaging
