/*
 * Saves a RecordSet to a single file, reads it back, and opens a screen's local file against the
 * layout the program expects. saveToFile encodes the fields and rows into a payload, puts a header
 * with the payload's length and CRC-32 in front, and passes the bytes to writeFileAtomically.
 * readFile checks the header, version, length and checksum before parsing anything. It fills field
 * and row lists that loadFromFile installs as they are. openOrCreate either installs those rows,
 * maps them by field name onto the wanted layout, or replaces the file with an empty one. Failures
 * come back as a result code plus an optional message in error.
 */
#include "RecordSetFile.h"

#include "core/AtomicFile.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace orvia::db {

namespace {

// File: magic, format version, payload length and CRC-32 (big endian), then the payload:
// field count, per field (name, type code, size, scale, required), row count, per row and field a presence byte
// and the value in the field's type.
constexpr char kMagic[8] = {'O', 'R', 'V', 'I', 'A', '-', 'R', 'S'};
// A file with a higher version is reported as Newer rather than Damaged; a lower version is
// rejected as damaged.
constexpr quint16 kVersion = 1;
// 8 magic bytes, 2 for the version, 4 for the payload length and 4 for the checksum: 18 bytes
// before the payload.
constexpr int kHeaderSize = 8 + 2 + 4 + 4;
// Pinned so that QDataStream encodes QString, QDateTime and double the same way whichever Qt
// version writes or reads the file.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Upper bound on the field count read from a file, checked before any field definition is parsed.
constexpr quint32 kMaxFields = 4096;

// Table-driven CRC-32; the table is built once, on the first call. The register starts all ones
// and is complemented at the end, so an empty payload gives 0.
quint32 crc32(const QByteArray& data) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Codes written to the file; fixed here so reordering the enum never changes the format.
quint8 typeCode(FieldType t) {
    // Codes run from 1 to 9 in the order of typeFromCode's table; a code of 0 is never accepted on
    // reading.
    switch (t) {
    case FieldType::Integer: return 1;
    case FieldType::Decimal: return 2;
    case FieldType::Double: return 3;
    case FieldType::Text: return 4;
    case FieldType::Date: return 5;
    case FieldType::Time: return 6;
    case FieldType::Timestamp: return 7;
    case FieldType::Blob: return 8;
    case FieldType::Boolean: return 9;
    }
    return 0;
}

// Inverse of typeCode: code n maps to entry n-1, so 4 gives Text and 9 gives Boolean; any other
// code is rejected.
bool typeFromCode(quint8 code, FieldType& t) {
    static constexpr FieldType kTypes[] = {FieldType::Integer, FieldType::Decimal,   FieldType::Double,
                                           FieldType::Text,    FieldType::Date,      FieldType::Time,
                                           FieldType::Timestamp, FieldType::Blob,    FieldType::Boolean};
    if (code < 1 || code > 9) return false;
    t = kTypes[code - 1];
    return true;
}

// Writes a presence byte (0 for null, 1 otherwise) and then the value in the field's declared
// type; readValue must read exactly this sequence.
void writeValue(QDataStream& out, const FieldDef& f, const Value& value) {
    if (value.isNull()) {
        out << quint8(0);
        return;
    }
    // Converts only when the value carries a different type than the field, using the field's
    // scale.
    const Value v = value.type() == f.type ? value : value.convertedTo(f.type, f.scale);
    out << quint8(1);
    switch (f.type) {
    case FieldType::Integer: out << qint64(v.toInt64()); break;
    case FieldType::Decimal: {
        // Stored as integer units plus a one-byte scale, so the exact decimal survives the round
        // trip.
        const orvia::Decimal dec = std::get<orvia::Decimal>(v.storage());
        out << qint64(dec.units()) << qint8(dec.scale());
        break;
    }
    case FieldType::Double: out << v.toDouble(); break;
    case FieldType::Text: out << v.toString(); break;
    // Dates go out as Julian day numbers and times as milliseconds since midnight, as plain
    // integers.
    case FieldType::Date: out << qint64(v.toDate().toJulianDay()); break;
    case FieldType::Time: out << qint32(v.toTime().msecsSinceStartOfDay()); break;
    case FieldType::Timestamp: out << v.toDateTime(); break;
    case FieldType::Blob: out << v.toBytes(); break;
    case FieldType::Boolean: out << v.toBool(); break;
    }
}

// Returns false for a presence byte other than 0 or 1, for a Decimal scale outside 0 to 18, or
// when the stream is no longer Ok, which includes reading past the end of a short payload.
bool readValue(QDataStream& in, const FieldDef& f, Value& v) {
    quint8 present = 0;
    in >> present;
    if (present == 0) {
        v = Value();
        // The stream status is still checked, so a presence byte read past the end, left at 0, is
        // not mistaken for a null.
        return in.status() == QDataStream::Ok;
    }
    if (present != 1) return false;
    switch (f.type) {
    case FieldType::Integer: {
        qint64 i = 0;
        in >> i;
        v = Value(static_cast<std::int64_t>(i));
        break;
    }
    case FieldType::Decimal: {
        qint64 units = 0;
        qint8 scale = 0;
        in >> units >> scale;
        // Same scale bound as a field definition in readFile.
        if (scale < 0 || scale > 18) return false;
        v = Value(orvia::Decimal(units, scale));
        break;
    }
    case FieldType::Double: {
        double x = 0;
        in >> x;
        v = Value(x);
        break;
    }
    case FieldType::Text: {
        QString s;
        in >> s;
        v = Value(s);
        break;
    }
    case FieldType::Date: {
        qint64 jd = 0;
        in >> jd;
        v = Value(QDate::fromJulianDay(jd));
        break;
    }
    case FieldType::Time: {
        qint32 ms = 0;
        in >> ms;
        v = Value(QTime::fromMSecsSinceStartOfDay(ms));
        break;
    }
    case FieldType::Timestamp: {
        QDateTime dt;
        in >> dt;
        v = Value(dt);
        break;
    }
    case FieldType::Blob: {
        QByteArray b;
        in >> b;
        v = Value(b);
        break;
    }
    case FieldType::Boolean: {
        bool b = false;
        in >> b;
        v = Value(b);
        break;
    }
    }
    return in.status() == QDataStream::Ok;
}

// Reads rows through value(row, c), so rows are written in the record set's current order, not in
// insertion order.
QByteArray encodePayload(const RecordSet& rs) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    const QList<FieldDef>& fields = rs.fields();
    out << quint32(fields.size());
    for (const FieldDef& f : fields)
        out << f.name << typeCode(f.type) << qint32(f.size) << qint32(f.scale) << f.required;
    out << quint32(rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row)
        for (int c = 0; c < fields.size(); ++c) writeValue(out, fields.at(c), rs.value(row, c));
    return payload;
}

