#pragma once
// The store's identity kept in DLL2.xlm: the header of printed documents and the parameters
// "01".."12" handed to every page report. Widget-free, so the database tool writes it without the screens.
#include "db/RecordSet.h"

#include <QMap>
#include <QString>

namespace orvia::db {

class Connection;

class StoreIdentity {
public:
    // The record's layout, as the file is created when missing. The document fields hold what the company record
    // holds: a CNPJ with its punctuation takes 18 characters, a state registration up to 20.
    static QList<FieldDef> layout();

    // Opens (or creates empty) the file in the program folder and reads its first row. A file written with an
    // earlier layout (narrower fields) is read field by field.
    bool carregar(QString* error = nullptr);
    bool carregar(const QString& path, QString* error = nullptr);

    // Writes the file from the company record (`CADASTRO_EMPRESA`, first row); no company gives an empty file.
    static bool gravarDaEmpresa(Connection& c, const QString& path, QString* error = nullptr);

    bool vazio() const { return !temLinha_; }
    QString nome() const { return campo(QStringLiteral("NOME")); }
    QString fantasia() const { return campo(QStringLiteral("FANTASIA")); }
    // ENDERECO + " Nº" + Numero
    QString endereco() const;
    QString bairro() const { return campo(QStringLiteral("BAIRRO")); }
    QString cidade() const { return campo(QStringLiteral("CIDADE")); }
    QString cnpj() const { return campo(QStringLiteral("CPF_CNPJ_FINAL")); }
    QString ie() const { return campo(QStringLiteral("RG")); }
    QString cep() const { return campo(QStringLiteral("CEP")); }
    QString telefone() const { return campo(QStringLiteral("TELEFONE")); }
    QString fax() const { return campo(QStringLiteral("FAX")); }
    QString celular() const { return campo(QStringLiteral("CELULAR")); }
    QString email() const { return campo(QStringLiteral("EMAIL")); }

    // "01" .. "12" for the page reports; all empty when the file has no row.
    QMap<QString, QString> parametrosRelatorio() const;

    static StoreIdentity& instance();

private:
    QString campo(const QString& name) const;
    RecordSet rs_{layout()};
    bool temLinha_ = false;
};

}  // namespace orvia::db
