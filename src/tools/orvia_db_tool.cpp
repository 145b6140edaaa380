// Creates and upgrades store databases from the scripts built into the program, and answers the
// managers' release requests on their side.
#include "db/DatabaseSecret.h"
#include "db/EmailSecret.h"
#include "core/Credentials.h"
#include "db/Connection.h"
#include "db/RecordSetFile.h"
#include "db/Schema.h"
#include "db/StoreIdentity.h"
#include "invoices/saida/CodigoAdministrador.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

using namespace orvia;

namespace {

// Prints the command list to stderr and returns exit status 2, which keeps usage errors apart from
// the 1 that failed commands return. main() uses it when no command is given, a command lacks
// arguments or the command is unknown.
int usage() {
    std::fputs("uso: orvia-db <comando> <banco> [...]\n"
               "  criar <banco> [--demo]        cria o banco na versão mais nova (com a loja de demonstração)\n"
               "  atualizar <banco>             aplica os scripts novos a um banco existente, sem perder dados\n"
               "  versao <banco>                mostra a versão do banco e a do programa\n"
               "  volume <banco>                enche o banco com grandes volumes (produtos e clientes)\n"
               "  identidade <banco> <arquivo>  grava a identidade da loja (DLL2.xlm) a partir do cadastro da empresa\n"
               "  guardar-senha                 lê a senha do banco (sem mostrá-la) e a guarda no arquivo protegido\n"
               "  guardar-chave-email           lê a chave (sem mostrá-la) que cifra a senha do servidor de email no banco;\n"
               "                                a mesma chave em todas as estações\n"
               "  aprovar <banco> <id> <usuario> aprova uma solicitação de liberação (senha lida da entrada)\n"
               "  definir-codigo-adm <banco>    lê (sem mostrá-lo) o código do administrador que abre os editores de\n"
               "                                nota e guarda no banco só o seu hash\n"
               "  pendentes <banco>             lista as solicitações de liberação em aberto\n"
               "  palavras <banco>              regrava o índice de palavras das descrições, em ordem de palavra\n"
               "<banco>: caminho do arquivo (modo embutido) ou host:caminho (servidor; senha em ORVIA_FB_PASSWORD\n"
               "ou no arquivo protegido).\n",
               stderr);
    return 2;
}

db::ConnectOptions options(const QString& database) {
    // The password comes from the protected file first; the ORVIA_FB_PASSWORD variable is read
    // only when that gives nothing.
    db::ConnectOptions o;
    o.database = database;
    o.password = db::databasePassword();
    if (o.password.isEmpty()) o.password = qEnvironmentVariable("ORVIA_FB_PASSWORD");
    return o;
}

int writeIdentity(db::Connection& c, const QString& file) {
    QString error;
    // On failure, the reason given by gravarDaEmpresa is printed and the exit status is 1.
    if (!db::StoreIdentity::gravarDaEmpresa(c, file, &error)) {
        std::fprintf(stderr, "identidade: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Writes the text to stdout as UTF-8 bytes, so accented messages keep their characters.
void printLine(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }

// "1 a 15, 17" for a list of step numbers in order.
QString steps(const QList<int>& numbers) {
    QStringList parts;
    // Each pass extends j while the next number follows the previous one, and emits that run as
    // one part: [1, 2, 3, 5, 6, 8] gives "1 a 3, 5 a 6, 8". An empty list gives an empty string.
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1 a %2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// The version, and whether the steps the database ran are the ones this program carries.
int reportVersion(db::Connection& c) {
    // Compares the steps recorded in the database with the ones this program carries; each
    // non-empty list gets its own line.
    const db::schema::History h = db::schema::history(c);
    printLine(QStringLiteral("banco: %1  programa: %2").arg(h.version).arg(h.latest));
    if (!h.differing.isEmpty())
        printLine(QStringLiteral("histórico DIFERENTE: passo(s) %1 aplicado(s) com texto diferente do deste programa.")
                      .arg(steps(h.differing)));
    if (!h.unknown.isEmpty())
        printLine(QStringLiteral("histórico: passo(s) %1 desconhecido(s) deste programa (de uma versão mais nova).")
                      .arg(steps(h.unknown)));
    if (!h.unrecorded.isEmpty())
        printLine(QStringLiteral("histórico: passo(s) %1 aplicado(s) antes do registro das somas; o texto deles "
                                 "não pode ser conferido.")
                      .arg(steps(h.unrecorded)));
    // The confirmation appears only when matches() holds, every step has a recorded sum and at
    // least one step has been applied (version > 0).
    if (h.matches() && h.unrecorded.isEmpty() && h.version > 0)
        printLine(QStringLiteral("histórico: confere com os passos do programa."));
    // Only steps whose text differs make the exit status 1; unknown or unrecorded steps are
    // reported, but the status stays 0.
    return h.differing.isEmpty() ? 0 : 1;
}

// The manager's side of a release request: his own password, checked by the database, never
// leaves this machine as typed.
int approveRequest(db::Connection& c, const QString& id, const QString& user) {
    // The manager's password is read from standard input and turned into a code. When no code can
    // be made, the mismatch message is printed and the database is never called.
    const std::optional<QString> code = credentials::passwordCode(db::readSecretLine().trimmed());
    if (!code) {
        printLine(QStringLiteral("Usuário e Senha nao conferem!."));
        return 1;
    }
    // The stored procedure decides the approval; it gets the trimmed id and user and the code,
    // never the typed password.
    const db::Row r = c.call(QStringLiteral("APROVA_SENHA_GERENTEU"), {{QStringLiteral("ID_SENHA"), id.trimmed()},
                                                                       {QStringLiteral("USUARIO"), user.trimmed()},
                                                                       {QStringLiteral("CODIGO_SENHA"), *code}});
    // Only an APROVADO of exactly "S" after trimming counts as approved; any other value is a
    // refusal.
    const bool approved = r.value(QStringLiteral("APROVADO")).toString().trimmed() == QLatin1String("S");
    const QString message = r.value(QStringLiteral("MENSAGEM")).toString().trimmed();
    // An approval without a message gets a default one; a refusal prints the database's message as
    // it is, even when empty.
    if (approved) printLine(message.isEmpty() ? QStringLiteral("Liberação aprovada.") : message);
    else printLine(message);
    return approved ? 0 : 1;
}

// The administrator code of the invoice layout editors: read from the terminal without showing it, only its hash
// stored.
int setAdministratorCode(const db::ConnectOptions& o) {
    // The code is used as typed, without trimming, so any blanks count toward the minimum length.
    QString codigo = db::readSecretLine(QStringLiteral("Código do administrador: "));
    int rc = 0;
    // A code that is too short is rejected before any connection is opened, so nothing reaches the
    // database.
    if (codigo.size() < notas::kTamanhoMinimoCodigo) {
        std::fprintf(stderr, "código com menos de %d caracteres: nada foi gravado\n", notas::kTamanhoMinimoCodigo);
        rc = 1;
    } else {
        // The connection is opened only here, which is why this function takes the options rather
        // than a connection.
        db::Connection c(o);
        notas::gravarCodigoAdministrador(c, codigo);
        printLine(QStringLiteral("código do administrador definido."));
    }
    // The typed code's characters are overwritten on both paths before the function returns.
    codigo.fill(u'\0');
    return rc;
}

int listPending(db::Connection& c) {
    // Only requests with status "N" are listed, oldest first, with ID_SENHA breaking ties between
    // equal times.
    const db::RecordSet rs = c.query(QStringLiteral("SELECT ID_SENHA, VENDEDOR, CPF_CNPJ, NOME, VALOR, MSG_MOTIVO "
                                                    "FROM GERENTE_SH WHERE STATUS = :STATUS "
                                                    "ORDER BY DATA_HORA, ID_SENHA"),
                                     {{QStringLiteral("STATUS"), QStringLiteral("N")}});
    // A negative field width in QString::arg pads on the right (left-aligned) and a positive one
    // pads on the left, so VALOR lines up on the right in 12 columns.
    printLine(QStringLiteral("%1 %2 %3 %4 %5 %6")
                  .arg(QStringLiteral("ID_SENHA"), -10)
                  .arg(QStringLiteral("VENDEDOR"), -20)
                  .arg(QStringLiteral("CPF_CNPJ"), -18)
                  .arg(QStringLiteral("NOME"), -40)
                  .arg(QStringLiteral("VALOR"), 12)
                  .arg(QStringLiteral("MSG_MOTIVO")));
    for (int i = 0; i < rs.recordCount(); ++i) {
        // Each text column is trimmed before it is padded.
        const auto text = [&](const char* field) {
            return rs.value(i, QString::fromLatin1(field)).toString().trimmed();
        };
        // NOME is cut to 40 characters so a long name does not push MSG_MOTIVO out of line; VALOR
        // is read with four decimals and rescaled to two.
        printLine(QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(text("ID_SENHA"), -10)
                      .arg(text("VENDEDOR"), -20)
                      .arg(text("CPF_CNPJ"), -18)
                      .arg(text("NOME").left(40), -40)
                      .arg(rs.value(i, QStringLiteral("VALOR")).toDecimal(4).rescaled(2).toString(), 12)
                      .arg(text("MSG_MOTIVO")));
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
        // The two commands that store a secret need no database argument, so they are handled
        // before the check for one.
        if (cmd == QLatin1String("guardar-senha")) {
            QString error;
            // The password is trimmed, and an empty one is refused without touching the stored
            // file.
            const QString senha = db::readSecretLine(QStringLiteral("Senha do banco: ")).trimmed();
            if (senha.isEmpty()) {
                std::fputs("senha vazia: nada foi gravado\n", stderr);
                return 1;
            }
            if (!db::storeDatabasePassword(senha, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            return 0;
        }
        if (cmd == QLatin1String("guardar-chave-email")) {
            QString error;
            const QString chave = db::readSecretLine(QStringLiteral("Chave do email: ")).trimmed();
            // The key must have at least 12 characters after trimming; otherwise nothing is
            // stored.
            if (chave.size() < 12) {
                std::fputs("chave com menos de 12 caracteres: nada foi gravado\n", stderr);
                return 1;
            }
            if (!db::storeEmailKeySecret(chave, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            return 0;
        }
        // Every command from here on needs a database as its second argument.
        if (args.size() < 2) return usage();
        const db::ConnectOptions o = options(args[1]);
        QElapsedTimer t;
        // The timer starts before the connection is made, so the times reported by volume and
        // palavras include connecting.
        t.start();
        if (cmd == QLatin1String("criar")) {
            // "--demo" counts wherever it appears among the arguments.
            db::schema::createStoreDatabase(o, args.contains(QStringLiteral("--demo")));
            std::printf("banco criado: %s (versão %d)\n", qPrintable(o.database), db::schema::latestVersion());
        } else if (cmd == QLatin1String("atualizar")) {
            db::Connection c(o);
            // upgrade() returns how many steps it ran; the version is then read again from the
            // database.
            const int n = db::schema::upgrade(c);
            std::printf("%d passo(s) aplicado(s); versão %d\n", n, db::schema::currentVersion(c));
        } else if (cmd == QLatin1String("versao")) {
            db::Connection c(o);
            return reportVersion(c);
        } else if (cmd == QLatin1String("volume")) {
            db::Connection c(o);
            db::schema::loadVolume(c);
            std::printf("volume gerado em %.1f s\n", t.elapsed() / 1000.0);
        } else if (cmd == QLatin1String("palavras")) {
            db::Connection c(o);
            // The procedure runs inside a transaction that is committed only after it returns; if
            // it throws, the commit is skipped and the DbError handler reports the failure.
            db::Transaction tr(c);
            c.execute(QStringLiteral("EXECUTE PROCEDURE REORGANIZA_PALAVRAS"));
            tr.commit();
            std::printf("índice de palavras regravado em %.1f s\n", t.elapsed() / 1000.0);
        } else if (cmd == QLatin1String("aprovar")) {
            // aprovar needs both the request id and the user after the database.
            if (args.size() < 4) return usage();
            db::Connection c(o);
            return approveRequest(c, args[2], args[3]);
        } else if (cmd == QLatin1String("definir-codigo-adm")) {
            // Gets the options rather than a connection, so a code that is too short never
            // connects.
            return setAdministratorCode(o);
        } else if (cmd == QLatin1String("pendentes")) {
            db::Connection c(o);
            return listPending(c);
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
