/*
 * Keeps a settings file in memory as one Line record per text line, each classed as header, entry
 * or other. load picks the encoding from a byte-order mark, else UTF-8 when the bytes are valid
 * UTF-8, else Windows-1252. Edits find sections and keys by case-insensitive name and touch only
 * the lines they change. save joins each line's text with CRLF and encodes it in the encoding load
 * recorded. Call load before editing, because save writes only what m_lines holds.
 */
#include "IniFile.h"

#include "core/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace orvia {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned codes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
    0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes one UTF-16 unit. Bytes 0x80..0x9F go through the table, and every other byte
// keeps its value as the code point.
QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b)));
    }
    return out;
}

// The inverse of decodeCp1252. ASCII and U+00A0..U+00FF are written as that byte (ç, U+00E7,
// becomes 0xE7), and anything else must be found in the table. Returns false as soon as a
// character has no byte, leaving out partly filled.
bool encodeCp1252(const QString& text, QByteArray* out) {
    out->clear();
    out->reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out->append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u) found = i;
        if (found < 0) return false;
        out->append(char(0x80 + found));
    }
    return true;
}

// Bytes are compared as unsigned, since QByteArray holds plain char. Input shorter than the prefix
// never matches.
bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix) {
    if (bytes.size() < qsizetype(prefix.size())) return false;
    qsizetype i = 0;
    for (const unsigned char b : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != b) return false;
    return true;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// CRLF is replaced first so it yields one blank, not two: "a\r\nb" becomes "a b".
QString oneLine(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.trimmed();
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load() {
    m_lines.clear();
    // Reset before anything else, so a missing or unreadable file leaves no lines from an earlier
    // load, and a missing file is later written as UTF-8 without a mark.
    m_encoding = Encoding::Utf8;
    QFile file(m_path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;

    QString text;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        m_encoding = Encoding::Utf8Bom;
        // The mark is cut off so it does not end up in the first line's text; save puts it back.
        text = QString::fromUtf8(bytes.mid(3));
    } else if (startsWith(bytes, {0xFF, 0xFE})) {
        m_encoding = Encoding::Utf16Le;
        text = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless)(bytes.mid(2));
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        m_encoding = Encoding::Utf16Be;
        text = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless)(bytes.mid(2));
    } else {
        // Files saved by Windows tools without a mark are in the ANSI code page; valid UTF-8 is taken as UTF-8.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // A stateless decoder reports invalid sequences through hasError, and the whole file is
        // then decoded again byte by byte. Pure ASCII files stay Utf8.
        text = utf8(bytes);
        if (utf8.hasError()) {
            m_encoding = Encoding::Ansi;
            text = decodeCp1252(bytes);
        }
    }

    QStringList rows = text.split(QLatin1Char('\n'));
    // The empty piece after a final newline is dropped, so "a\r\nb\r\n" gives two lines and save
    // does not add a blank one. The '\r' chop below makes LF-only files read the same.
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    m_lines.reserve(rows.size());
    for (QString& row : rows) {
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        Line line;
        line.text = row;
        const QString t = row.trimmed();
        const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        // A header needs '[' first and a ']' later. The name lies between '[' and the last ']',
        // trimmed, so "[ Caixa ]" is named "Caixa".
        if (t.startsWith(QLatin1Char('[')) && close > 0) {
            line.kind = Line::Kind::Header;
            line.name = t.mid(1, close - 1).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';'))) {
            // Only the first '=' splits the line, so "a=b=c" has value "b=c". A line starting with
            // '=' or without one stays Other.
            const qsizetype eq = row.indexOf(QLatin1Char('='));
            const QString key = eq > 0 ? row.left(eq).trimmed() : QString();
            if (!key.isEmpty()) {
                line.kind = Line::Kind::Entry;
                line.name = key;
                line.value = row.mid(eq + 1).trimmed();
            }
        }
        // Every row is kept, whatever its kind, so save can reproduce lines it does not
        // understand.
        m_lines.push_back(std::move(line));
    }
    return true;
}

bool IniFile::save(QString* error) {
    QString text;
    // Output is built from each line's text, not from name and value, so untouched lines come back
    // as read except for the CRLF line end, which every line gets, the last one included.
    for (const Line& line : m_lines) {
        text += line.text;
        text += QLatin1String("\r\n");
    }

    QByteArray bytes;
    switch (m_encoding) {
    case Encoding::Ansi:
        if (encodeCp1252(text, &bytes)) break;
        // A character the code page cannot hold: UTF-8 loses nothing.
        m_encoding = Encoding::Utf8;
        bytes = text.toUtf8();
        break;
    case Encoding::Utf8Bom:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case Encoding::Utf16Le:
        bytes = QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless)(text);
        break;
    case Encoding::Utf16Be:
        bytes = QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless)(text);
        break;
    case Encoding::Utf8:
        bytes = text.toUtf8();
        break;
    }
    return writeFileAtomically(m_path, bytes, error);
}

// Only the first matching header counts, so a repeated section is invisible to lookups and writes.
int IniFile::findSection(const QString& section) const {
    const QString wanted = section.trimmed();
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Kind::Header && sameName(m_lines[i].name, wanted)) return int(i);
    return -1;
}

