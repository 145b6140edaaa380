#pragma once
// The page-report layouts the service screens print. Registering twice is harmless.

namespace orvia::services {

inline constexpr const char* kRpTipoServico = "Rp_Tipo_Servico";

void registrarRelatorios();

}  // namespace orvia::services
