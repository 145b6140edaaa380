#include "RecordSetJournal.h"

#include "core/AtomicFile.h"
#include "db/FileSync.h"

#include <QDataStream>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace orvia::db {

namespace {

// Journal file: header = magic, format version, size and CRC-32 of the base file it continues, the base's row keys
// in order, CRC-32 of the header; then one record per save = length, CRC-32 of the body, body (count of operations,
// then each: operation, row key, values).
constexpr char kMagic[8] = {'O', 'R', 'V', 'I', 'A', '-', 'D', 'J'};
constexpr quint16 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr quint8 kPut = 1;     // a row's values; a key not seen before is a row added at the end
constexpr quint8 kRemove = 2;  // a row deleted
constexpr quint32 kMaxRecord = 64u * 1024u * 1024u;
// The journal is folded into a new base once it outgrows both this and the base: the whole list is then written
// about once per list-length of saves, so a save costs the same on a long list as on a short one.
constexpr qint64 kMinJournalBytes = 64 * 1024;

quint32 crc32(const char* data, qsizetype size) {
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
    for (qsizetype i = 0; i < size; ++i) crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
quint32 crc32(const QByteArray& b) { return crc32(b.constData(), b.size()); }

// Values are written as the record set holds them (already of their fields' types), tagged by kind.
void writeValue(QDataStream& out, const Value& v) {
    const auto& s = v.storage();
    out << quint8(s.index());
    switch (s.index()) {
    case 0: break;
    case 1: out << qint64(std::get<std::int64_t>(s)); break;
    case 2: {
        const Decimal& d = std::get<Decimal>(s);
        out << qint64(d.units()) << qint8(d.scale());
        break;
    }
    case 3: out << std::get<double>(s); break;
    case 4: out << std::get<QString>(s); break;
    case 5: out << qint64(std::get<QDate>(s).toJulianDay()); break;
    case 6: out << qint32(std::get<QTime>(s).msecsSinceStartOfDay()); break;
    case 7: out << std::get<QDateTime>(s); break;
    case 8: out << std::get<QByteArray>(s); break;
    case 9: out << std::get<bool>(s); break;
    }
}

bool readValue(QDataStream& in, Value& v) {
    quint8 kind = 0;
    in >> kind;
    switch (kind) {
    case 0: v = Value(); break;
    case 1: {
        qint64 i = 0;
        in >> i;
        v = Value(static_cast<std::int64_t>(i));
        break;
    }
    case 2: {
        qint64 units = 0;
        qint8 scale = 0;
        in >> units >> scale;
        if (scale < 0 || scale > 18) return false;
        v = Value(Decimal(units, scale));
        break;
    }
    case 3: {
        double x = 0;
        in >> x;
        v = Value(x);
        break;
    }
    case 4: {
        QString t;
        in >> t;
        v = Value(t);
        break;
    }
    case 5: {
        qint64 jd = 0;
        in >> jd;
        v = Value(QDate::fromJulianDay(jd));
        break;
    }
    case 6: {
        qint32 ms = 0;
        in >> ms;
        v = Value(QTime::fromMSecsSinceStartOfDay(ms));
        break;
    }
    case 7: {
        QDateTime dt;
        in >> dt;
        v = Value(dt);
        break;
    }
    case 8: {
        QByteArray b;
        in >> b;
        v = Value(b);
        break;
    }
    case 9: {
        bool b = false;
        in >> b;
        v = Value(b);
        break;
    }
    default: return false;
    }
    return in.status() == QDataStream::Ok;
}

// One record per save, holding every row that save wrote, so a save is replayed whole or not at all.
QByteArray record(const QByteArray& ops, quint32 count) {
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s << count;
        s.writeRawData(ops.constData(), static_cast<int>(ops.size()));
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << quint32(body.size()) << crc32(body);
    s.writeRawData(body.constData(), static_cast<int>(body.size()));
    return out;
}

void putOp(QDataStream& s, quint64 key, const QList<Value>& values) {
    s << kPut << key << quint32(values.size());
    for (const Value& v : values) writeValue(s, v);
}

void removeOp(QDataStream& s, quint64 key) { s << kRemove << key; }

struct Op {
    quint8 kind = 0;
    quint64 key = 0;
    QList<Value> values;
};

// The identity of a base file: its size and checksum.
struct BaseMark {
    qint64 size = -1;
    quint32 crc = 0;
    bool operator==(const BaseMark&) const = default;
};

std::optional<BaseMark> markOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = f.readAll();
    return BaseMark{data.size(), crc32(data)};
}

QByteArray header(const BaseMark& base, const QList<quint64>& keys) {
    QByteArray h;
    QDataStream s(&h, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    s.writeRawData(kMagic, sizeof kMagic);
    s << kVersion << qint64(base.size) << base.crc << quint32(keys.size());
    for (quint64 k : keys) s << k;
    s << crc32(h);
    return h;
}

QString cannotWrite(const QString& path, const QString& why) {
    return QStringLiteral("Não foi possível gravar %1: %2").arg(path, why);
}

}  // namespace

// Waits for the disk on its own thread: the latest request wins (one sync covers every write before it).
class RecordSetJournal::DiskFlusher {
public:
    DiskFlusher() : thread_([this] { run(); }) {}
    ~DiskFlusher() {
        {
            std::lock_guard l(m_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void request(int handle) {
        {
            std::lock_guard l(m_);
            handle_ = handle;
            pending_ = true;
        }
        wake_.notify_all();
    }
    // Returns once no sync is pending or running, so the file may be closed.
    void drain() {
        std::unique_lock l(m_);
        idle_.wait(l, [this] { return !pending_ && !busy_; });
    }

private:
    void run() {
        std::unique_lock l(m_);
        for (;;) {
            wake_.wait(l, [this] { return pending_ || stop_; });
            if (!pending_) return;
            const int h = handle_;
            pending_ = false;
            busy_ = true;
            l.unlock();
            syncData(h);
            l.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable wake_, idle_;
    int handle_ = -1;
    bool pending_ = false, busy_ = false, stop_ = false;
    std::thread thread_;
};

RecordSetJournal::RecordSetJournal(RecordSet& rs, QString basePath)
    : rs_(&rs), basePath_(std::move(basePath)), journalPath_(journalPath(basePath_)),
      flusher_(std::make_unique<DiskFlusher>()) {
    rs_->addObserver(this);
}

RecordSetJournal::~RecordSetJournal() {
    closeJournal();
    if (rs_) rs_->removeObserver(this);
}

void RecordSetJournal::closeJournal() {
    if (!journal_.isOpen()) return;
    flusher_->drain();
    journal_.close();
}

QString RecordSetJournal::journalPath(const QString& basePath) { return basePath + QStringLiteral(".diario"); }

void RecordSetJournal::forget() {
    appended_.clear();
    changed_.clear();
    removed_.clear();
}

void RecordSetJournal::rowInserted(int row) {
    // Rows are replayed in the base's order followed by the added ones, so only a row added at the end can go to
    // the journal; one placed between others makes the next save write the whole list.
    if (row == rs_->recordCount() - 1) appended_.append(rs_->rowId(row));
    else wholeList_ = true;
}

void RecordSetJournal::aboutToRemoveRow(int row) {
    const quint64 id = rs_->rowId(row);
    if (!appended_.removeOne(id)) removed_.insert(id);
    changed_.remove(id);
}

void RecordSetJournal::rowChanged(int row) { changed_.insert(rs_->rowId(row)); }
void RecordSetJournal::aboutToMoveRow(int, int) { wholeList_ = true; }
void RecordSetJournal::reordered() { wholeList_ = true; }
void RecordSetJournal::resetDone() { wholeList_ = true; }
void RecordSetJournal::recordSetDestroyed() { rs_ = nullptr; }

bool RecordSetJournal::allowed(const QString& file, qint64 bytes) {
    if (dead_) return false;
    if (limit_ && limit_(file, bytes) < bytes) dead_ = true;
    return !dead_;
}

bool RecordSetJournal::save(QString* error) {
    if (!rs_ || dead_) return false;
    const int rows = rs_->recordCount();
    // The journal only continues the files this object wrote: a base deleted or a journal touched by someone else
    // (the counter deletes the snapshot after a DAV is saved) starts a new pair.
    if (!wholeList_ &&
        (journalSize_ > std::max(kMinJournalBytes, baseSize_) || (changed_.size() + appended_.size()) * 2 > rows + 1 ||
         !QFileInfo::exists(basePath_) || QFileInfo(journalPath_).size() != journalSize_))
        wholeList_ = true;
    if (wholeList_) return compact(error);

    QByteArray ops;
    quint32 count = 0;
    {
        QDataStream out(&ops, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        for (quint64 id : std::as_const(removed_)) {
            removeOp(out, id);
            ++count;
        }
        for (quint64 id : std::as_const(changed_)) {
            const int row = rs_->rowOfId(id);
            if (row >= 0 && !appended_.contains(id)) {
                putOp(out, id, rs_->rowValues(row));
                ++count;
            }
        }
        for (quint64 id : std::as_const(appended_)) {
            const int row = rs_->rowOfId(id);
            if (row >= 0) {
                putOp(out, id, rs_->rowValues(row));
                ++count;
            }
        }
    }
    if (count == 0) return true;
    const QByteArray records = record(ops, count);
    if (!append(records, error)) {
        wholeList_ = true;
        return false;
    }
    forget();
    return true;
}

bool RecordSetJournal::append(const QByteArray& records, QString* error) {
    if (!journal_.isOpen()) {
        journal_.setFileName(journalPath_);
        if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (error) *error = cannotWrite(journalPath_, journal_.errorString());
            return false;
        }
    }
    qint64 n = records.size();
    if (limit_ && !dead_) {
        n = std::clamp<qint64>(limit_(journalPath_, records.size()), 0, records.size());
        if (n < records.size()) dead_ = true;
    }
    const bool ok = journal_.write(records.constData(), n) == n && journal_.flush();
    if (dead_) {
        closeJournal();
        return false;
    }
    if (!ok) {
        if (error) *error = cannotWrite(journalPath_, journal_.errorString());
        closeJournal();
        return false;
    }
    flusher_->request(journal_.handle());
    journalSize_ += n;
    return true;
}

bool RecordSetJournal::compact(QString* error) {
    closeJournal();  // the journal is replaced below (Windows refuses to replace an open file)
    if (!allowed(basePath_, 1)) return false;
    if (!saveToFile(*rs_, basePath_, error)) return false;
    const std::optional<BaseMark> base = markOf(basePath_);
    if (!base) {
        if (error) *error = cannotWrite(basePath_, QStringLiteral("arquivo ilegível depois de gravado"));
        return false;
    }
    QList<quint64> keys;
    keys.reserve(rs_->recordCount());
    for (int r = 0; r < rs_->recordCount(); ++r) keys.append(rs_->rowId(r));
    const QByteArray h = header(*base, keys);
    if (!allowed(journalPath_, 1)) return false;
    QString why;
    if (!writeFileAtomically(journalPath_, h, &why)) {
        if (error) *error = cannotWrite(journalPath_, why);
        return false;
    }
    baseSize_ = base->size;
    journalSize_ = h.size();
    wholeList_ = false;
    forget();
    return true;
}

LoadResult RecordSetJournal::restore(RecordSet& rs, const QString& basePath, QString* error) {
    const LoadResult loaded = loadFromFile(rs, basePath, error);
    if (loaded != LoadResult::Loaded) return loaded;

    QFile file(journalPath(basePath));
    if (!file.open(QIODevice::ReadOnly)) return loaded;
    const QByteArray data = file.readAll();
    const std::optional<BaseMark> base = markOf(basePath);

    // Header: it must name this very base, and list one key per base row.
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    char magic[sizeof kMagic];
    if (in.readRawData(magic, sizeof magic) != sizeof magic || !std::equal(magic, magic + sizeof magic, kMagic))
        return loaded;
    quint16 version = 0;
    qint64 size = 0;
    quint32 crc = 0, keyCount = 0;
    in >> version >> size >> crc >> keyCount;
    if (in.status() != QDataStream::Ok || version != kVersion || !base || !(*base == BaseMark{size, crc}) ||
        keyCount != static_cast<quint32>(rs.recordCount()))
        return loaded;
    QList<std::optional<QList<Value>>> rows;
    QHash<quint64, int> rowOfKey;
    rows.reserve(keyCount);
    for (quint32 i = 0; i < keyCount; ++i) {
        quint64 key = 0;
        in >> key;
        rowOfKey.insert(key, static_cast<int>(i));
        rows.append(rs.rowValues(static_cast<int>(i)));
    }
    const qint64 headerEnd = in.device()->pos();
    quint32 headerCrc = 0;
    in >> headerCrc;
    if (in.status() != QDataStream::Ok || headerCrc != crc32(data.constData(), headerEnd)) return loaded;

    // Records (one per save), up to the first one that is cut short or does not match its checksum.
    const int fields = rs.fieldCount();
    qint64 pos = in.device()->pos();
    while (data.size() - pos >= 8) {
        QDataStream rec(data.mid(pos, 8));
        quint32 length = 0, bodyCrc = 0;
        rec >> length >> bodyCrc;
        if (length == 0 || length > kMaxRecord || data.size() - pos - 8 < length) break;
        const char* bodyData = data.constData() + pos + 8;
        if (crc32(bodyData, length) != bodyCrc) break;
        QDataStream body(QByteArray::fromRawData(bodyData, length));
        body.setVersion(kStreamVersion);
        quint32 count = 0;
        body >> count;
        QList<Op> batch;
        bool ok = body.status() == QDataStream::Ok;
        for (quint32 i = 0; i < count && ok; ++i) {
            Op op;
            body >> op.kind >> op.key;
            if (op.kind == kPut) {
                quint32 n = 0;
                body >> n;
                ok = n == static_cast<quint32>(fields);
                op.values.resize(fields);
                for (int c = 0; c < fields && ok; ++c) ok = readValue(body, op.values[c]);
            } else {
                ok = op.kind == kRemove;
            }
            ok = ok && body.status() == QDataStream::Ok;
            batch.append(std::move(op));
        }
        if (!ok) break;
        for (Op& op : batch) {
            const auto it = rowOfKey.find(op.key);
            if (op.kind == kRemove) {
                if (it != rowOfKey.end()) rows[it.value()].reset();
            } else if (it != rowOfKey.end()) {
                rows[it.value()] = std::move(op.values);
            } else {
                rowOfKey.insert(op.key, static_cast<int>(rows.size()));
                rows.append(std::move(op.values));
            }
        }
        pos += 8 + length;
    }

    QList<QList<Value>> result;
    result.reserve(rows.size());
    for (auto& r : rows)
        if (r) result.append(std::move(*r));
    rs.setRows(result);
    return loaded;
}

}  // namespace orvia::db
