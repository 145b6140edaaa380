#pragma once
// Printing a DAV the counter has just stored, as the workstation's settings ask: on the default printer or the one
// named in the settings, first shown in the preview, or handed to the print queue of a print station.
#include "counter/ImpressaoDav.h"

#include <QString>
#include <functional>

namespace orvia::counter {

class TFormBalcao_Orca;

// The store's header lines; the program fills it from its identity file at start-up.
void definirDadosLoja(std::function<DadosLoja()> fonte);
// The store's header lines as set at start-up (empty before).
DadosLoja dadosLoja();

// The DAV just stored, printed through the preview: one of the counter's after-save steps. A failure to read the
// stored DAV or to lay it out is thrown (db::DbError, std::exception), for the step to report it with the DAV's
// number; the messages of the document and of the device, and the preview's own database work, are shown there.
void imprimirNoBalcao(TFormBalcao_Orca* tela, const QString& numero, const QString& titulo);
// The order queued for the print station (IMP_CODIGO "1"): only its number. Throws db::DbError.
void enfileirarNoBalcao(TFormBalcao_Orca* tela, const QString& numero);

}  // namespace orvia::counter
