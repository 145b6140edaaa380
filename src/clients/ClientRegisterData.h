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
    Duplicado,          // another client is stored under the same CPF/CNPJ, punctuation aside
    Conflito,           // a column the user changed was changed by another workstation since the load
    Falha,              // the database refused the record; nothing was kept
};

class CadastroClientes {
public:
    explicit CadastroClientes(db::Connection& conexao);

    // Replaces the rows of `rs` with an empty set of the record's columns, ready for a new client.
    void abrirVazio(db::RecordSet& rs);
    // Replaces the rows of `rs` with the clients stored under a CPF/CNPJ (typed with or without its
    // punctuation), oldest first; false when there is none. More than one row is a number registered
    // twice before the register compared numbers by their key.
    bool carregar(db::RecordSet& rs, const QString& cpfCnpj);
    // Whether a client other than `exceto` is stored under this CPF/CNPJ, punctuation aside.
    bool cadastrado(const QString& cpfCnpj, std::optional<qint64> exceto = {});

    // Saves the pending record of `rs` (being inserted or edited). A new client, or one whose CPF/CNPJ
    // changed, must carry a valid number that no other client has; nothing is written otherwise. A new
    // client draws its code from INSERECODCLIENTE first (a failed write leaves a gap in the codes). An
    // edited client writes only the columns the user changed (see db::Provider), so a block made
    // meanwhile by the client search or another workstation stays. The write runs in one transaction;
    // on success the record is posted, on failure `rs` keeps it pending.
    Gravacao gravar(db::RecordSet& rs, const QString& usuario, const QString& loja);
    // After Gravacao::Conflito: the columns changed both here and by another workstation.
    const QStringList& conflitos() const { return conflitos_; }

    // Deletes the current client of `rs` in one transaction and drops it from `rs`. Throws DbError.
    void excluir(db::RecordSet& rs);

    // The register's small search by CPF/CNPJ, RG or the beginning of the name, into `rs`.
    void pesquisar(db::RecordSet& rs, const QString& texto);

private:
    Gravacao gravarAlteracao(db::RecordSet& rs, bool conferirDuplicado);

    db::Connection& conexao_;
    QStringList conflitos_;
};

// A date typed as dd/mm/yy: two-digit years fall within fifty years of `hoje` either way.
std::optional<QDate> lerDataCurta(const QString& texto, const QDate& hoje);

}  // namespace orvia::clients
