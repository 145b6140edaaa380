/*
 * Keeps the store's details as a single row in a record-set file whose fields come from layout().
 * carregar opens or creates the file and notes whether it has a row; the accessors read trimmed
 * fields of row 0 and return empty text when there is none. gravarDaEmpresa writes a fresh file
 * from the first CADASTRO_EMPRESA row. instance() gives one shared object, which holds nothing
 * until carregar is called.
 */
#include "StoreIdentity.h"

#include "core/Paths.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/RecordSetFile.h"

namespace orvia::db {

QList<FieldDef> StoreIdentity::layout() {
    // Text fields get scale 0 and are optional unless told otherwise; the Date and Blob fields use
    // FieldDef's defaults.
    auto text = [](const char* name, int size, bool required = false) {
        return FieldDef{QString::fromLatin1(name), FieldType::Text, size, 0, required};
    };
    return {text("NOME", 50),          text("FANTASIA", 50),       text("ENDERECO", 40),
            text("NUMERO", 10),        text("BAIRRO", 50),         text("CIDADE", 40),
            text("ESTADO", 2),         text("CEP", 12),            text("TELEFONE", 15),
            text("FAX", 15),           text("CELULAR", 15),        text("EMAIL", 60),
            text("RG", 20),            text("CPF_CNPJ_FINAL", 18), FieldDef{QStringLiteral("DATANASCIMENTO"), FieldType::Date},
            text("SEXO", 1),           FieldDef{QStringLiteral("FOTO"), FieldType::Blob},
            text("HOMEPAGE", 60),      text("USUARIO", 20),        FieldDef{QStringLiteral("DATACADASTRO"), FieldType::Date},
            text("PROPRIETARIO", 50),  text("RESPNSAVEL", 50),     text("COMPRADOR", 50),
            text("IE", 20),            text("CLASSIFICACAO", 20),  text("OBS", 200),
            text("END_COBRANCA", 60),  text("CB_ENDERECO", 40),    text("CB_NUMERO", 10),
            text("CB_BAIRRO", 50),     text("CB_CIDADE", 40),      text("CB_CEP", 12),
            text("CB_ESTADO", 2),      text("CB_REFERENCIA", 60)};
}

bool StoreIdentity::carregar(QString* error) {
    // The file name comes from settings and is looked up in the program folder.
    return carregar(paths::programFile(QString::fromLatin1(settings::kStoreIdentityFile)), error);
}

bool StoreIdentity::carregar(const QString& path, QString* error) {
    // Only NotWritten counts as failure; the row flag is set whatever the result.
    const OpenResult r = openOrCreate(rs_, path, layout(), error);
    temLinha_ = rs_.recordCount() > 0;
    return r != OpenResult::NotWritten;
}

bool StoreIdentity::gravarDaEmpresa(Connection& c, const QString& path, QString* error) {
    // Firebird's "first 1" takes one row; no company gives an empty Row.
    const Row e = c.queryRow(QStringLiteral("select first 1 * from CADASTRO_EMPRESA"));
    RecordSet rs(layout());
    // With no company the file is written with the layout and no rows.
    if (!e.isEmpty()) {
        rs.append();
        const auto put = [&](const char* field, const QString& v) { rs.setFieldValue(QString::fromLatin1(field), v); };
        const auto col = [&](const char* name) { return e.value(QString::fromLatin1(name)).toString(); };
        put("NOME", col("RAZAOSOCIAL"));
        put("FANTASIA", col("FANTASIA"));
        put("ENDERECO", col("ENDERECO"));
        put("NUMERO", col("NUMERO"));
        put("BAIRRO", col("BAIRRO"));
        // CIDADE falls back to MUNICIPIO when empty.
        put("CIDADE", col("CIDADE").isEmpty() ? col("MUNICIPIO") : col("CIDADE"));
        put("ESTADO", col("UF"));
        put("CEP", col("CEP"));
        put("TELEFONE", col("FONE"));
        put("FAX", col("FAX"));
        put("CELULAR", col("CELULAR"));
        put("EMAIL", col("EMAIL"));
        // INSCESTADUAL is stored in RG, which ie() reads back; CNPJ goes to CPF_CNPJ_FINAL, read
        // by cnpj().
        put("RG", col("INSCESTADUAL"));
        put("CPF_CNPJ_FINAL", col("CNPJ"));
        // A failed post reports its error and no file is written.
        if (!rs.post()) {
            if (error) *error = rs.lastError();
            return false;
        }
    }
    return saveToFile(rs, path, error);
}

QString StoreIdentity::campo(const QString& name) const {
    if (!temLinha_) return {};
    // Only row 0 is ever read.
    return rs_.value(0, name).toString().trimmed();
}

QString StoreIdentity::endereco() const {
    if (!temLinha_) return {};
    // An empty NUMERO still leaves the " Nº" suffix.
    return campo(QStringLiteral("ENDERECO")) + QStringLiteral(" Nº") + campo(QStringLiteral("NUMERO"));
}

QMap<QString, QString> StoreIdentity::parametrosRelatorio() const {
    // Two-digit keys keep QMap's string order equal to the numbering; "05" is always empty.
    return {{QStringLiteral("01"), fantasia()}, {QStringLiteral("02"), endereco()}, {QStringLiteral("03"), bairro()},
            {QStringLiteral("04"), cidade()},   {QStringLiteral("05"), QString()},  {QStringLiteral("06"), cnpj()},
            {QStringLiteral("07"), ie()},       {QStringLiteral("08"), cep()},      {QStringLiteral("09"), telefone()},
            {QStringLiteral("10"), fax()},      {QStringLiteral("11"), celular()},  {QStringLiteral("12"), email()}};
}

StoreIdentity& StoreIdentity::instance() {
    // A function-local static, built on first call.
    static StoreIdentity s;
    return s;
}

}  // namespace orvia::db
