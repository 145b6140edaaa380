#pragma once
// Program start: the login screen, the data modules with the first connection, the store identity.
#include <memory>

namespace orvia::db {
class TDM;
}

namespace orvia::app {

using db::TDM;
class TForm_Login;

struct Startup {
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TForm_Login> login;
};

// Runs the start-up sequence. A database that cannot be reached shows the database layer's message
// and leaves the login screen usable.
Startup iniciar();
// Name, version and Qt's own Brazilian Portuguese texts; iniciar() runs it first.
void prepararAplicacao();
// Loads Qt's Brazilian Portuguese translations (the distribution's package); false when they are not installed.
bool carregarTraducoesQt();
void ligarTelas();

}  // namespace orvia::app
