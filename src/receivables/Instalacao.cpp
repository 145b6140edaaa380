/*
 * Registers the receivable reports, then points the invoice screen's duplicata and cheque openers
 * at TForm_Duplicata2 and TForm_Cheque3, passing the invoice as both arguments.
 */
#include "receivables/Instalacao.h"

#include "invoices/saida/TForm_Notafiscal6.h"
#include "receivables/RelatoriosRecebiveis.h"
#include "receivables/TForm_Cheque3.h"
#include "receivables/TForm_Duplicata2.h"

namespace orvia::recebiveis {

void instalarRecebiveis() {
    registrarRelatoriosRecebiveis();
    auto& a = notas::TForm_Notafiscal6::aberturas();
    a.duplicatas = [](notas::TForm_Notafiscal6* nota) { TForm_Duplicata2::abrir(nota, nota); };
    a.cheques = [](notas::TForm_Notafiscal6* nota) { TForm_Cheque3::abrir(nota, nota); };
}

}  // namespace orvia::recebiveis
