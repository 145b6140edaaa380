// Creates and upgrades store databases from the scripts built into the program.
#include "db/DatabaseSecret.h"
#include "app/StoreIdentity.h"
#include "db/Connection.h"
#include "db/RecordSetFile.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

using namespace orvia;

namespace {

int usage() {
    std::fputs("uso: orvia-db <comando> <banco> [...]\n"
               "  criar <banco> [--demo]        cria o banco na versão mais nova (com a loja de demonstração)\n"
               "  atualizar <banco>             aplica os scripts novos a um banco existente, sem perder dados\n"
               "  versao <banco>                mostra a versão do banco e a do programa\n"
               "  volume <banco>                enche o banco com grandes volumes (produtos e clientes)\n"
               "  identidade <banco> <arquivo>  grava a identidade da loja (DLL2.xlm) a partir do cadastro da empresa\n"
               "  guardar-senha                 lê a senha do banco da entrada e a guarda no arquivo protegido\n"
               "<banco>: caminho do arquivo (modo embutido) ou host:caminho (servidor; senha em ORVIA_FB_PASSWORD\n"
               "ou no arquivo protegido).\n",
               stderr);
    return 2;
}

db::ConnectOptions options(const QString& database) {
    db::ConnectOptions o;
    o.database = database;
    o.password = db::databasePassword();
    if (o.password.isEmpty()) o.password = qEnvironmentVariable("ORVIA_FB_PASSWORD");
    return o;
}

int writeIdentity(db::Connection& c, const QString& file) {
    const db::Row e = c.queryRow(QStringLiteral("select first 1 * from CADASTRO_EMPRESA"));
    db::RecordSet rs(app::StoreIdentity::layout());
    if (!e.isEmpty()) {
        rs.append();
        const auto put = [&](const char* field, const QString& v) { rs.setFieldValue(QString::fromLatin1(field), v); };
        put("NOME", e.value("RAZAOSOCIAL").toString());
        put("FANTASIA", e.value("FANTASIA").toString());
        put("ENDERECO", e.value("ENDERECO").toString());
        put("NUMERO", e.value("NUMERO").toString());
        put("BAIRRO", e.value("BAIRRO").toString());
        put("CIDADE", e.value("CIDADE").toString().isEmpty() ? e.value("MUNICIPIO").toString() : e.value("CIDADE").toString());
        put("ESTADO", e.value("UF").toString());
        put("CEP", e.value("CEP").toString());
        put("TELEFONE", e.value("FONE").toString());
        put("FAX", e.value("FAX").toString());
        put("CELULAR", e.value("CELULAR").toString());
        put("EMAIL", e.value("EMAIL").toString());
        put("RG", e.value("INSCESTADUAL").toString());
        put("CPF_CNPJ_FINAL", e.value("CNPJ").toString());
        if (!rs.post()) {
            std::fprintf(stderr, "identidade: %s\n", qPrintable(rs.lastError()));
            return 1;
        }
    }
    QString error;
    if (!db::saveToFile(rs, file, &error)) {
        std::fprintf(stderr, "identidade: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString cmd = args[0];
    try {
        if (cmd == QLatin1String("guardar-senha")) {
            QTextStream in(stdin);
            QString error;
            if (!db::storeDatabasePassword(in.readLine().trimmed(), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            return 0;
        }
        if (args.size() < 2) return usage();
        const db::ConnectOptions o = options(args[1]);
        QElapsedTimer t;
        t.start();
        if (cmd == QLatin1String("criar")) {
            db::schema::createStoreDatabase(o, args.contains(QStringLiteral("--demo")));
            std::printf("banco criado: %s (versão %d)\n", qPrintable(o.database), db::schema::latestVersion());
        } else if (cmd == QLatin1String("atualizar")) {
            db::Connection c(o);
            const int n = db::schema::upgrade(c);
            std::printf("%d passo(s) aplicado(s); versão %d\n", n, db::schema::currentVersion(c));
        } else if (cmd == QLatin1String("versao")) {
            db::Connection c(o);
            std::printf("banco: %d  programa: %d\n", db::schema::currentVersion(c), db::schema::latestVersion());
        } else if (cmd == QLatin1String("volume")) {
            db::Connection c(o);
            db::schema::loadVolume(c);
            std::printf("volume gerado em %.1f s\n", t.elapsed() / 1000.0);
        } else if (cmd == QLatin1String("identidade")) {
            if (args.size() < 3) return usage();
            db::Connection c(o);
            return writeIdentity(c, args[2]);
        } else {
            return usage();
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
