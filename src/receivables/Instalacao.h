#pragma once
// Connects the receivable screens to the invoice screen's "Duplicata/Boleto Bancário" and "Cheque Pré-Datado".
namespace orvia::recebiveis {
void instalarRecebiveis();
}
