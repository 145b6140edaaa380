#pragma once
// The product search's side windows that look beyond the store: stock by branch, photos and suppliers.
namespace orvia::products {
// Makes "Localiza Nivel de Estoque nas Filiais", "Pesquisa Imagem do Produto" and the supplier button open their
// windows.
void instalarOutrasLojas();
}  // namespace orvia::products
