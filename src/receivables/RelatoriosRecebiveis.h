#pragma once
// The duplicata's two page reports, fed by the instalment listing (V_LANC_DUPLICATAS1):
// "Rp_DP_Aberto", one duplicata with its amount in words (parameter "ext"), and "Rp_Carne", one payment slip with
// its stub per listed instalment, three to an A4 page.
#include <QString>

namespace orvia::recebiveis {

inline QString kRelatorioDuplicata() { return QStringLiteral("Rp_DP_Aberto"); }
inline QString kRelatorioCarne() { return QStringLiteral("Rp_Carne"); }

// Registers both layouts with the page-report engine (again is harmless).
void registrarRelatoriosRecebiveis();

}  // namespace orvia::recebiveis
