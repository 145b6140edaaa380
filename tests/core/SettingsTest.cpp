/*
 * Exercises the settings layer against real files in temporary folders. It covers keys read,
 * created and written in CHAVE.Ini and IPX.Ini, connection sections in dbxconnections.ini, and the
 * paths rules that choose the working and program folders. The fixture points both folders at
 * fresh temporary directories before each test and clears them afterwards, so each test starts
 * with no files and leaves no override behind. File contents are compared byte for byte, which
 * pins section order, key order and CRLF line ends. The last test runs without the fixture and
 * saves and restores the two folder environment variables itself.
 */
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace s = orvia::settings;
namespace paths = orvia::paths;

namespace {

// Returns the whole file, or "<missing>" when it cannot be opened, so a check on an absent file
// fails with a readable value instead of matching an empty file.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes verbatim, truncating any earlier file. A failed open records a fatal failure
// that returns from this helper only, not from the calling test.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SettingsTest : public ::testing::Test {
protected:
    // Each test gets its own pair of QTemporaryDir, so anything written here vanishes with the
    // fixture.
    void SetUp() override {
        paths::setWorkingFolder(work.path());
        paths::setProgramFolder(program.path());
    }
    // Empty strings clear the overrides, so later tests fall back to the environment or the
    // built-in folders.
    void TearDown() override {
        paths::setWorkingFolder(QString());
        paths::setProgramFolder(QString());
    }
    // The work-folder CHAVE.Ini, where most keys here go; the program folder keeps a separate one.
    QString chave() const { return work.filePath("CHAVE.Ini"); }

    QTemporaryDir work;
    QTemporaryDir program;
};

TEST_F(SettingsTest, FreshWorkstationFillsChaveIniWithDefaults) {
    // The keys the counter screen reads when it opens, in its order.
    const s::Key* keys[] = {&s::kQuant1,         &s::kNivelEstoque,  &s::kImpPedExtrato,   &s::kImpCodigo,
                            &s::kImpPedLx300,     &s::kImpRedeExtrato, &s::kImpRedeCodigo,  &s::kImpRedeLx300,
                            &s::kImpPedLaser,     &s::kImprime2Vias,  &s::kImprimeAutomatico, &s::kImprimeDestino,
                            &s::kNumCupom};
    // readOrCreate must return each key's built-in default. The file below has no NUMCUPOM line,
    // so kNumCupom is returned without being written. Streaming key->key names the key that
    // failed.
    for (const s::Key* key : keys) EXPECT_EQ(s::readOrCreate(*key), QString::fromUtf8(key->def)) << key->key;

    // Keys land under their own sections in call order, each line ending in CRLF, with a blank
    // line between sections.
    EXPECT_EQ(contents(chave()),
              "[HABILITA]\r\n"
              "QUANT1=0\r\n"
              "NIVEL_ESTOQUE=0\r\n"
              "IMP_PED_EXTRATO=0\r\n"
              "IMP_CODIGO=0\r\n"
              "IMP_PED_LX300=0\r\n"
              "IMP_REDE_EXTRATO=NOME DA IMPRESSORA DE EXTRATO\r\n"
              "IMP_REDE_CODIGO=NOME DA IMPRESSORA DE PEDIDO\r\n"
              "IMP_REDE_LX300=NOME DA IMPRESSORA DE PEDIDO LX300\r\n"
              "IMP_PED_LASER=0\r\n"
              "\r\n"
              "[IMPRESSORA_NF]\r\n"
              "IMPRIME_2VIAS=0\r\n"
              "IMPRIME_AUTOMATICO=0\r\n"
              "IMPRIME_DESTINO=0\r\n");
    // Work-folder keys must not leak into the program folder's CHAVE.Ini.
    EXPECT_FALSE(QFile::exists(program.filePath("CHAVE.Ini")));
}

