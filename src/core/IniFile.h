#pragma once
// Settings files with the rules of the Windows profile functions, because the stores' own tools edit the
// same files: "[SECTION]" headers, "key=value" lines, names compared without regard to case, blanks around
// names and values ignored, nothing quoted or escaped (a value is everything after the first '=').
// Rewriting keeps the file as it was except for the lines that changed: order, comments (';') and unknown
// lines stay, an updated key keeps its place, a new key goes to the end of its section, a new section to the
// end of the file. Files are written with CRLF line ends; new files are UTF-8 without a byte-order mark, and
// a file read in another encoding (legacy ANSI, UTF-8 with a mark, UTF-16) is written back in that encoding.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace orvia {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // Reads the file; a missing file is an empty file. False only when an existing file cannot be read.
    bool load();
    // Writes the whole file atomically (the parent folder is created when needed).
    bool save(QString* error = nullptr);

    // The value of the first matching key in the first matching section; def when either is missing.
    // A key that is present with an empty value yields an empty string, as on Windows.
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // In memory only until save(). Blanks around key and value are dropped; line breaks inside the value
    // become blanks (the format has no way to carry them).
    void writeString(const QString& section, const QString& key, const QString& value);
    // Replaces the key lines of a section by entries, in the given order, keeping the section's place.
    void replaceSection(const QString& section, const std::vector<std::pair<QString, QString>>& entries);
    void eraseSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

private:
    enum class Encoding { Utf8, Utf8Bom, Ansi, Utf16Le, Utf16Be };  // Ansi: Windows-1252
    struct Line {
        enum class Kind { Other, Header, Entry } kind = Kind::Other;
        QString text;   // the line as read or as it will be written
        QString name;   // section name (Header) or key (Entry), trimmed
        QString value;  // Entry only, trimmed
    };

    int findSection(const QString& section) const;
    int sectionEnd(int header) const;
    int findKey(int header, const QString& key) const;
    int appendSection(const QString& section);
    void insertEntry(int header, const QString& key, const QString& value);

    QString m_path;
    Encoding m_encoding = Encoding::Utf8;
    std::vector<Line> m_lines;
};

// One-shot calls like the Windows profile functions: open, act, close.
QString iniRead(const QString& path, const QString& section, const QString& key, const QString& def = QString());
bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value);
// Reads the key; when its value is empty (missing, or present but empty) writes def into the file first,
// so a fresh workstation's file fills itself at first use. Returns the value in effect.
QString iniReadOrCreate(const QString& path, const QString& section, const QString& key, const QString& def);

}  // namespace orvia