// Fills the message only when the caller asked for one and returns Damaged, so each check in
// readFile can return in one line.
LoadResult damaged(QString* error, const QString& path, const QString& why) {
    if (error) *error = QStringLiteral("Arquivo %1 danificado: %2").arg(path, why);
    return LoadResult::Damaged;
}

// Checks run cheapest first: existence, magic, version, length, checksum, then the parse. fields
// and rows can be left partly filled on failure, so callers use them only when the result is
// Loaded.
LoadResult readFile(const QString& path, QList<FieldDef>& fields, QList<QList<Value>>& rows, QString* error) {
    if (!QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("Arquivo %1 não encontrado.").arg(path);
        return LoadResult::Missing;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return damaged(error, path, file.errorString());
    const QByteArray data = file.readAll();
    if (data.size() < kHeaderSize || !data.startsWith(QByteArray::fromRawData(kMagic, sizeof kMagic)))
        return damaged(error, path, QStringLiteral("não é um arquivo de registros"));

    QDataStream header(data.mid(sizeof kMagic, kHeaderSize - sizeof kMagic));
    quint16 version = 0;
    quint32 length = 0, checksum = 0;
    header >> version >> length >> checksum;
    // For Newer, error carries only the version number; loadFromFile builds the full message
    // around it.
    if (version > kVersion) {
        if (error) *error = QString::number(version);
        return LoadResult::Newer;
    }
    if (version != kVersion) return damaged(error, path, QStringLiteral("versão %1 não suportada").arg(version));
    // Catches a truncated or extended file before the checksum is computed.
    if (static_cast<qint64>(length) != data.size() - kHeaderSize)
        return damaged(error, path, QStringLiteral("tamanho incorreto"));
    const QByteArray payload = data.mid(kHeaderSize);
    if (crc32(payload) != checksum) return damaged(error, path, QStringLiteral("soma de verificação incorreta"));

    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    quint32 fieldCount = 0;
    in >> fieldCount;
    // Rejects an absurd count before any field definition is read.
    if (fieldCount > kMaxFields) return damaged(error, path, QStringLiteral("campos demais"));
    fields.clear();
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef f;
        quint8 code = 0;
        qint32 size = 0, scale = 0;
        in >> f.name >> code >> size >> scale >> f.required;
        // A size of 0 means no width limit, so only negative sizes are rejected.
        if (in.status() != QDataStream::Ok || !typeFromCode(code, f.type) || size < 0 || scale < 0 || scale > 18)
            return damaged(error, path, QStringLiteral("definição de campo inválida"));
        f.size = size;
        f.scale = scale;
        fields.append(f);
    }
    quint32 rowCount = 0;
    in >> rowCount;
    rows.clear();
    for (quint32 r = 0; r < rowCount; ++r) {
        QList<Value> values(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            if (!readValue(in, fields.at(c), values[c])) return damaged(error, path, QStringLiteral("registro inválido"));
        rows.append(std::move(values));
    }
    // Bytes left over after the last row also count as damage: the payload must be consumed
    // exactly.
    if (in.status() != QDataStream::Ok || !in.atEnd()) return damaged(error, path, QStringLiteral("dados inválidos"));
    return LoadResult::Loaded;
}

// "<file>.novo-<date and time>", with a number added when that name is taken; empty when the rename fails.
QString setAside(const QString& path) {
    // Resolution is one second; a name already taken gets -2, -3 and so on appended, until a free
    // name is found.
    const QString base = path + QStringLiteral(".novo-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n) target = base + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}

// Compares name (ignoring case), type, size and scale. The required flag is not compared, so a
// file that differs only there opens as is.
bool sameLayout(const QList<FieldDef>& a, const QList<FieldDef>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        const FieldDef& x = a.at(i);
        const FieldDef& y = b.at(i);
        if (x.name.compare(y.name, Qt::CaseInsensitive) != 0 || x.type != y.type || x.size != y.size ||
            x.scale != y.scale)
            return false;
    }
    return true;
}

}  // namespace

// The header is built in its own stream, so the length and CRC refer exactly to the payload bytes
// appended after it, in the byte order readFile's header stream reads.
bool saveToFile(const RecordSet& rs, const QString& path, QString* error) {
    const QByteArray payload = encodePayload(rs);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.writeRawData(kMagic, sizeof kMagic);
        out << kVersion << quint32(payload.size()) << crc32(payload);
    }
    bytes += payload;
    QString reason;
    if (!writeFileAtomically(path, bytes, &reason)) {
        if (error) *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

// Installs the file's own fields, not a layout chosen by the caller; on any result other than
// Loaded the record set is not touched.
LoadResult loadFromFile(RecordSet& rs, const QString& path, QString* error) {
    QList<FieldDef> fields;
    QList<QList<Value>> rows;
    const LoadResult result = readFile(path, fields, rows, error);
    if (result == LoadResult::Newer && error)
        *error = QStringLiteral("O arquivo %1 foi gravado por uma versão mais nova do programa (formato %2).")
                     .arg(path, *error);
    if (result != LoadResult::Loaded) return result;
    rs.setFields(fields);
    rs.setRows(rows);
    return result;
}

// The caller's layout always wins. Returns Opened for a matching file, Adapted when columns were
// mapped by name, Created for a missing file, Recreated for a damaged one, SetAside when a newer
// file was moved away, and NotWritten when the new file could not be saved.
OpenResult openOrCreate(RecordSet& rs, const QString& path, const QList<FieldDef>& layout, QString* error) {
    QList<FieldDef> fields;
    QList<QList<Value>> rows;
    const LoadResult loaded = readFile(path, fields, rows, error);
    // Applied first, so even on failure the record set has the requested fields and no rows.
    rs.setFields(layout);
    if (loaded == LoadResult::Loaded) {
        if (sameLayout(fields, layout)) {
            rs.setRows(rows);
            return OpenResult::Opened;
        }
        // For each layout field, the index of the same-named file field, or -1. Example: layout
        // (A, C) over a file (C, B, A) gives source (2, 0). A field new to the layout is filled
        // with null, and a file field missing from the layout is dropped.
        QList<int> source;
        for (const FieldDef& f : layout) {
            int found = -1;
            for (int i = 0; i < fields.size() && found < 0; ++i)
                if (fields.at(i).name.compare(f.name, Qt::CaseInsensitive) == 0) found = i;
            source.append(found);
        }
        QList<QList<Value>> mapped;
        mapped.reserve(rows.size());
        for (const QList<Value>& row : rows) {
            QList<Value> values;
            for (int from : source) values.append(from >= 0 ? row.at(from) : Value());
            mapped.append(std::move(values));
        }
        rs.setRows(mapped);  // converts each value to the owner's field type and width
        return OpenResult::Adapted;
    }
    QString aside;
    if (loaded == LoadResult::Newer) {
        // A newer program's file is not ours to judge: it is kept whole under another name, and this program
        // goes on with an empty file of its own layout.
        aside = setAside(path);
        if (aside.isEmpty()) {
            if (error)
                *error = QStringLiteral("O arquivo %1 foi gravado por uma versão mais nova do programa e não pôde ser "
                                        "guardado à parte; ele não foi alterado.")
                             .arg(path);
            return OpenResult::NotWritten;
        }
    }
    // A missing or damaged file is replaced by an empty one of the layout; a damaged file is
    // overwritten, not kept.
    if (!saveToFile(rs, path, error)) return OpenResult::NotWritten;
    if (!aside.isEmpty()) {
        if (error)
            *error = QStringLiteral("O arquivo %1 foi gravado por uma versão mais nova do programa. Ele foi guardado "
                                    "como %2 e um arquivo vazio foi criado no lugar.")
                         .arg(path, aside);
        return OpenResult::SetAside;
    }
    if (error) error->clear();
    // Only Missing and Damaged reach this point, since Newer either returned NotWritten or set
    // aside a path.
    return loaded == LoadResult::Missing ? OpenResult::Created : OpenResult::Recreated;
}

}  // namespace orvia::db
