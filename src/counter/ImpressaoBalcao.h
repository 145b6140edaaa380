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

// The DAV just stored, printed through the preview (Part of the after-save steps). Throws nothing; the messages of
// the document and of the device are shown to the user.
void imprimirNoBalcao(TFormBalcao_Orca* tela, const QString& numero, const QString& titulo);
// The order queued for the print station (IMP_CODIGO "1"): only its number.
void enfileirarNoBalcao(TFormBalcao_Orca* tela, const QString& numero);
// Installs both as the counter's after-save steps.
void instalarImpressaoBalcao();

}  // namespace orvia::counter