TEST_F(SettingsTest, EmptyValuesAreRefilledButNumCupomIsOnlyRead) {
    put(chave(), "[HABILITA]\r\nQUANT1=\r\nRESOLUCAO=0\r\nNUMCUPOM=\r\n");
    // isOn refills the empty QUANT1 with its default 0, which reads as off; the final file shows
    // QUANT1=0.
    EXPECT_FALSE(s::isOn(s::kQuant1));
    EXPECT_FALSE(s::isOn(s::kResolucao)) << "the workstation's own value wins over the default";
    // NUMCUPOM stays empty on read, and write refuses it by returning false. Afterwards the file
    // differs from what was put only in QUANT1=0.
    EXPECT_EQ(s::readOrCreate(s::kNumCupom), "");
    EXPECT_FALSE(s::write(s::kNumCupom, "123"));
    EXPECT_EQ(contents(chave()), "[HABILITA]\r\nQUANT1=0\r\nRESOLUCAO=0\r\nNUMCUPOM=\r\n");

    // Blanks around the value are trimmed, and number parses the trimmed text, so the -1 fallback
    // goes unused.
    put(chave(), "[HABILITA]\r\nNUMCUPOM= 4711 \r\n");
    EXPECT_EQ(s::readOrCreate(s::kNumCupom), "4711");
    EXPECT_EQ(s::number(s::kNumCupom, -1), 4711);
}

TEST_F(SettingsTest, ProgramFolderKeepsItsOwnChaveIni) {
    // kCorTela is read from the program folder; with no file there, number returns the key's
    // default.
    EXPECT_EQ(s::number(s::kCorTela, 0), 16760445);
    // write creates only the program folder's CHAVE.Ini, holding this single key, and leaves the
    // work folder without one.
    ASSERT_TRUE(s::write(s::kCorTela, "255"));
    EXPECT_EQ(s::read(s::kCorTela), "255");
    EXPECT_EQ(contents(program.filePath("CHAVE.Ini")), "[HABILITA]\r\nCOR_TELA=255\r\n");
    EXPECT_FALSE(QFile::exists(chave()));
    // kIpxIp lives in a different file, IPX.Ini in the work folder, which is created with its
    // default 0 under [HABILITA].
    EXPECT_EQ(s::readOrCreate(s::kIpxIp), "0");
    EXPECT_EQ(contents(work.filePath("IPX.Ini")), "[HABILITA]\r\nIP=0\r\n");
}

TEST_F(SettingsTest, ConnectionRoundTripKeepsOrderAndNeverStoresThePassword) {
    const QString file = work.filePath("dbxconnections.ini");
    // The file is seeded with a section before and after the target, plus an old password that
    // must not survive the write.
    put(file, "[FBConnection4]\r\nDatabase=other\r\n\r\n[FBConnection2]\r\nIsolationLevel=ReadCommited\r\n"
              "Password=old\r\nDriverName=Firebird\r\n\r\n[LAST]\r\nx=1\r\n");

    // Starts from the built-in defaults and changes only the database, password and isolation
    // level.
    s::ConnectionParams p = s::builtInMainConnection();
    p.database = "10.1.1.2:/dados/loja.fdb";
    p.password = "not for disk";
    p.isolationLevel = "ReadCommited";
    // writeConnection replaces FBConnection2 in place. Sections keep their file order, the
    // target's keys are rewritten in a fixed order whatever the old order was, and Password is
    // written with an empty value.
    ASSERT_TRUE(s::writeConnection(file, "FBConnection2", p));

    orvia::IniFile ini(file);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.sections(), QStringList({"FBConnection4", "FBConnection2", "LAST"}));
    EXPECT_EQ(ini.keys("FBConnection2"),
              QStringList({"DriverName", "Database", "RoleName", "User_Name", "Password", "ServerCharSet",
                           "SQLDialect", "ErrorResourceFile", "LocaleCode", "BlobSize", "CommitRetain",
                           "WaitOnLocks", "IsolationLevel", "Trim Char", "LockTimeout"}));
    EXPECT_TRUE(ini.hasKey("FBConnection2", "Password"));
    // The "<missing>" default tells an absent key apart from the empty value that was written.
    EXPECT_EQ(ini.readString("FBConnection2", "Password", "<missing>"), "");
    EXPECT_FALSE(contents(file).contains("not for disk"));
    EXPECT_EQ(ini.readString("FBConnection4", "Database"), "other");

    s::ConnectionParams expected = p;
    expected.password.clear();
    // Reading back with empty defaults must return every written field, so the round trip loses
    // only the password.
    const s::ConnectionParams back = s::loadConnection(file, "FBConnection2", s::ConnectionParams{});
    EXPECT_EQ(back.driverName, expected.driverName);
    EXPECT_EQ(back.database, expected.database);
    EXPECT_EQ(back.userName, expected.userName);
    EXPECT_EQ(back.password, expected.password);
    EXPECT_EQ(back.serverCharSet, expected.serverCharSet);
    EXPECT_EQ(back.isolationLevel, expected.isolationLevel);
    EXPECT_EQ(back.trimChar, expected.trimChar);
    EXPECT_EQ(back.lockTimeout, expected.lockTimeout);
}

