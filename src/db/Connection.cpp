/*
 * Wraps the Firebird OO client API behind Connection, Transaction and Statement, all of which work
 * through one Impl per connection. The Impl owns the attachment, an optional explicit transaction,
 * a cache of prepared statements keyed by SQL text and the cached input names of procedures. Every
 * query, execute and call goes through run. run checks for a lost explicit transaction, attaches
 * on demand, and uses the explicit transaction or starts and commits one of its own. It then
 * prepares or reuses the statement, builds the input message from Params, and fetches or executes,
 * decoding each row into Values. A lost link drops the attachment, so the next action reconnects.
 */
#include "Connection.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QHash>
#include <cstring>
#include <vector>

namespace orvia::db {

using namespace Firebird;

namespace {

// The master interface is fetched once and shared by every connection in the process.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

constexpr unsigned kDialect = 3;
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// The cache drops the statement inserted earliest once it holds 64; a cache hit does not move a
// statement back in that order.
constexpr int kStatementCacheSize = 64;

const QString kLostInTransaction = QStringLiteral(
    "A conexão com o banco de dados caiu durante a operação; nada dela foi gravado. Repita a operação.");

// A status object that disposes itself; the wrapper throws FbException on any error.
struct Status {
    // `&st` yields the throwing wrapper, not the address of the struct. This lets every API call
    // take `&st` and turn any error into an FbException.
    IStatus* raw = master()->getStatus();
    ThrowStatusWrapper wrapper{raw};
    ~Status() { raw->dispose(); }
    ThrowStatusWrapper* operator&() { return &wrapper; }
};

// Walks the status vector and keeps only the error codes. An isc_arg_gds entry carries one code. A
// string given with its length takes two slots, and any other kind takes one value slot.
QList<long> statusCodes(const intptr_t* v) {
    QList<long> codes;
    if (!v) return codes;
    while (*v != isc_arg_end) {
        const intptr_t kind = *v++;
        switch (kind) {
        case isc_arg_gds: codes.append(static_cast<long>(*v++)); break;
        case isc_arg_cstring: v += 2; break;
        default: ++v; break;
        }
    }
    return codes;
}

DbError toDbError(const FbException& e) {
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    return DbError(QString::fromUtf8(buffer).trimmed(), statusCodes(e.getStatus()->getErrors()));
}

// Firebird counts dates from 17 Nov 1858 (modified Julian day) and times in 1/10000 s.
constexpr qint64 kMjdOffset = 2400001;
// Example: ISC_DATE 0 gives Julian day 2400001, which is 17 Nov 1858.
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + kMjdOffset); }
ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kMjdOffset); }
// Example: ISC_TIME 360000000 (in 1/10000 s) is 36000000 ms, so 10:00:00. Tenths of a millisecond
// are dropped on reading and written back as zero.
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }

// The block gives read-committed with record versions and waiting on locks. Without a positive
// timeout only isc_tpb_wait is set, so a conflicting lock is waited on with no bound. With one,
// the seconds follow as four little-endian bytes: 10 gives 0A 00 00 00.
std::vector<unsigned char> transactionParameters(int lockTimeoutSeconds) {
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                      isc_tpb_wait};
    if (lockTimeoutSeconds > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        tpb.push_back(4);
        for (int i = 0; i < 4; ++i) tpb.push_back(static_cast<unsigned char>((lockTimeoutSeconds >> (8 * i)) & 0xFF));
    }
    return tpb;
}

// Database parameter block built by hand: the builder interface costs an allocation per call.
class Dpb {
public:
    Dpb() { bytes_.push_back(isc_dpb_version1); }
    void addString(unsigned char tag, const QByteArray& value) {
        bytes_.push_back(tag);
        // The length travels in one byte, so a value longer than 255 bytes is cut to its first
        // 255.
        const int n = std::min<int>(value.size(), 255);
        bytes_.push_back(static_cast<unsigned char>(n));
        bytes_.insert(bytes_.end(), value.constData(), value.constData() + n);
    }
    void addInt(unsigned char tag, int value) {
        bytes_.push_back(tag);
        bytes_.push_back(4);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
    }
    unsigned length() const { return static_cast<unsigned>(bytes_.size()); }
    const unsigned char* data() const { return bytes_.data(); }
    // Passwords must not linger in memory longer than the attach call.
    ~Dpb() { std::fill(bytes_.begin(), bytes_.end(), 0); }

private:
    std::vector<unsigned char> bytes_;
};

// The character set defaults to UTF8 when the options leave it empty. Empty user, password or role
// add nothing, so the server's own defaults apply.
Dpb attachParameters(const ConnectOptions& o) {
    Dpb dpb;
    if (!o.user.isEmpty()) dpb.addString(isc_dpb_user_name, o.user.toUtf8());
    if (!o.password.isEmpty()) dpb.addString(isc_dpb_password, o.password.toUtf8());
    if (!o.role.isEmpty()) dpb.addString(isc_dpb_sql_role_name, o.role.toUtf8());
    dpb.addString(isc_dpb_lc_ctype, (o.charset.isEmpty() ? QStringLiteral("UTF8") : o.charset).toUtf8());
    return dpb;
}

// Turns ":NAME" markers into "?" and remembers their names; "?" markers keep an empty name.
struct ParsedSql {
    QByteArray text;
    QStringList markers;
};

// Quoted strings, with doubled quotes as escapes, and both kinds of comment are copied unchanged,
// so a colon or '?' inside them is not a marker. An unterminated block comment runs to the end of
// the text. Example: "select * from T where A = :COD and B = ?" gives "... A = ? and B = ?" with
// markers ["COD", ""]. ":1" is not a marker, because a name must start with a letter or
// underscore.
ParsedSql parseMarkers(const QString& sql) {
    ParsedSql out;
    QString text;
    text.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            text += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int start = i;
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            text += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            text += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$'))) ++j;
            out.markers.append(sql.mid(i + 1, j - i - 1));
            text += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.markers.append(QString());
            text += c;
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    out.text = text.toUtf8();
    return out;
}

