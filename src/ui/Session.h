#pragma once
// Who is logged in and what they may do: the login state every screen reads.
#include "db/RecordSet.h"

#include <QString>

namespace orvia::ui {

class Session {
public:
    static constexpr int kFlagCount = 200;

    QString usuario;  // login name, upper case
    QString loja;     // the user's store code; "001" is the head office
    QString flags = QString(kFlagCount, QLatin1Char('N'));
    QString FRASE_SECRETA;  // unscrambled phrase, or the sentinel when the user has none
    QString FRASE_CERTA;    // phrase last confirmed in the phrase dialog
    QString Pass_word;      // "S" when the phrase dialog was cancelled
    int W = 0;              // wrong phrases in the current round
    QString IP_LOCAL;

    // Flag A<n> (1..200) as stored: "S", "N" or blank for an unknown number.
    QString flag(int n) const;
    bool permite(int n) const { return flag(n) == QLatin1String("S"); }
    bool nega(int n) const { return flag(n) == QLatin1String("N"); }
    bool fraseConfirmada() const { return FRASE_CERTA == FRASE_SECRETA; }

    // Copies the access record's store, flags and phrase.
    static Session fromAccessRecord(const db::RecordSet& acesso, const QString& usuario);

    // The logged-in user's session, set by the main window when it opens; the screens read it.
    static Session& atual();
    static void definirAtual(const Session& session);
};

// "Acesso não Autorizado para Usuário:" followed by the user name.
QString acessoNaoAutorizado(const QString& usuario);

}  // namespace orvia::ui
