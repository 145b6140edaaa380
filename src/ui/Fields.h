#pragma once
// Behaviours the store's edit fields share.
class QLineEdit;

namespace orvia::ui {

// The field shows what will be used: typed letters become upper (or lower) case as they are typed.
void forcarMaiusculas(QLineEdit* field);
void forcarMinusculas(QLineEdit* field);

}  // namespace orvia::ui