// Text in the OCTETS set reads as Blob, and a text blob (subtype 1) reads as Text. Integers with a
// negative scale are fixed-point values, so they become Decimal. Any type not listed falls back to
// Text.
FieldType fieldTypeOf(unsigned type, int scale, unsigned subType, unsigned charset) {
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: return charset == kCharsetOctets ? FieldType::Blob : FieldType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return subType == 1 ? FieldType::Text : FieldType::Blob;
    default: return FieldType::Text;
    }
}

// Converts the byte length the server reports into characters: a UTF8 VARCHAR(10) is described as
// 40 bytes and gets size 10.
int bytesPerChar(unsigned charset) {
    switch (charset) {
    case kCharsetUtf8: return 4;
    case 3: return 3;  // UNICODE_FSS
    default: return 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// Where a value sits in a message and how to read it, taken from the metadata once: asking the metadata object
// costs a call through the client library for every attribute of every value.
struct ColumnLayout {
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;  // without the collation byte
    int subType = 0;
};

// How one parameter is sent: the statement's own description (null or blob) or the type of the value bound.
struct InputSlot {
    bool described = true;
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    bool setsScale = false;
    unsigned charset = 0;
    bool setsCharset = false;
    // Compared as a whole to decide whether the previous run's input message still fits.
    bool operator==(const InputSlot&) const = default;
};

struct Prepared {
    IStatement* statement = nullptr;
    IMessageMetadata* input = nullptr;
    IMessageMetadata* output = nullptr;
    unsigned type = 0;
    QStringList markers;
    QList<FieldDef> fields;
    std::vector<unsigned char> outBuffer;
    std::vector<ColumnLayout> outColumns;
    // Kept so buildInput can tell numeric and blob parameters apart without asking the metadata
    // again.
    std::vector<unsigned> inputTypes;  // as the server describes the parameters
    // The input message of the last run; a run whose values have the same shape sends it again.
    IMessageMetadata* lastInput = nullptr;
    std::vector<InputSlot> lastShape;
    std::vector<ColumnLayout> lastInputColumns;
    unsigned lastInputLength = 0;

    // Releases each interface this object holds its own reference to.
    ~Prepared() {
        if (lastInput) lastInput->release();
        if (input) input->release();
        if (output) output->release();
        if (statement) statement->release();
    }
};

struct Connection::Impl {
    ConnectOptions options;
    // The dispatcher reference is released in the destructor.
    IProvider* provider = master()->getDispatcher();
    IAttachment* attachment = nullptr;
    ITransaction* explicitTransaction = nullptr;
    // A Transaction object is in effect. It can outlive its server transaction when the link is lost; the
    // statements that follow must then fail instead of running, each committed alone, outside it.
    bool explicitActive = false;
    // Shared pointers let a statement removed from the cache during a run stay alive until that
    // run ends.
    QHash<QString, std::shared_ptr<Prepared>> cache;
    QStringList cacheOrder;
    // Input parameter names of each procedure called, filled by call and emptied whenever the
    // attachment is closed, dropped or a raw statement runs.
    QHash<QString, QStringList> procedureInputs;
    // One status object and one transaction parameter block for the statement path: getting a status from the
    // master and building the block cost allocations on every statement. An error clones the status it throws.
    Status status;
    std::vector<unsigned char> tpb;
    // The lock timeout the cached block was built for; -1 forces a first build.
    int tpbLockTimeout = -1;

    ~Impl() {
        closeAttachment();
        provider->release();
    }

    void clearCache() {
        cache.clear();
        cacheOrder.clear();
    }

    // A successful rollback or detach releases the interface itself. When either fails, the
    // interface is released by hand so it is not leaked, and the pointer is cleared either way.
    void closeAttachment() {
        clearCache();
        procedureInputs.clear();
        Status st;
        if (explicitTransaction) {
            try {
                explicitTransaction->rollback(&st);
            } catch (const FbException&) {
                explicitTransaction->release();
            }
            explicitTransaction = nullptr;
        }
        if (attachment) {
            try {
                attachment->detach(&st);
            } catch (const FbException&) {
                attachment->release();
            }
            attachment = nullptr;
        }
    }

    // The server dropped the attachment or went away: nothing on it can be used again, so it is let go and the
    // next action opens a new one. The explicit transaction, if any, is lost with it.
    void dropAttachment() {
        // The explicit transaction is only released, not rolled back, since the link that would
        // carry the rollback is gone. explicitActive stays set, so requireLiveTransaction refuses
        // what follows until the Transaction object ends.
        clearCache();
        procedureInputs.clear();
        if (explicitTransaction) {
            explicitTransaction->release();
            explicitTransaction = nullptr;
        }
        if (attachment) {
            Status st;
            try {
                attachment->detach(&st);
            } catch (const FbException&) {
                attachment->release();
            }
            attachment = nullptr;
        }
    }

    static bool lostLink(const DbError& e) { return e.isConnectionFailure(); }

    // Only a connection failure drops the attachment; any other error leaves it, and the cache, as
    // they were.
    [[noreturn]] void throwLost(const DbError& e) {
        if (lostLink(e)) dropAttachment();
        throw e;
    }

    void requireLiveTransaction() const {
        // A Transaction is in effect but its server transaction went away with the link.
        if (explicitActive && !explicitTransaction) throw DbError(kLostInTransaction);
    }

    // Starts the transaction of an action that has not sent anything yet. A link the server dropped shows here
    // first; since nothing of the action ran, it reconnects once and goes on.
    ITransaction* startFresh() {
        try {
            return startTransaction();
        } catch (const FbException& e) {
            DbError err = toDbError(e);
            if (!lostLink(err)) throw err;
            dropAttachment();
        }
        open();
        try {
            return startTransaction();
        } catch (const FbException& e) {
            // The second failure is thrown as is, dropping the attachment again if the link is
            // still lost.
            throwLost(toDbError(e));
        }
    }

    // Does nothing when already attached. The parameter block leaves scope at the end, which
    // zeroes the password bytes it held.
    void open() {
        if (attachment) return;
        if (options.database.trimmed().isEmpty()) throw DbError(QStringLiteral("Banco de dados não informado."));
        Status st;
        Dpb dpb = attachParameters(options);
        try {
            attachment = provider->attachDatabase(&st, options.database.toUtf8().constData(), dpb.length(), dpb.data());
        } catch (const FbException& e) {
            attachment = nullptr;
            throw toDbError(e);
        }
    }

    ITransaction* startTransaction() {
        // The block is rebuilt only when the options' lock timeout has changed since the last
        // build.
        if (tpb.empty() || tpbLockTimeout != options.lockTimeoutSeconds) {
            tpb = transactionParameters(options.lockTimeoutSeconds);
            tpbLockTimeout = options.lockTimeoutSeconds;
        }
        return attachment->startTransaction(&status, static_cast<unsigned>(tpb.size()), tpb.data());
    }

    // The cache is keyed by the exact SQL text, so texts that differ only in spacing are prepared
    // separately. A column's name is its alias, or the field name when there is no alias. Scale is
    // stored as a positive count of decimal places. A column is required when it is not nullable.
    std::shared_ptr<Prepared> prepare(ITransaction* tra, const QString& sql, bool useCache) {
        if (useCache) {
            auto it = cache.find(sql);
            if (it != cache.end()) return it.value();
        }
        ParsedSql parsed = parseMarkers(sql);
        auto p = std::make_shared<Prepared>();
        p->markers = parsed.markers;
        Status st;
        p->statement = attachment->prepare(&st, tra, 0, parsed.text.constData(), kDialect,
                                           IStatement::PREPARE_PREFETCH_METADATA);
        p->type = p->statement->getType(&st);
        p->input = p->statement->getInputMetadata(&st);
        p->output = p->statement->getOutputMetadata(&st);
        const unsigned count = p->output->getCount(&st);
        p->outBuffer.resize(p->output->getMessageLength(&st));
        for (unsigned i = 0; i < count; ++i) {
            FieldDef f;
            const char* alias = p->output->getAlias(&st, i);
            f.name = QString::fromUtf8(alias && *alias ? alias : p->output->getField(&st, i));
            const unsigned type = p->output->getType(&st, i);
            const int scale = p->output->getScale(&st, i);
            const unsigned charset = p->output->getCharSet(&st, i) & 0xFF;  // the high byte is the collation
            f.type = fieldTypeOf(type, scale, static_cast<unsigned>(p->output->getSubType(&st, i)), charset);
            if (type == SQL_TEXT || type == SQL_VARYING)
                f.size = static_cast<int>(p->output->getLength(&st, i)) / bytesPerChar(charset);
            f.scale = scale < 0 ? -scale : 0;
            f.required = !p->output->isNullable(&st, i);
            p->fields.append(f);
            ColumnLayout c;
            c.offset = p->output->getOffset(&st, i);
            c.nullOffset = p->output->getNullOffset(&st, i);
            c.type = type;
            c.scale = scale;
            c.length = p->output->getLength(&st, i);
            c.charset = charset;
            c.subType = p->output->getSubType(&st, i);
            p->outColumns.push_back(c);
        }
        const unsigned inputCount = p->input->getCount(&st);
        for (unsigned i = 0; i < inputCount; ++i) p->inputTypes.push_back(p->input->getType(&st, i));
        if (useCache) {
            if (cacheOrder.size() >= kStatementCacheSize) cache.remove(cacheOrder.takeFirst());
            cache.insert(sql, p);
            cacheOrder.append(sql);
        }
        return p;
    }

    void forget(const QString& sql) {
        // Removes a statement after a failed run, so the next run prepares it again instead of
        // reusing a handle the error may have left unusable.
        cache.remove(sql);
        cacheOrder.removeAll(sql);
    }

    // ---- input message ---------------------------------------------------------------------

    QByteArray readBlob(ITransaction* tra, ISC_QUAD* id) {
        Status st;
        QByteArray out;
        IBlob* blob = attachment->openBlob(&st, tra, id, 0, nullptr);
        try {
            char buffer[32768];
            for (;;) {
                unsigned got = 0;
                // RESULT_SEGMENT means the segment was larger than the buffer and the rest comes
                // in the next call. Any other result, such as the end of the blob, stops the loop.
                const int r = blob->getSegment(&st, sizeof buffer, buffer, &got);
                if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                out.append(buffer, static_cast<qsizetype>(got));
            }
            // A successful close releases the blob; otherwise the catch releases it.
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        return out;
    }

    ISC_QUAD writeBlob(ITransaction* tra, const QByteArray& data) {
        Status st;
        ISC_QUAD id{};
        IBlob* blob = attachment->createBlob(&st, tra, &id, 0, nullptr);
        try {
            // Written in 32000-byte segments. Empty data still creates an empty blob, and its id
            // is sent.
            for (qsizetype pos = 0; pos < data.size(); pos += 32000) {
                const qsizetype n = std::min<qsizetype>(32000, data.size() - pos);
                blob->putSegment(&st, static_cast<unsigned>(n), data.constData() + pos);
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    }

    struct InputMessage {
        IMessageMetadata* meta = nullptr;
        std::vector<unsigned char> buffer;
        ~InputMessage() {
            // Releases the reference buildInput adds, leaving the prepared statement's own
            // reference.
            if (meta) meta->release();
        }
    };

    // Each marker takes the value of its own name when Params has it. Otherwise it takes the next
    // unnamed value in order, and a named marker missing from Params consumes one too. Example:
    // markers [COD, ""] with COD=5 and an unnamed 7 give [5, 7]. Errors count positions from 1.
    static std::vector<const Value*> orderValues(const Prepared& p, const Params& params) {
        std::vector<const Value*> values;
        int nextPositional = 0;
        const auto& items = params.items();
        auto takePositional = [&]() -> const Value* {
            while (nextPositional < items.size() && !items[nextPositional].first.isEmpty()) ++nextPositional;
            if (nextPositional < items.size()) return &items[nextPositional++].second;
            return nullptr;
        };
        for (const QString& name : p.markers) {
            const Value* v = name.isEmpty() ? nullptr : params.find(name);
            if (!v) v = takePositional();
            if (!v) {
                throw DbError(name.isEmpty() ? QStringLiteral("Parâmetro não informado na posição %1.").arg(values.size() + 1)
                                             : QStringLiteral("Parâmetro não informado: %1.").arg(name));
            }
            values.push_back(v);
        }
        return values;
    }

    void buildInput(ITransaction* tra, Prepared& p, const Params& params, InputMessage& msg) {
        const unsigned count = static_cast<unsigned>(p.inputTypes.size());
        // A statement with no parameters sends no message: runPrepared then passes the statement's
        // own metadata and a null buffer.
        if (count == 0) return;
        auto& st = status;
        auto values = orderValues(p, params);
        if (values.size() != count) throw DbError(QStringLiteral("Número de parâmetros diferente do comando."));
        // Amounts typed on screen arrive as text with the decimal comma; a numeric parameter takes them exactly.
        std::vector<Value> coerced(count);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned described = p.inputTypes[i];
            const bool numeric = described == SQL_SHORT || described == SQL_LONG || described == SQL_INT64 ||
                                 described == SQL_DOUBLE || described == SQL_FLOAT;
            if (numeric && values[i]->type() == FieldType::Text && !values[i]->isNull()) {
                if (auto d = orvia::Decimal::parse(values[i]->toString())) {
                    coerced[i] = Value(*d);
                    values[i] = &coerced[i];
                }
            }
        }

        std::vector<InputSlot> shape(count);
        std::vector<QByteArray> texts(count);
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = *values[i];
            const unsigned described = p.inputTypes[i];
            // Null and blob slots keep the statement's own description.
            if (v.isNull()) continue;
            if (described == SQL_BLOB) continue;  // written as a blob below
            InputSlot& slot = shape[i];
            slot.described = false;
            auto fixed = [&slot](unsigned type, unsigned length, int scale) {
                slot.type = type;
                slot.length = length;
                slot.scale = scale;
                slot.setsScale = true;
            };
            auto varying = [&slot](const QByteArray& bytes, unsigned charset) {
                // The declared length is rounded up so that texts of nearby lengths share one message layout:
                // a search typed letter by letter would otherwise rebuild the input metadata on every call. The
                // value's own length travels in the message, so the room left over is never read.
                constexpr qsizetype kPasso = 64, kMaximo = 32764;
                // Example: 5 bytes round to 64, 70 to 128 and 0 to 64. The cap of 32764 never
                // makes the length shorter than the value itself: 40000 bytes keep 40000.
                const qsizetype arredondado = (std::max<qsizetype>(1, bytes.size()) + kPasso - 1) / kPasso * kPasso;
                slot.type = SQL_VARYING;
                slot.length = static_cast<unsigned>(std::max(bytes.size(), std::min(arredondado, kMaximo)));
                slot.charset = charset;
                slot.setsCharset = true;
            };
            switch (v.type()) {
            case FieldType::Integer: fixed(SQL_INT64, sizeof(ISC_INT64), 0); break;
            case FieldType::Decimal:
                // The Decimal's scale becomes the slot's negative scale, so its integer units go
                // out unchanged.
                fixed(SQL_INT64, sizeof(ISC_INT64), -std::get<orvia::Decimal>(v.storage()).scale());
                break;
            case FieldType::Double: fixed(SQL_DOUBLE, sizeof(double), 0); break;
            case FieldType::Date: fixed(SQL_TYPE_DATE, sizeof(ISC_DATE), 0); break;
            case FieldType::Time: fixed(SQL_TYPE_TIME, sizeof(ISC_TIME), 0); break;
            case FieldType::Timestamp: fixed(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0); break;
            case FieldType::Boolean:
                if (described == SQL_BOOLEAN) {
                    slot.type = SQL_BOOLEAN;
                    slot.length = sizeof(FB_BOOLEAN);
                    break;
                }
                // A boolean sent to a parameter that is not BOOLEAN travels as the text "S" or
                // "N".
                texts[i] = v.toBool() ? "S" : "N";
                varying(texts[i], kCharsetUtf8);
                break;
            case FieldType::Blob:
                texts[i] = v.toBytes();
                varying(texts[i], kCharsetOctets);
                break;
            case FieldType::Text:
                texts[i] = v.toString().toUtf8();
                varying(texts[i], kCharsetUtf8);
                // Scale is reset to 0, replacing any scale the server described for a numeric
                // parameter given unparsed text.
                slot.setsScale = true;
                break;
            }
        }

        // The builder starts from the server's description and overrides only the slots whose
        // shape this run chose. The metadata and its offsets are rebuilt only when that shape
        // differs from the last run's.
        if (!p.lastInput || p.lastShape != shape) {
            IMetadataBuilder* builder = p.input->getBuilder(&st);
            IMessageMetadata* meta = nullptr;
            try {
                for (unsigned i = 0; i < count; ++i) {
                    const InputSlot& slot = shape[i];
                    if (slot.described) continue;
                    builder->setType(&st, i, slot.type);
                    builder->setLength(&st, i, slot.length);
                    if (slot.setsCharset) builder->setCharSet(&st, i, slot.charset);
                    if (slot.setsScale) builder->setScale(&st, i, slot.scale);
                }
                meta = builder->getMetadata(&st);
                builder->release();
            } catch (...) {
                builder->release();
                throw;
            }
            std::vector<ColumnLayout> columns(count);
            unsigned length = 0;
            try {
                for (unsigned i = 0; i < count; ++i) {
                    columns[i].offset = meta->getOffset(&st, i);
                    columns[i].nullOffset = meta->getNullOffset(&st, i);
                    columns[i].type = meta->getType(&st, i);
                }
                length = meta->getMessageLength(&st);
            } catch (...) {
                meta->release();
                throw;
            }
            // The previous message is released only after the new one has been built, so a failure
            // leaves the old one in place.
            if (p.lastInput) p.lastInput->release();
            p.lastInput = meta;
            p.lastShape = std::move(shape);
            p.lastInputColumns = std::move(columns);
            p.lastInputLength = length;
        }
        msg.meta = p.lastInput;
        // The extra reference keeps this message alive through the run even if a later call
        // replaces lastInput.
        msg.meta->addRef();

        // The buffer starts zeroed. Each null flag is set explicitly, -1 for null and 0 for a
        // value.
        msg.buffer.assign(p.lastInputLength, 0);
        unsigned char* buf = msg.buffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = *values[i];
            const ColumnLayout& column = p.lastInputColumns[i];
            auto* nullFlag = reinterpret_cast<short*>(buf + column.nullOffset);
            unsigned char* data = buf + column.offset;
            if (v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned type = column.type;
            // The switch follows the type in the message metadata. A non-null blob parameter is
            // written as a new blob in the same transaction and its id is stored, while every
            // other non-null value follows the type its slot chose.
            switch (type) {
            case SQL_BLOB: {
                const QByteArray bytes = v.type() == FieldType::Blob ? v.toBytes() : v.toString().toUtf8();
                ISC_QUAD id = writeBlob(tra, bytes);
                std::memcpy(data, &id, sizeof id);
                break;
            }
            case SQL_INT64: {
                const ISC_INT64 units = v.type() == FieldType::Decimal ? std::get<orvia::Decimal>(v.storage()).units()
                                                                       : v.toInt64();
                std::memcpy(data, &units, sizeof units);
                break;
            }
            case SQL_DOUBLE: {
                const double d = v.toDouble();
                std::memcpy(data, &d, sizeof d);
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE d = encodeDate(v.toDate());
                std::memcpy(data, &d, sizeof d);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME t = encodeTime(v.toTime());
                std::memcpy(data, &t, sizeof t);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
                std::memcpy(data, &ts, sizeof ts);
                break;
            }
            case SQL_BOOLEAN: {
                const FB_BOOLEAN b = v.toBool() ? FB_TRUE : FB_FALSE;
                std::memcpy(data, &b, sizeof b);
                break;
            }
            case SQL_VARYING: {
                const QByteArray& t = texts[i];
                const unsigned short len = static_cast<unsigned short>(t.size());
                std::memcpy(data, &len, sizeof len);
                std::memcpy(data + sizeof len, t.constData(), len);
                break;
            }
            // Any other type reported by the metadata is refused.
            default: throw DbError(QStringLiteral("Tipo de parâmetro não suportado."));
            }
        }
    }

    // ---- output rows -------------------------------------------------------------------------

    Value decode(ITransaction* tra, const ColumnLayout& column, const unsigned char* buf) {
        // A nonzero null flag gives an empty Value.
        if (*reinterpret_cast<const short*>(buf + column.nullOffset)) return {};
        const unsigned char* data = buf + column.offset;
        const unsigned type = column.type;
        const int scale = column.scale;
        // Example: units 1250 with scale -2 give Decimal 12.50. A positive scale multiplies
        // instead: 12 with scale 2 gives the integer 1200.
        auto scaled = [&](std::int64_t units) -> Value {
            if (scale < 0) return Value(orvia::Decimal(units, -scale));
            std::int64_t v = units;
            for (int s = 0; s < scale; ++s) v *= 10;
            return Value(v);
        };
        switch (type) {
        case SQL_TEXT: {
            const unsigned len = column.length;
            const unsigned charset = column.charset;
            if (charset == kCharsetOctets) return Value(QByteArray(reinterpret_cast<const char*>(data), len));
            // CHAR comes back padded to its byte width; the padding is not data.
            unsigned n = len;
            while (n > 0 && data[n - 1] == ' ') --n;
            return Value(charset == kCharsetNone ? QString::fromLatin1(reinterpret_cast<const char*>(data), n)
                                                 : QString::fromUtf8(reinterpret_cast<const char*>(data), n));
        }
        case SQL_VARYING: {
            unsigned short len = 0;
            std::memcpy(&len, data, sizeof len);
            const char* text = reinterpret_cast<const char*>(data + sizeof len);
            const unsigned charset = column.charset;
            if (charset == kCharsetOctets) return Value(QByteArray(text, len));
            // The two-byte length at the start of the value gives how many bytes follow. The NONE
            // set is read as Latin-1, and any other set is read as UTF-8.
            return Value(charset == kCharsetNone ? QString::fromLatin1(text, len) : QString::fromUtf8(text, len));
        }
        case SQL_SHORT: {
            ISC_SHORT v;
            std::memcpy(&v, data, sizeof v);
            return scaled(v);
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, data, sizeof v);
            return scaled(v);
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, data, sizeof v);
            return scaled(v);
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, data, sizeof v);
            return Value(static_cast<double>(v));
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, data, sizeof v);
            return Value(v);
        }
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, data, sizeof v);
            return Value(decodeDate(v));
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, data, sizeof v);
            return Value(decodeTime(v));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP v;
            std::memcpy(&v, data, sizeof v);
            return Value(QDateTime(decodeDate(v.timestamp_date), decodeTime(v.timestamp_time)));
        }
        case SQL_BOOLEAN: return Value(*data != 0);
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            // The blob is read in the transaction that fetched the row, while it is still open.
            QByteArray bytes = readBlob(tra, &id);
            if (column.subType == 1) return Value(QString::fromUtf8(bytes));
            return Value(bytes);
        }
        default: return {};
        }
    }

    // ---- running -----------------------------------------------------------------------------

    using RowHandler = std::function<void(QList<Value>&&)>;

    // Runs one prepared statement inside the explicit transaction or a transaction of its own.
    // `countRows` false skips asking the server how many rows the statement touched: that question is one more
    // round trip per statement, paid for nothing by a caller that ignores the count (a procedure's inputs, a
    // DAV's items).
    int run(const QString& sql, bool useCache, const Params& params, const std::function<void(const QList<FieldDef>&)>& onFields,
            const RowHandler& onRow, bool countRows = true) {
        // This check comes before open, so a reconnect never quietly replaces a transaction whose
        // work was lost.
        requireLiveTransaction();
        open();
        ITransaction* tra = explicitTransaction;
        // startFresh may reconnect once, but only here, before anything of this statement has been
        // sent.
        ITransaction* own = tra ? nullptr : startFresh();
        if (own) tra = own;
        auto& st = status;
        try {
            std::shared_ptr<Prepared> p = prepare(tra, sql, useCache);
            int affected = runPrepared(tra, *p, params, onFields, onRow, countRows);
            if (own) {
                own->commit(&st);
                own = nullptr;
            }
            return affected;
        } catch (const FbException& e) {
            // Once the statement went out it is never sent again: it may have run.
            DbError err = toDbError(e);
            forget(sql);
            // Only a transaction this run started is rolled back; an explicit one is left for its
            // Transaction object to end.
            rollbackOwn(own);
            throwLost(err);
        } catch (...) {
            forget(sql);
            rollbackOwn(own);
            throw;
        }
    }

    void rollbackOwn(ITransaction* own) {
        if (!own) return;
        Status st;
        try {
            // Failing to roll back still releases the transaction; the error that caused the
            // rollback is the one thrown.
            own->rollback(&st);
        } catch (const FbException&) {
            own->release();
        }
    }

    int runPrepared(ITransaction* tra, Prepared& p, const Params& params,
                    const std::function<void(const QList<FieldDef>&)>& onFields, const RowHandler& onRow,
                    bool countRows) {
        auto& st = status;
        InputMessage in;
        buildInput(tra, p, params, in);
        IMessageMetadata* inMeta = in.meta ? in.meta : p.input;
        void* inBuf = in.buffer.empty() ? nullptr : in.buffer.data();
        if (onFields) onFields(p.fields);
        const unsigned outCount = static_cast<unsigned>(p.fields.size());
        // A select opens a cursor and reads every row even when no row handler is given, and it
        // always returns 0.
        if (p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd) {
            IResultSet* cursor = p.statement->openCursor(&st, tra, inMeta, inBuf, p.output, 0);
            try {
                unsigned char* buf = p.outBuffer.data();
                while (cursor->fetchNext(&st, buf) == IStatus::RESULT_OK) {
                    if (!onRow) continue;
                    QList<Value> row;
                    row.reserve(outCount);
                    for (unsigned i = 0; i < outCount; ++i) row.append(decode(tra, p.outColumns[i], buf));
                    onRow(std::move(row));
                }
                // A successful close releases the cursor; otherwise the catch releases it.
                cursor->close(&st);
            } catch (...) {
                cursor->release();
                throw;
            }
            return 0;
        }
        unsigned char* outBuf = outCount ? p.outBuffer.data() : nullptr;
        // Other statements run once. When they have outputs, such as a procedure or a RETURNING
        // clause, those outputs make exactly one row.
        p.statement->execute(&st, tra, inMeta, inBuf, outCount ? p.output : nullptr, outBuf);
        if (outCount && onRow) {
            QList<Value> row;
            for (unsigned i = 0; i < outCount; ++i) row.append(decode(tra, p.outColumns[i], outBuf));
            onRow(std::move(row));
        }
        return countRows ? static_cast<int>(p.statement->getAffectedRecords(&st)) : 0;
    }

    // The target is set only after the run succeeds, so on any error it keeps its previous fields
    // and rows.
    void fill(RecordSet& target, const QString& sql, bool useCache, const Params& params) {
        QList<FieldDef> fields;
        QList<QList<Value>> rows;
        run(sql, useCache, params, [&](const QList<FieldDef>& f) { fields = f; },
            [&](QList<Value>&& row) { rows.append(std::move(row)); });
        target.setFields(fields);
        target.setRows(std::move(rows), true);
    }
};

