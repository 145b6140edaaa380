/*
 * Derives, checks, reads and stores the administrator code's salted PBKDF2-HMAC-SHA256 hash.
 * gerarHashCodigo draws a fresh random salt and derives the hash from it. conferirCodigo
 * re-derives the hash from a typed code with the stored salt and iteration count, then compares
 * the two in constant time. The hash lives in row ID 1 of CODIGO_ADMINISTRADOR, with salt and hash
 * as hex text. lerCodigoAdministrador decodes that row and gravarCodigoAdministrador overwrites
 * it.
 */
#include "invoices/saida/CodigoAdministrador.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace orvia::notas {

namespace {

// Salt and derived-key sizes in bytes; conferirCodigo compares exactly kTamanhoHash bytes.
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;

QByteArray derivar(const QString& codigo, const QByteArray& sal, int iteracoes) {
    QByteArray texto = codigo.toUtf8();
    QByteArray saida(kTamanhoHash, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(texto.constData(), static_cast<int>(texto.size()),
                                     reinterpret_cast<const unsigned char*>(sal.constData()),
                                     static_cast<int>(sal.size()), iteracoes, EVP_sha256(), kTamanhoHash,
                                     reinterpret_cast<unsigned char*>(saida.data()));
    // The UTF-8 copy of the code is wiped before the failure check, so it is cleared whether
    // derivation succeeded or not.
    OPENSSL_cleanse(texto.data(), static_cast<size_t>(texto.size()));
    if (ok != 1) throw std::runtime_error("PBKDF2 falhou");
    return saida;
}

}  // namespace

HashCodigo gerarHashCodigo(const QString& codigo, int iteracoes) {
    HashCodigo h;
    h.sal = QByteArray(kTamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(h.sal.data()), kTamanhoSal) != 1)
        throw std::runtime_error("sem bytes aleatórios para o sal");
    h.iteracoes = iteracoes;
    h.hash = derivar(codigo, h.sal, iteracoes);
    return h;
}

bool conferirCodigo(const QString& codigo, const HashCodigo& guardado) {
    // A stored hash of any other length is refused before CRYPTO_memcmp reads kTamanhoHash bytes
    // from it.
    if (guardado.sal.isEmpty() || guardado.iteracoes <= 0 || guardado.hash.size() != kTamanhoHash) return false;
    const QByteArray calculado = derivar(codigo, guardado.sal, guardado.iteracoes);
    return CRYPTO_memcmp(calculado.constData(), guardado.hash.constData(), kTamanhoHash) == 0;
}

std::optional<HashCodigo> lerCodigoAdministrador(db::Connection& c) {
    const db::RecordSet rs =
        c.query(QStringLiteral("select SAL, ITERACOES, HASH_CODIGO from CODIGO_ADMINISTRADOR where ID = :ID"),
                {{QStringLiteral("ID"), 1}});
    // No row means no code has been set, and the caller gets none.
    if (rs.recordCount() == 0) return std::nullopt;
    HashCodigo h;
    // An empty SAL or HASH_CODIGO column decodes to an empty array, which conferirCodigo then
    // refuses.
    h.sal = QByteArray::fromHex(rs.value(0, QStringLiteral("SAL")).toString().trimmed().toLatin1());
    h.iteracoes = rs.value(0, QStringLiteral("ITERACOES")).toInt();
    h.hash = QByteArray::fromHex(rs.value(0, QStringLiteral("HASH_CODIGO")).toString().trimmed().toLatin1());
    return h;
}

void gravarCodigoAdministrador(db::Connection& c, const QString& codigo, int iteracoes) {
    // The slow derivation runs before the transaction opens.
    const HashCodigo h = gerarHashCodigo(codigo, iteracoes);
    db::Transaction tr(c);
    // Matching on ID keeps a single row: an existing row 1 is updated, otherwise it is inserted.
    c.execute(QStringLiteral("update or insert into CODIGO_ADMINISTRADOR (ID, SAL, ITERACOES, HASH_CODIGO, ALTERADO) "
                             "values (:ID, :SAL, :ITERACOES, :HASH, CURRENT_TIMESTAMP) matching (ID)"),
              {{QStringLiteral("ID"), 1},
               {QStringLiteral("SAL"), QString::fromLatin1(h.sal.toHex())},
               {QStringLiteral("ITERACOES"), h.iteracoes},
               {QStringLiteral("HASH"), QString::fromLatin1(h.hash.toHex())}});
    tr.commit();
}

}  // namespace orvia::notas
