#pragma once
// The branch connection: a second database connection to another store, opened on the store list's address and
// path, independent of the main connection (opening or failing it never touches that one).
#include "db/Connection.h"

#include <QString>
#include <memory>

namespace orvia::db {

// A row of the store list (ACESSO_LOJAS) as the branch connection reads it.
struct LojaRede {
    QString loja;       // store code; "001" is the head office
    QString fantasia;   // trade name
    QString ip;         // database server host ("host" or "host/port")
    QString diretorio;  // database file on that server
};

// The store list, as the screens read it.
QList<LojaRede> lojasDaRede(Connection& principal);

class ConexaoFilial {
public:
    enum class Resultado { Conectado, ForaDoAr, Falhou };

    // `arquivo` is the settings file of the working folder that keeps the section (CX.Ini, COT.Ini ...);
    // `secao` the connection's name.
    ConexaoFilial(QString arquivo, QString secao = QStringLiteral("FBConnection2"));
    ~ConexaoFilial();

    // Closes any previous connection, then tests the server, writes the section and opens the connection.
    // `corte` > 0 cuts the built Database value to that many characters (a screen that keeps it in a short field).
    Resultado conectar(const LojaRede& loja, int corte = 0);
    // The photo server named in the settings (CHAVE.Ini, FOTOS); its parameters file is removed once the
    // connection is open. Unreachable or not configured: "Servidor Indisponivel!".
    Resultado conectarFotos();
    // Same, with a whole database value and no store row (the order-sending connection).
    Resultado conectarBanco(const QString& database);

    bool conectado() const;
    Connection& conexao();
    void fechar();

    // "Servidor Off Line! Verificar a conexão." or "Não foi possível conectar a base '...'. ..." of the last try.
    const QString& mensagem() const { return mensagem_; }
    // "Erro na conexão!Verifique se o Servidor esta disponivel!!!": what the screens show after a failed open.
    static QString mensagemFalha();

    // The value of `Database` for a store: "ip:path" ("host/port:path" when the address names a port, written
    // "host/port" or "host:port"), or the path alone when there is no address.
    static QString database(const QString& ip, const QString& diretorio);
    // How long the server test waits (tests shorten or lengthen it).
    static void definirLimiteAlcance(int ms);

private:
    Resultado abrir(const QString& database, const QString& diretorio);
    QString arquivo_;
    QString secao_;
    std::unique_ptr<Connection> conexao_;
    QString mensagem_;
};

}  // namespace orvia::db