TEST_F(SettingsTest, LoadConnectionLaysOnlyNonEmptyValuesOverDefaults) {
    const QString file = work.filePath("dbxconnections.ini");
    const s::ConnectionParams defaults = s::builtInMainConnection();
    // The default database is ORVIA.FDB inside the working folder, here the fixture's temporary
    // directory.
    EXPECT_EQ(defaults.database, QDir(work.path()).filePath("ORVIA.FDB"));
    EXPECT_EQ(defaults.userName, "sysdba");
    EXPECT_EQ(defaults.password, "");
    EXPECT_EQ(defaults.isolationLevel, "ReadCommitted");
    EXPECT_EQ(defaults.lockTimeout, "10");

    // With no file at all, loadConnection returns the defaults unchanged.
    const s::ConnectionParams missing = s::loadConnection(file, "FBConnection", defaults);
    EXPECT_EQ(missing.database, defaults.database);

    // Lower-case section and key names, blanks around '=', and empty values test how
    // loadConnection matches names and merges values.
    put(file, "[fbconnection]\r\ndatabase = server:/srv/orvia.fdb\r\nUser_Name=\r\nPassword=fromtool\r\n"
              "SQLDialect=\r\nlocktimeout=3\r\n");
    // Names match regardless of case and blanks are trimmed. Empty values keep the default:
    // User_Name stays sysdba and SQLDialect stays 3. locktimeout=3 replaces 10, and the absent
    // DriverName stays Firebird.
    const s::ConnectionParams p = s::loadConnection(file, "FBConnection", defaults);
    EXPECT_EQ(p.database, "server:/srv/orvia.fdb");
    EXPECT_EQ(p.userName, "sysdba");
    EXPECT_EQ(p.password, "fromtool") << "a password an outside tool put there is still used";
    EXPECT_EQ(p.sqlDialect, "3");
    EXPECT_EQ(p.lockTimeout, "3");
    EXPECT_EQ(p.driverName, "Firebird");
}

TEST(SettingsPathsTest, OverridesAndExactFileNames) {
    QTemporaryDir dir;
    // The environment is saved first so it can be put back at the end; qgetenv returns a null
    // array for an unset variable.
    const QByteArray savedWork = qgetenv("ORVIA_WORK_DIR");
    const QByteArray savedProgram = qgetenv("ORVIA_PROGRAM_DIR");
    qputenv("ORVIA_WORK_DIR", QFile::encodeName(dir.filePath("env-work")));
    qputenv("ORVIA_PROGRAM_DIR", QFile::encodeName(dir.filePath("env-prog")));

    // With no folder set, workFile and programFile build their paths under the directories the
    // environment variables name.
    EXPECT_EQ(paths::workFile("CHAVE.Ini"), dir.filePath("env-work/CHAVE.Ini"));
    EXPECT_EQ(paths::programFile("dbxconnections.ini"), dir.filePath("env-prog/dbxconnections.ini"));
    // An explicit working folder wins over the environment; setting an empty one falls back to
    // ORVIA_WORK_DIR again.
    paths::setWorkingFolder(dir.filePath("set-work"));
    EXPECT_EQ(paths::workingFolder(), dir.filePath("set-work"));
    paths::setWorkingFolder(QString());
    EXPECT_EQ(paths::workingFolder(), dir.filePath("env-work"));

    qunsetenv("ORVIA_WORK_DIR");
    qunsetenv("ORVIA_PROGRAM_DIR");
    // With both variables unset, the working folder falls back to a built-in path ending in
    // /orvia/KVTQ, which is printed on failure.
    EXPECT_TRUE(paths::workingFolder().endsWith("/orvia/KVTQ")) << paths::workingFolder().toStdString();
    EXPECT_FALSE(paths::programFolder().isEmpty());

    // Every check above is non-fatal, so this restore always runs. Only variables that were set
    // before are put back; one that was unset stays unset.
    if (!savedWork.isNull()) qputenv("ORVIA_WORK_DIR", savedWork);
    if (!savedProgram.isNull()) qputenv("ORVIA_PROGRAM_DIR", savedProgram);
}

}  // namespace
