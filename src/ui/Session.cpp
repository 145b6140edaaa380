/*
 * Builds the logged-in user's session from the first row of an access record set. One process-wide
 * copy lives in atual(); screens read it, and definirAtual overwrites it.
 */
#include "Session.h"

#include "core/Credentials.h"

namespace orvia::ui {

QString Session::flag(int n) const {
    if (n < 1 || n > kFlagCount) return {};
    return flags.mid(n - 1, 1);
}

Session Session::fromAccessRecord(const db::RecordSet& acesso, const QString& usuario) {
    Session s;
    s.usuario = usuario.toUpper();
    // With no access row, only the user name is set: the store stays empty, every flag stays 'N'
    // and the phrase stays empty.
    if (acesso.recordCount() == 0) return s;
    s.loja = acesso.value(0, QStringLiteral("LOJA")).toString().trimmed();
    for (int n = 1; n <= kFlagCount; ++n) {
        const QString v = acesso.value(0, QStringLiteral("A%1").arg(n)).toString().trimmed();
        // A blank column becomes a space, which flag() returns as " ". Neither permite nor nega
        // matches that value.
        s.flags[n - 1] = v.isEmpty() ? QLatin1Char(' ') : v[0];
    }
    const QString stored = acesso.value(0, QStringLiteral("FRASE_SECRETA")).toString();
    s.FRASE_SECRETA = stored.isEmpty() ? credentials::kMissingPhraseSentinel : credentials::unscramblePhrase(stored);
    return s;
}

Session& Session::atual() {
    static Session s;
    return s;
}

void Session::definirAtual(const Session& session) { atual() = session; }

QString acessoNaoAutorizado(const QString& usuario) {
    return QStringLiteral("Acesso não Autorizado para Usuário:") + usuario;
}

}  // namespace orvia::ui
