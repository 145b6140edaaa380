/*
 * Checks orvia::IniFile and the iniRead, iniReadOrCreate and iniWrite helpers on files in a
 * temporary folder per test. An IniFile is bound to a path, filled by load, changed by
 * writeString, replaceSection or eraseSection, and written back by save. The tests compare the
 * saved bytes exactly, so line endings, key spelling, comment lines, section order and encoding
 * all count. Section and key lookups ignore case, blanks around names and values are dropped, and
 * where a section or key appears twice only the first is used.
 */
#include "core/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using orvia::IniFile;

namespace {

// Each test gets a fresh QTemporaryDir, so files from one test never reach another, and the folder
// is removed with the fixture.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("CHAVE.Ini")) const { return dir.filePath(name); }

    // A failing ASSERT_TRUE inside this void helper returns only from put, not from the test, so
    // the checks that follow still run on whatever file is there.
    void put(const QByteArray& bytes, const QString& name = QStringLiteral("CHAVE.Ini")) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray get(const QString& name = QStringLiteral("CHAVE.Ini")) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, NewFileIsWrittenWithCrlfAndReadsBack) {
    IniFile ini(path());
    // load succeeds on a path where no file exists yet and leaves no sections.
    ASSERT_TRUE(ini.load());
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeString("HABILITA", "QUANT1", "0");
    ini.writeString("HABILITA", "IMP_REDE_EXTRATO", "NOME DA IMPRESSORA DE EXTRATO");
    ini.writeString("IMPRESSORA_NF", "IMPRIME_2VIAS", "0");
    // Lower-case "habilita" adds to the existing HABILITA section, and an empty value is still
    // written as NCM_FIXO=.
    ini.writeString("habilita", "NCM_FIXO", "");
    ASSERT_TRUE(ini.save());

    // A new file gets CRLF endings, keys in the order written, and one blank line before each
    // section after the first.
    EXPECT_EQ(get(),
              "[HABILITA]\r\nQUANT1=0\r\nIMP_REDE_EXTRATO=NOME DA IMPRESSORA DE EXTRATO\r\nNCM_FIXO=\r\n"
              "\r\n[IMPRESSORA_NF]\r\nIMPRIME_2VIAS=0\r\n");

    IniFile again(path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.sections(), QStringList({"HABILITA", "IMPRESSORA_NF"}));
    EXPECT_EQ(again.keys("HABILITA"), QStringList({"QUANT1", "IMP_REDE_EXTRATO", "NCM_FIXO"}));
    EXPECT_EQ(again.readString("HABILITA", "IMP_REDE_EXTRATO"), "NOME DA IMPRESSORA DE EXTRATO");
    EXPECT_TRUE(again.hasKey("HABILITA", "NCM_FIXO"));
    EXPECT_EQ(again.readString("HABILITA", "NCM_FIXO", "def"), "") << "present but empty is not missing";
    EXPECT_EQ(again.readString("HABILITA", "NOPE", "def"), "def");
    EXPECT_EQ(again.readString("NOPE", "QUANT1", "def"), "def");
}

