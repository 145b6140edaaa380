#pragma once
// The core data module: the one connection to the store's database shared by every screen, the
// access record of the login, and the company record.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QString>
#include <memory>

namespace orvia::db {

class TDM {
public:
    TDM();
    ~TDM();

    // The main connection; it opens on first use with the parameters of dbxconnections.ini
    // (section FBConnection), read again at every opening.
    Connection& conexao();
    void conectar();
    bool conectado() const;

    // Next value of a generator (0 when the statement returns no row).
    qint64 GerarCodigo(const QString& generator);

    // "select * from PROC_ACESSO3(:param,:param2)": the access record of a user and password code.
    // Stays in SQLD_Acesso until the procedure runs again (a manager release runs it too).
    bool abrirAcesso(const QString& usuario, const QString& codigoSenha);
    const RecordSet& SQLD_Acesso() const { return acesso_; }

    // First row of CADASTRO_EMPRESA, read when the data modules start; opening it connects.
    void abrirEmpresa();
    const RecordSet& CDS_Empresa() const { return empresa_; }

    // Stock of one barcode in every store (PRODUTOS_MATRIZ), read on demand: the table holds a row
    // per product, too many to keep in memory on a workstation.
    Row estoqueMatriz(const QString& codBarras);

    // The shared instance used by the screens.
    static TDM& instance();
    static void setInstance(TDM* dm);

private:
    ConnectOptions opcoesConexao() const;

    Connection connection_;
    RecordSet acesso_;
    RecordSet empresa_;
};

}  // namespace orvia::db
