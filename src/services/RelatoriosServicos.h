#pragma once
// The page-report layouts the service screens print. Registering twice is harmless.

namespace orvia::services {

inline constexpr const char* kRpTipoServico = "Rp_Tipo_Servico";
inline constexpr const char* kRpOs = "Rp_OS";          // a service order and its lines
inline constexpr const char* kRpOsOrc = "Rp_OS_ORC";   // a service order sent to quote

void registrarRelatorios();

}  // namespace orvia::services