TEST_F(IniFileTest, ReadsWithWindowsRules) {
    // A file saved by a Windows editor: UTF-8 mark, CRLF, blanks around names and values, odd lines.
    put("\xEF\xBB\xBF"
        "; options of this workstation\r\n"
        "[ FBConnection ]\r\n"
        "  Database = 10.0.0.5:C:\\KVTQ\\ORVIA.FDB  \r\n"
        "Trim Char=False\r\n"
        "Password==a;b=c\r\n"
        "ServerCharSet=\r\n"
        "stray line without equals\r\n"
        "=no key\r\n"
        ";User_Name=commented\r\n"
        "[HABILITA]\r\n"
        "WATSAPP=https://web.example/?a=1&b=2;x\r\n"
        "NCM_FIXO=8471.30.12\r\n"
        "Ncm_Fixo=second copy is ignored\r\n"
        "[habilita]\r\n"
        "QUANT1=1\r\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.load());

    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Each case traces a rule. The bracketed name is trimmed to FBConnection and found as
    // fbconnection. Only the first = splits key from value, so Password==a;b=c gives =a;b=c. A
    // semicolon inside a value stays, so only a line that starts with one is a comment. A line
    // with no = and one with an empty key add nothing.
    const Case cases[] = {
        {"fbconnection", "DATABASE", "10.0.0.5:C:\\KVTQ\\ORVIA.FDB"},
        {"FBConnection", "trim char", "False"},
        {"FBConnection", "Password", "=a;b=c"},
        {"FBConnection", "ServerCharSet", ""},
        {"FBConnection", "User_Name", "<default>"},
        {"FBConnection", "stray line without equals", "<default>"},
        {"HABILITA", "WATSAPP", "https://web.example/?a=1&b=2;x"},
        {"HABILITA", "ncm_fixo", "8471.30.12"},
        {"HABILITA", "QUANT1", "<default>"},  // a repeated section is not looked at
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // sections and keys report the spelling found in the file, and the repeated [habilita] is not
    // listed a second time.
    EXPECT_EQ(ini.sections(), QStringList({"FBConnection", "HABILITA"}));
    EXPECT_EQ(ini.keys("FBConnection"), QStringList({"Database", "Trim Char", "Password", "ServerCharSet"}));
}

TEST_F(IniFileTest, RewriteChangesOnlyWhatWasWritten) {
    put("; workstation 3\r\n"
        "[HABILITA]\r\n"
        "quant1 = 0   \r\n"
        "IMP_CODIGO=0\r\n"
        "; printers below\r\n"
        "\r\n"
        "[ETIQUETA]\r\n"
        "MODELO_ETQ=etqPpla\r\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    ini.writeString("HABILITA", "QUANT1", "1");          // in place, keeping the file's spelling of the key
    ini.writeString("HABILITA", "IMP_PED_LASER", " 0 ");  // appended after the section's last key
    ini.writeString("IMPRESSORA_NF", "IMPRIME_DESTINO", "2");
    ini.writeString("HABILITA", "WATSAPP", "a\r\nb");     // a value cannot break the line structure
    ASSERT_TRUE(ini.save());

    // The key keeps the file's spelling quant1 but loses the blanks around =. New keys go after
    // IMP_CODIGO, ahead of the comment and blank line that end the section. The value " 0 " is
    // trimmed, and the line break in WATSAPP's value becomes one space. An unknown section is
    // appended at the end after a blank line.
    EXPECT_EQ(get(),
              "; workstation 3\r\n"
              "[HABILITA]\r\n"
              "quant1=1\r\n"
              "IMP_CODIGO=0\r\n"
              "IMP_PED_LASER=0\r\n"
              "WATSAPP=a b\r\n"
              "; printers below\r\n"
              "\r\n"
              "[ETIQUETA]\r\n"
              "MODELO_ETQ=etqPpla\r\n"
              "\r\n"
              "[IMPRESSORA_NF]\r\n"
              "IMPRIME_DESTINO=2\r\n");
}

TEST_F(IniFileTest, EraseAndReplaceSection) {
    put("[A]\r\nx=1\r\n[FBConnection]\r\nPassword=p\r\n; note\r\nDriverName=Firebird\r\n[B]\r\ny=2\r\n"
        "[fbconnection]\r\nz=3\r\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    // The given pairs take the place of the first copy's keys, in the order given, while its
    // comment line stays after them and the later [fbconnection] copy is left untouched.
    ini.replaceSection("FBCONNECTION", {{"DriverName", "Firebird"}, {"Password", ""}, {"Trim Char", "False"}});
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(get(),
              "[A]\r\nx=1\r\n[FBConnection]\r\nDriverName=Firebird\r\nPassword=\r\nTrim Char=False\r\n; note\r\n"
              "[B]\r\ny=2\r\n[fbconnection]\r\nz=3\r\n");

    ini.eraseSection("fbconnection");  // every copy of the section goes
    // Removing both copies keeps the sections around them, and B's key still reads back.
    EXPECT_EQ(ini.sections(), QStringList({"A", "B"}));
    EXPECT_FALSE(ini.hasSection("FBConnection"));
    EXPECT_EQ(ini.readString("B", "y"), "2");
}

TEST_F(IniFileTest, KeepsTheFileEncoding) {
    // Legacy Windows tools write the ANSI code page; writing UTF-8 back would garble the names they show.
    put("[HABILITA]\r\nIMP_REDE_EXTRATO=Impressora Balc\xE3o \x80\r\n", "ansi.ini");
    put("\xEF\xBB\xBF[HABILITA]\r\nIMP_REDE_EXTRATO=Balc\xC3\xA3o\r\n", "bom.ini");
    put("[HABILITA]\nIMP_REDE_EXTRATO=Balc\xC3\xA3o\n", "utf8.ini");

    IniFile ansi(path("ansi.ini"));
    ASSERT_TRUE(ansi.load());
    EXPECT_EQ(ansi.readString("HABILITA", "IMP_REDE_EXTRATO"), QString::fromUtf8("Impressora Balcão €"));
    ansi.writeString("HABILITA", "QUANT1", QString::fromUtf8("ç"));
    ASSERT_TRUE(ansi.save());
    // The existing single-byte code page text comes back unchanged, and the new value is written
    // in that same code page, not as UTF-8.
    EXPECT_EQ(get("ansi.ini"), "[HABILITA]\r\nIMP_REDE_EXTRATO=Impressora Balc\xE3o \x80\r\nQUANT1=\xE7\r\n");

    IniFile bom(path("bom.ini"));
    ASSERT_TRUE(bom.load());
    EXPECT_EQ(bom.readString("HABILITA", "IMP_REDE_EXTRATO"), QString::fromUtf8("Balcão"));
    ASSERT_TRUE(bom.save());
    // A file that began with a UTF-8 mark keeps it on save.
    EXPECT_EQ(get("bom.ini"), "\xEF\xBB\xBF[HABILITA]\r\nIMP_REDE_EXTRATO=Balc\xC3\xA3o\r\n");

    IniFile utf8(path("utf8.ini"));
    ASSERT_TRUE(utf8.load());
    EXPECT_EQ(utf8.readString("HABILITA", "IMP_REDE_EXTRATO"), QString::fromUtf8("Balcão"));
    ASSERT_TRUE(utf8.save());
    // A UTF-8 file without a mark stays without one, but its LF endings are saved as CRLF.
    EXPECT_EQ(get("utf8.ini"), "[HABILITA]\r\nIMP_REDE_EXTRATO=Balc\xC3\xA3o\r\n");
}

TEST_F(IniFileTest, ReadOrCreateFillsMissingAndEmptyValues) {
    const QString file = path("sub/CHAVE.Ini");
    EXPECT_EQ(orvia::iniRead(file, "HABILITA", "QUANT1", "0"), "0");
    EXPECT_FALSE(QFile::exists(file)) << "reading never creates the file";

    // The file and its sub folder are created on first need, and the default is written and
    // returned, an empty default included.
    EXPECT_EQ(orvia::iniReadOrCreate(file, "HABILITA", "QUANT1", "0"), "0");
    EXPECT_EQ(orvia::iniReadOrCreate(file, "HABILITA", "NCM_FIXO", ""), "");
    EXPECT_EQ(get("sub/CHAVE.Ini"), "[HABILITA]\r\nQUANT1=0\r\nNCM_FIXO=\r\n");

    put("[HABILITA]\r\nQUANT1=\r\nRESOLUCAO=0\r\n");
    // An empty value counts as missing and gets the default, while RESOLUCAO=0 is kept and
    // returned instead of the default "1".
    EXPECT_EQ(orvia::iniReadOrCreate(path(), "HABILITA", "QUANT1", "0"), "0");
    EXPECT_EQ(orvia::iniReadOrCreate(path(), "HABILITA", "RESOLUCAO", "1"), "0") << "a value is never replaced";
    EXPECT_EQ(get(), "[HABILITA]\r\nQUANT1=0\r\nRESOLUCAO=0\r\n");
}

TEST_F(IniFileTest, UnreadableFileIsNotReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("CHAVE.Ini"));  // something that exists but cannot be read as a file
    IniFile ini(path());
    // load fails on a folder, iniWrite then returns false instead of putting a file in its place,
    // and iniReadOrCreate still returns the default while the folder stays.
    EXPECT_FALSE(ini.load());
    EXPECT_FALSE(orvia::iniWrite(path(), "HABILITA", "QUANT1", "1"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(orvia::iniReadOrCreate(path(), "HABILITA", "QUANT1", "0"), "0");
}

}  // namespace
