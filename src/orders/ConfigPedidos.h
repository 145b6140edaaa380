#pragma once
// The site data of the quote printing screen, kept in CHAVE.Ini of the working folder.
#include "core/Settings.h"

namespace orvia::orders {

// The access code "Mult Loja" asks for; empty (the default) accepts none.
inline constexpr settings::Key kCodigoMultLoja{settings::kChaveIni, false, "MULTLOJA", "CODIGO", ""};
// The chain's stores whose letterhead a quote may carry: CNPJ and logo file (program folder) of stores 1 to 4.
inline constexpr settings::Key kCnpjLoja[] = {
    {settings::kChaveIni, false, "MULTLOJA", "CNPJ1", ""},
    {settings::kChaveIni, false, "MULTLOJA", "CNPJ2", ""},
    {settings::kChaveIni, false, "MULTLOJA", "CNPJ3", ""},
    {settings::kChaveIni, false, "MULTLOJA", "CNPJ4", ""},
};
inline constexpr settings::Key kLogoLoja[] = {
    {settings::kChaveIni, false, "MULTLOJA", "LOGO1", "Logo1.bmp"},
    {settings::kChaveIni, false, "MULTLOJA", "LOGO2", "Logo2.bmp"},
    {settings::kChaveIni, false, "MULTLOJA", "LOGO3", "Logo3.bmp"},
    {settings::kChaveIni, false, "MULTLOJA", "LOGO4", "Logo4.bmp"},
};
// The own store's logo (program folder).
inline constexpr settings::Key kLogoProprio{settings::kChaveIni, false, "ORCAMENTO_PDF", "LOGO", "Logo1.bmp"};
// The store (its code, as in the session) whose PDF quote leaves out the ICMS column.
inline constexpr settings::Key kLojaSemIcms{settings::kChaveIni, false, "ORCAMENTO_PDF", "LOJA_SEM_ICMS", ""};

}  // namespace orvia::orders