// ---------------------------------------------------------------------------------------------

Value Row::value(const QString& name) const {
    // Names are compared without regard to case and the first match wins; an unknown name, or a
    // name with no value at that index, gives an empty Value.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return values.value(i);
    return {};
}

bool Row::contains(const QString& name) const {
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Accepts 1 to 63 characters: an ASCII letter first, then ASCII letters, digits, '_' or '$'.
// "GEN_CLIENTE" passes, while "1A" and "A-B" do not. Callers pass the name into SQL text directly,
// so nothing else may get through.
bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 63) return false;
    if (!(name[0].isLetter() && name[0].unicode() < 128)) return false;
    for (QChar c : name)
        if (!((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_') || c == QLatin1Char('$'))) return false;
    return true;
}

Connection::Connection() : d(std::make_unique<Impl>()) {}
// Delegates first so the Impl exists before the options are stored.
Connection::Connection(const ConnectOptions& options) : Connection() { d->options = options; }
Connection::~Connection() = default;

void Connection::setOptions(const ConnectOptions& options) { d->options = options; }
const ConnectOptions& Connection::options() const { return d->options; }
void Connection::open() { d->open(); }
void Connection::close() { d->closeAttachment(); }
// Reports only whether an attachment object exists; the server is not asked.
bool Connection::isOpen() const { return d->attachment != nullptr; }
void Connection::ensureOpen() { d->open(); }
bool Connection::inTransaction() const { return d->explicitActive; }

// Uses a provider of its own and leaves no attachment behind. The database gets dialect 3 and UTF8
// as its default set with the UNICODE_CI_AI collation. Asynchronous writes are requested only when
// forcedWrites is false. On error, every object still held is released before the converted error
// is thrown.
void Connection::createDatabase(const ConnectOptions& options, int pageSize, bool forcedWrites) {
    Status st;
    IProvider* provider = master()->getDispatcher();
    IAttachment* att = nullptr;
    ITransaction* tra = nullptr;
    try {
        Dpb dpb = attachParameters(options);
        dpb.addInt(isc_dpb_page_size, pageSize);
        dpb.addInt(isc_dpb_sql_dialect, 3);
        dpb.addString(isc_dpb_set_db_charset, "UTF8");
        if (!forcedWrites) dpb.addInt(isc_dpb_force_write, 0);
        att = provider->createDatabase(&st, options.database.toUtf8().constData(), dpb.length(), dpb.data());
        tra = att->startTransaction(&st, 0, nullptr);
        att->execute(&st, tra, 0, "ALTER CHARACTER SET UTF8 SET DEFAULT COLLATION UNICODE_CI_AI", kDialect, nullptr,
                     nullptr, nullptr, nullptr);
        tra->commit(&st);
        tra = nullptr;
        att->detach(&st);
        att = nullptr;
        provider->release();
    } catch (const FbException& e) {
        DbError err = toDbError(e);
        if (tra) tra->release();
        if (att) att->release();
        provider->release();
        throw err;
    }
}

void Connection::dropDatabase(const ConnectOptions& options) {
    Status st;
    IProvider* provider = master()->getDispatcher();
    IAttachment* att = nullptr;
    try {
        Dpb dpb = attachParameters(options);
        att = provider->attachDatabase(&st, options.database.toUtf8().constData(), dpb.length(), dpb.data());
        // A successful drop releases the attachment itself, which is why the pointer is cleared
        // before the catch could release it.
        att->dropDatabase(&st);
        att = nullptr;
        provider->release();
    } catch (const FbException& e) {
        DbError err = toDbError(e);
        if (att) att->release();
        provider->release();
        throw err;
    }
}

RecordSet Connection::query(const QString& sql, const Params& params) {
    RecordSet rs;
    d->fill(rs, sql, true, params);
    return rs;
}

void Connection::queryInto(RecordSet& target, const QString& sql, const Params& params) {
    d->fill(target, sql, true, params);
}

// Only the first row is kept, though the cursor still reads every row. With no rows, the Row has
// neither names nor values.
Row Connection::queryRow(const QString& sql, const Params& params) {
    Row row;
    bool first = true;
    QStringList names;
    d->run(sql, true, params,
           [&](const QList<FieldDef>& fields) {
               for (const auto& f : fields) names.append(f.name);
           },
           [&](QList<Value>&& values) {
               if (!first) return;
               first = false;
               row.names = names;
               row.values = std::move(values);
           });
    return row;
}

// Returns the number of rows the statement touched.
int Connection::execute(const QString& sql, const Params& params) { return d->run(sql, true, params, {}, {}); }

Row Connection::call(const QString& procedure, const Params& inputs) {
    // The name is upper-cased before the checks, so it matches the catalogue's unquoted form.
    const QString name = procedure.trimmed().toUpper();
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("Nome de procedimento inválido: %1").arg(procedure));
    auto it = d->procedureInputs.find(name);
    // The first call of a procedure reads its input names in declared order. Existence is checked
    // apart, because a procedure without inputs and a missing one both give no names.
    if (it == d->procedureInputs.end()) {
        RecordSet params = query(QStringLiteral("select trim(RDB$PARAMETER_NAME) as NOME from RDB$PROCEDURE_PARAMETERS "
                                                "where RDB$PROCEDURE_NAME = :NOME and RDB$PACKAGE_NAME is null "
                                                "and RDB$PARAMETER_TYPE = 0 order by RDB$PARAMETER_NUMBER"),
                                 {{QStringLiteral("NOME"), name}});
        QStringList names;
        for (int r = 0; r < params.recordCount(); ++r) names.append(params.value(r, 0).toString());
        const Row exists = queryRow(QStringLiteral("select 1 as X from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :NOME"),
                                    {{QStringLiteral("NOME"), name}});
        if (exists.isEmpty()) throw DbError(QStringLiteral("Procedimento não encontrado: %1").arg(name));
        it = d->procedureInputs.insert(name, names);
    }
    const QStringList& inputNames = it.value();
    // A named input the procedure does not declare is refused rather than ignored.
    for (const auto& item : inputs.items())
        if (!item.first.isEmpty() && !inputNames.contains(item.first, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("Parâmetro desconhecido em %1: %2").arg(name, item.first));
    Params ordered;
    int positional = 0;
    const auto& items = inputs.items();
    // Each declared input takes its named value, or else the next unnamed one; anything missing is
    // sent as null. Example: inputs A, B with B=2 and an unnamed 9 give A=9, B=2.
    for (const QString& input : inputNames) {
        const Value* v = inputs.find(input);
        if (!v) {
            while (positional < items.size() && !items[positional].first.isEmpty()) ++positional;
            if (positional < items.size()) v = &items[positional++].second;
        }
        ordered.add(v ? *v : Value());
    }
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name;
    if (!inputNames.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < inputNames.size(); ++i) marks.append(QStringLiteral("?"));
        sql += QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    Row out;
    d->run(sql, true, ordered,
           [&](const QList<FieldDef>& fields) {
               for (const auto& f : fields) out.names.append(f.name);
           },
           [&](QList<Value>&& values) { out.values = std::move(values); }, false);
    // With no output row both names and values end up empty.
    if (out.values.isEmpty()) out.names.clear();
    return out;
}

qint64 Connection::gerarCodigo(const QString& generator) {
    const QString name = generator.trimmed();
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("Nome de gerador inválido: %1").arg(generator));
    // GEN_ID with step 1 advances the generator and returns its new value; a missing row gives 0.
    const Row row = queryRow(QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(", 1) AS CODIGO FROM RDB$DATABASE"));
    if (row.isEmpty()) return 0;
    return row.value(QStringLiteral("CODIGO")).toInt64();
}

void Connection::executeRaw(const QString& sql) {
    d->requireLiveTransaction();
    d->open();
    ITransaction* tra = d->explicitTransaction;
    ITransaction* own = tra ? nullptr : d->startFresh();
    if (own) tra = own;
    // Raw text is sent without marker parsing or preparing. It may change the schema, so cached
    // statements and procedure inputs are dropped before it runs.
    d->clearCache();
    d->procedureInputs.clear();
    Status st;
    try {
        d->attachment->execute(&st, tra, 0, sql.toUtf8().constData(), kDialect, nullptr, nullptr, nullptr, nullptr);
        if (own) {
            own->commit(&st);
            own = nullptr;
        }
    } catch (const FbException& e) {
        DbError err = toDbError(e);
        d->rollbackOwn(own);
        d->throwLost(err);
    }
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection) : connection_(connection) {
    auto& d = *connection_.d;
    // Only one explicit transaction may be in effect per connection at a time.
    if (d.explicitActive) throw DbError(QStringLiteral("Já existe uma transação em andamento nesta conexão."));
    d.open();
    // startFresh may reconnect once here, since nothing has run in the transaction yet.
    d.explicitTransaction = d.startFresh();
    d.explicitActive = true;
    active_ = true;
}

// A Transaction neither committed nor rolled back is rolled back here, and any error from that is
// swallowed.
Transaction::~Transaction() {
    if (active_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

bool Transaction::isActive() const { return active_; }

void Transaction::commit() {
    if (!active_) throw DbError(QStringLiteral("Transação não está ativa."));
    auto& d = *connection_.d;
    // The state is cleared before the commit, so the Transaction and the connection are free again
    // even when the commit throws.
    active_ = false;
    d.explicitActive = false;
    ITransaction* tra = d.explicitTransaction;
    d.explicitTransaction = nullptr;
    // The link was lost inside the transaction: the server has rolled it back.
    if (!tra) throw DbError(kLostInTransaction);
    Status st;
    try {
        tra->commit(&st);
    } catch (const FbException& e) {
        DbError err = toDbError(e);
        // A commit that failed leaves the work undone: roll back so nothing half-written stays.
        try {
            tra->rollback(&st);
        } catch (const FbException&) {
            tra->release();
        }
        d.throwLost(err);
    }
}

// Does nothing when inactive. A transaction already lost with the link ends quietly, because the
// server rolled it back.
void Transaction::rollback() {
    if (!active_) return;
    auto& d = *connection_.d;
    active_ = false;
    d.explicitActive = false;
    ITransaction* tra = d.explicitTransaction;
    d.explicitTransaction = nullptr;
    if (!tra) return;
    Status st;
    try {
        tra->rollback(&st);
    } catch (const FbException& e) {
        // The failed rollback's transaction is released. Only a lost link is absorbed, by dropping
        // the attachment, and other errors are thrown.
        tra->release();
        DbError err = toDbError(e);
        // Rolling back over a lost link has nothing left to undo.
        if (err.isConnectionFailure()) {
            d.dropAttachment();
            return;
        }
        throw err;
    }
}

// ---------------------------------------------------------------------------------------------

struct Statement::Impl {
    QString sql;
};

// Holds only the SQL text; it shares the connection's statement cache, keyed by that text, and so
// its transaction state.
Statement::Statement(Connection& connection, const QString& sql) : connection_(connection), d(std::make_unique<Impl>()) {
    d->sql = sql;
}
Statement::~Statement() = default;

RecordSet Statement::query(const Params& params) {
    RecordSet rs;
    connection_.d->fill(rs, d->sql, true, params);
    return rs;
}

void Statement::queryInto(RecordSet& target, const Params& params) { connection_.d->fill(target, d->sql, true, params); }

int Statement::execute(const Params& params) { return connection_.d->run(d->sql, true, params, {}, {}); }

// Like execute, but skips asking for the affected-row count.
void Statement::run(const Params& params) { connection_.d->run(d->sql, true, params, {}, {}, false); }

}  // namespace orvia::db
