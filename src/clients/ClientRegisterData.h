#pragma once
// The client register's record in the database: reading it, checking its CPF/CNPJ, numbering a new
// client, and the one-transaction save and delete. No widgets here; the screen shows the outcomes.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvia::clients {

// The columns of CLIENTES the register writes. The credit columns (CR_*) are kept by the sales side
// and the register never rewrites them; USUARIO and LOJA are written only when a client is created.
const QStringList& colunasDoCadastro();

enum class Gravacao {
    Gravado,
    DocumentoInvalido,  // the CPF/CNPJ has wrong check digits (or is empty)
    Duplicado,          // another client is stored under the same CPF/CNPJ text
    Falha,              // the database refused the record; nothing was kept
};

class CadastroClientes {
public:
    explicit CadastroClientes(db::Connection& conexao);

    // Replaces the rows of `rs` with an empty set of the record's columns, ready for a new client.
    void abrirVazio(db::RecordSet& rs);
    // Replaces the rows of `rs` with the clients stored under a CPF/CNPJ (typed with or without its
    // punctuation); false when there is none.
    bool carregar(db::RecordSet& rs, const QString& cpfCnpj);
    // Whether a client other than `exceto` is stored under exactly this CPF/CNPJ text.
    bool cadastrado(const QString& cpfCnpj, std::optional<qint64> exceto = {});

    // Saves the pending record of `rs` (being inserted or edited). A new client, or one whose CPF/CNPJ
    // changed, must carry a valid number that no other client has; nothing is written otherwise. A new
    // client draws its code from INSERECODCLIENTE first (a failed write leaves a gap in the codes). The
    // write runs in one transaction; on success the record is posted, on failure `rs` keeps it pending.
    Gravacao gravar(db::RecordSet& rs, const QString& usuario, const QString& loja);

    // Deletes the current client of `rs` in one transaction and drops it from `rs`. Throws DbError.
    void excluir(db::RecordSet& rs);

    // The register's small search by CPF/CNPJ, RG or the beginning of the name, into `rs`.
    void pesquisar(db::RecordSet& rs, const QString& texto);

private:
    db::Connection& conexao_;
};

// A date typed as dd/mm/yy: two-digit years fall within fifty years of `hoje` either way.
std::optional<QDate> lerDataCurta(const QString& texto, const QDate& hoje);

}  // namespace orvia::clients
