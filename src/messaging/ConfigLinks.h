#pragma once
// Settings of the screens that reach outside the store system (CHAVE.Ini of the working folder, section LINKS):
// the chat host, the web screen's start and home pages, the map service's key and the mail server's extra
// certificate authorities.
#include "core/Settings.h"

namespace orvia::messaging {

inline constexpr settings::Key kHostChat{settings::kChaveIni, false, "LINKS", "HOST_WATSAPP", "https://wa.me"};
inline constexpr settings::Key kPaginaInicial{settings::kChaveIni, false, "LINKS", "PAGINA_INICIAL",
                                              "https://www.gov.br/receitafederal"};
inline constexpr settings::Key kPaginaHome{settings::kChaveIni, false, "LINKS", "PAGINA_HOME", "https://www.gov.br"};
inline constexpr settings::Key kChaveMapa{settings::kChaveIni, false, "LINKS", "CHAVE_MAPA", ""};
inline constexpr settings::Key kCaSmtp{settings::kChaveIni, false, "LINKS", "CA_SMTP", ""};

}  // namespace orvia::messaging