// Exclusive end: the next header's index or the line count. For [A], x=1, [B] the end of section 0
// is 2.
int IniFile::sectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Kind::Header) ++i;
    return int(i);
}

int IniFile::findKey(int header, const QString& key) const {
    // A missing section (-1) passes straight through, which lets callers write
    // findKey(findSection(...), ...).
    if (header < 0) return -1;
    const QString wanted = key.trimmed();
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Line::Kind::Entry && sameName(m_lines[size_t(i)].name, wanted)) return i;
    return -1;
}

int IniFile::appendSection(const QString& section) {
    // A blank line separates the new section from a last line that is not blank.
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) m_lines.push_back(Line{});
    Line header;
    header.kind = Line::Kind::Header;
    header.name = section;
    header.text = QLatin1Char('[') + section + QLatin1Char(']');
    m_lines.push_back(std::move(header));
    return int(m_lines.size()) - 1;
}

void IniFile::insertEntry(int header, const QString& key, const QString& value) {
    // The entry goes just after the section's last entry, or right after the header when it has
    // none. Comments and blanks that follow the last entry stay after it: in [A], x=1, blank, [B],
    // the new entry lands at index 2.
    int pos = header + 1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Line::Kind::Entry) pos = i + 1;
    Line entry;
    entry.kind = Line::Kind::Entry;
    entry.name = key;
    entry.value = value;
    entry.text = key + QLatin1Char('=') + value;
    m_lines.insert(m_lines.begin() + pos, std::move(entry));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const int i = findKey(findSection(section), key);
    return i < 0 ? def : m_lines[size_t(i)].value;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    // Writes with a blank section or key are ignored without notice.
    if (s.isEmpty() || k.isEmpty()) return;
    const QString v = oneLine(value);
    int header = findSection(s);
    if (header < 0) header = appendSection(s);
    // When the key appears more than once, only the first one is updated.
    const int i = findKey(header, k);
    if (i < 0) {
        insertEntry(header, k, v);
        return;
    }
    Line& line = m_lines[size_t(i)];
    line.value = v;
    line.text = line.name + QLatin1Char('=') + v;  // the key keeps the spelling it already had
}

void IniFile::replaceSection(const QString& section, const std::vector<std::pair<QString, QString>>& entries) {
    const QString s = section.trimmed();
    if (s.isEmpty()) return;
    int header = findSection(s);
    if (header < 0) {
        header = appendSection(s);
    } else {
        const int end = sectionEnd(header);
        // Runs backwards so erasing a line does not shift the indices still to visit. Comments and
        // other lines of the section stay.
        for (int i = end - 1; i > header; --i)
            if (m_lines[size_t(i)].kind == Line::Kind::Entry) m_lines.erase(m_lines.begin() + i);
    }
    for (const auto& [key, value] : entries) {
        const QString k = key.trimmed();
        // With the old entries gone, the first key goes right after the header and each later one
        // after the previous, keeping the given order. A repeated key keeps its first value, and
        // blank keys are skipped.
        if (!k.isEmpty() && findKey(header, k) < 0) insertEntry(header, k, oneLine(value));
    }
}

void IniFile::eraseSection(const QString& section) {
    // Repeats until no header matches, so every copy of a repeated section goes. Each erase runs
    // from the header up to the next header, comments included.
    for (int header = findSection(section); header >= 0; header = findSection(section))
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& line : m_lines)
        if (line.kind == Line::Kind::Header && !out.contains(line.name, Qt::CaseInsensitive)) out << line.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    // Only the first matching section is listed.
    const int header = findSection(section);
    if (header < 0) return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& line = m_lines[size_t(i)];
        if (line.kind == Line::Kind::Entry && !out.contains(line.name, Qt::CaseInsensitive)) out << line.name;
    }
    return out;
}

bool IniFile::hasSection(const QString& section) const { return findSection(section) >= 0; }

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findKey(findSection(section), key) >= 0;
}

QString iniRead(const QString& path, const QString& section, const QString& key, const QString& def) {
    IniFile file(path);
    // The load result is ignored: a failed load has already cleared the lines, so an unreadable
    // file yields def.
    file.load();
    return file.readString(section, key, def);
}

bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value) {
    IniFile file(path);
    // A file that exists but cannot be read is not replaced by one holding just this key.
    if (!file.load()) return false;
    file.writeString(section, key, value);
    return file.save();
}

QString iniReadOrCreate(const QString& path, const QString& section, const QString& key, const QString& def) {
    IniFile file(path);
    const bool loaded = file.load();
    // No default here, so a missing key and an empty value both lead to writing def.
    const QString value = file.readString(section, key);
    if (!value.isEmpty()) return value;
    file.writeString(section, key, def);
    // Not saved when the existing file could not be read. The value returned still comes from
    // memory, so it is def as writeString trimmed it, or empty when the section or key is blank.
    if (loaded) file.save();
    // Read back through the same rules as the file, so the caller sees what the next reader will see.
    return file.readString(section, key);
}

}  // namespace orvia
