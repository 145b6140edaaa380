#pragma once
// Firebird's bare C++ interface as the benchmarks use it for their baselines: one attachment with the layer's
// transaction parameters, a statement prepared once with raw input and output buffers, and the chores of making a
// benchmark database (forced writes, handing a root-made file to the server's account).
#include "core/Decimal.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/DbError.h"

namespace orvia::bench {

using namespace Firebird;
using orvia::db::ConnectOptions;

constexpr int kBareLockTimeoutSeconds = 10;  // the layer's default, so both sides start the same transaction

inline IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

inline std::string fbMessage(const FbException& e) {
    char buffer[1024];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    return buffer;
}

// Firebird counts dates from 17 Nov 1858 (modified Julian day), as the layer decodes them.
inline QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + 2400001); }

class BareConnection {
public:
    explicit BareConnection(const ConnectOptions& o) : status_(master()->getStatus()), st_(status_) {
        provider_ = master()->getDispatcher();
        IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(&st_, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st_, isc_dpb_user_name, o.user.toUtf8().constData());
        if (!o.password.isEmpty()) dpb->insertString(&st_, isc_dpb_password, o.password.toUtf8().constData());
        dpb->insertString(&st_, isc_dpb_lc_ctype, "UTF8");
        try {
            attachment_ = provider_->attachDatabase(&st_, o.database.toUtf8().constData(), dpb->getBufferLength(&st_),
                                                    dpb->getBuffer(&st_));
        } catch (...) {
            dpb->dispose();
            provider_->release();
            status_->dispose();
            throw;
        }
        dpb->dispose();
        // Same parameters as the layer: read committed, record versions, wait with a lock time-out.
        tpb_ = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                isc_tpb_lock_timeout, 4};
        for (int i = 0; i < 4; ++i) tpb_.push_back(static_cast<unsigned char>((kBareLockTimeoutSeconds >> (8 * i)) & 0xFF));
    }
    ~BareConnection() {
        try {
            if (attachment_) attachment_->detach(&st_);
        } catch (const FbException&) {
            attachment_->release();
        }
        provider_->release();
        status_->dispose();
    }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    ThrowStatusWrapper* st() { return &st_; }
    IAttachment* attachment() { return attachment_; }
    ITransaction* begin() {
        return attachment_->startTransaction(&st_, static_cast<unsigned>(tpb_.size()), tpb_.data());
    }
    ITransaction* beginReadOnly() {
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_wait};
        return attachment_->startTransaction(&st_, sizeof tpb, tpb);
    }

private:
    IStatus* status_;
    ThrowStatusWrapper st_;
    IProvider* provider_ = nullptr;
    IAttachment* attachment_ = nullptr;
    std::vector<unsigned char> tpb_;
};

struct Column {
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

class BareStatement {
public:
    BareStatement(BareConnection& c, const char* sql) : c_(c) {
        ThrowStatusWrapper* st = c.st();
        ITransaction* tra = c.begin();
        statement_ = c.attachment()->prepare(st, tra, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
        tra->commit(st);
        input_ = statement_->getInputMetadata(st);
        output_ = statement_->getOutputMetadata(st);
        in_.assign(input_->getMessageLength(st), 0);
        for (unsigned i = 0; i < input_->getCount(st); ++i)
            inCols_.push_back({input_->getOffset(st, i), input_->getNullOffset(st, i)});
        out_.assign(output_->getMessageLength(st), 0);
        for (unsigned i = 0; i < output_->getCount(st); ++i)
            outCols_.push_back({output_->getOffset(st, i), output_->getNullOffset(st, i)});
    }
    ~BareStatement() {
        input_->release();
        output_->release();
        statement_->release();
    }
    BareStatement(const BareStatement&) = delete;
    BareStatement& operator=(const BareStatement&) = delete;

    // A text parameter (VARCHAR), as the layer binds typed text.
    void setText(unsigned i, const QByteArray& utf8) {
        const unsigned short len = static_cast<unsigned short>(utf8.size());
        unsigned char* p = in_.data() + inCols_[i].offset;
        std::memcpy(p, &len, sizeof len);
        std::memcpy(p + sizeof len, utf8.constData(), len);
        *reinterpret_cast<short*>(in_.data() + inCols_[i].nullOffset) = 0;
    }
    void setInt(unsigned i, ISC_LONG v) {
        std::memcpy(in_.data() + inCols_[i].offset, &v, sizeof v);
        *reinterpret_cast<short*>(in_.data() + inCols_[i].nullOffset) = 0;
    }
    // NUMERIC(18,4) as its scaled integer.
    void setInt64(unsigned i, ISC_INT64 v) {
        std::memcpy(in_.data() + inCols_[i].offset, &v, sizeof v);
        *reinterpret_cast<short*>(in_.data() + inCols_[i].nullOffset) = 0;
    }
    void setDate(unsigned i, const QDate& d) {
        const ISC_DATE v = static_cast<ISC_DATE>(d.toJulianDay() - 2400001);
        std::memcpy(in_.data() + inCols_[i].offset, &v, sizeof v);
        *reinterpret_cast<short*>(in_.data() + inCols_[i].nullOffset) = 0;
    }
    void setTimestamp(unsigned i, const QDateTime& t) {
        ISC_TIMESTAMP v;
        v.timestamp_date = static_cast<ISC_DATE>(t.date().toJulianDay() - 2400001);
        v.timestamp_time = static_cast<ISC_TIME>(t.time().msecsSinceStartOfDay() * 10);
        std::memcpy(in_.data() + inCols_[i].offset, &v, sizeof v);
        *reinterpret_cast<short*>(in_.data() + inCols_[i].nullOffset) = 0;
    }
    void setNull(unsigned i) { *reinterpret_cast<short*>(in_.data() + inCols_[i].nullOffset) = -1; }
    unsigned inputCount() const { return static_cast<unsigned>(inCols_.size()); }
    // Fixed-width text inputs taken as variable-width, as the layer binds typed text.
    void textInputsAsVarying() {
        ThrowStatusWrapper* st = c_.st();
        IMetadataBuilder* b = input_->getBuilder(st);
        for (unsigned i = 0; i < input_->getCount(st); ++i)
            if (input_->getType(st, i) == SQL_TEXT) b->setType(st, i, SQL_VARYING);
        IMessageMetadata* m = b->getMetadata(st);
        b->release();
        input_->release();
        input_ = m;
        in_.assign(input_->getMessageLength(st), 0);
        inCols_.clear();
        for (unsigned i = 0; i < input_->getCount(st); ++i)
            inCols_.push_back({input_->getOffset(st, i), input_->getNullOffset(st, i)});
    }
    // An executable statement (EXECUTE PROCEDURE, INSERT ...): outputs, if any, land in the output buffer.
    void execute(ITransaction* tra) {
        statement_->execute(c_.st(), tra, input_, in_.empty() ? nullptr : in_.data(), output_,
                            out_.empty() ? nullptr : out_.data());
    }
    IResultSet* open(ITransaction* tra) {
        return statement_->openCursor(c_.st(), tra, input_, in_.empty() ? nullptr : in_.data(), output_, 0);
    }
    bool fetch(IResultSet* cursor) { return cursor->fetchNext(c_.st(), out_.data()) == IStatus::RESULT_OK; }

    bool isNull(unsigned i) const { return *reinterpret_cast<const short*>(out_.data() + outCols_[i].nullOffset) != 0; }
    const unsigned char* data(unsigned i) const { return out_.data() + outCols_[i].offset; }
    QString text(unsigned i) const {
        unsigned short len;
        std::memcpy(&len, data(i), sizeof len);
        return QString::fromUtf8(reinterpret_cast<const char*>(data(i) + sizeof len), len);
    }
    std::int64_t int32(unsigned i) const {
        ISC_LONG v;
        std::memcpy(&v, data(i), sizeof v);
        return v;
    }
    orvia::Decimal numeric4(unsigned i) const {
        ISC_INT64 v;
        std::memcpy(&v, data(i), sizeof v);
        return orvia::Decimal(v, 4);
    }
    QDate date(unsigned i) const {
        ISC_DATE v;
        std::memcpy(&v, data(i), sizeof v);
        return decodeDate(v);
    }

private:
    BareConnection& c_;
    IStatement* statement_ = nullptr;
    IMessageMetadata* input_ = nullptr;
    IMessageMetadata* output_ = nullptr;
    std::vector<unsigned char> in_;
    std::vector<unsigned char> out_;
    std::vector<Column> inCols_;
    std::vector<Column> outCols_;
};

// Forced writes make every commit wait for the disk, which buries what is measured under the disk's own noise.
inline void setForcedWrites(const QString& path, bool on) {
    IStatus* status = master()->getStatus();
    ThrowStatusWrapper st(status);
    IProvider* provider = master()->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
        IAttachment* att =
            provider->attachDatabase(&st, path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
    } catch (...) {
        if (dpb) dpb->dispose();
        provider->release();
        status->dispose();
        throw;
    }
    dpb->dispose();
    provider->release();
    status->dispose();
}

// A file created as root is the server's only once its account owns it and its folder.
inline void giveToServerAccount(const QString& path) {
    if (geteuid() != 0) return;
    const passwd* pw = getpwnam("firebird");
    if (!pw) return;
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (chown(file.constData(), pw->pw_uid, pw->pw_gid) != 0) std::perror("chown");
    if (chown(folder.constData(), pw->pw_uid, pw->pw_gid) != 0) std::perror("chown");
}

// Where a benchmark builds its databases: each is built embedded in one folder and, when the run goes through the
// local server, moved to another one the server's account owns (the server and an embedded attachment cannot
// share a file).
class PastasDeBancos {
public:
    PastasDeBancos() : senha_(qEnvironmentVariable("ORVIA_FB_PASSWORD")) {}
    bool validas() const { return embutido_.isValid() && servidor_.isValid(); }
    QString erro() const { return embutido_.errorString(); }
    bool servidor() const { return !senha_.isEmpty(); }
    QString caminho(const QString& nome) const { return embutido_.filePath(nome); }

    // The options that open a database built at `arquivo`: the file itself, or its copy on the server.
    ConnectOptions opcoes(const QString& arquivo) {
        ConnectOptions o;
        o.database = arquivo;
        if (!servidor()) return o;
        const QString copia = servidor_.filePath(QFileInfo(arquivo).fileName());
        QFile::remove(copia);
        if (!QFile::copy(arquivo, copia)) throw db::DbError(QStringLiteral("cópia para o servidor falhou"));
        QFile::remove(arquivo);
        giveToServerAccount(copia);
        o.database = QStringLiteral("localhost:") + copia;
        o.password = senha_;
        return o;
    }

private:
    QTemporaryDir embutido_;
    QTemporaryDir servidor_;
    QString senha_;
};

// The two product registers a benchmark compares, 10,000 and 1,000,000 products: each built by
// `construir(arquivo, produtos)`, moved to the server when the run goes through it, and prepared by `abrir(cadastro)`.
// `Cadastro` has `produtos`, `nome` and `options`. False, having said why, when a register could not be prepared.
template <class Cadastro, class Construir, class Abrir>
bool prepararCadastros(PastasDeBancos& pastas, Cadastro (&cadastros)[2], const char* oQueRoda, int chaves,
                       Construir construir, Abrir abrir) {
    if (!pastas.validas()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(pastas.erro()));
        return false;
    }
    const bool server = pastas.servidor();
    if (!server) std::fprintf(stderr, "ORVIA_FB_PASSWORD is not set: the %s run embedded\n", oQueRoda);
    const int tamanhos[] = {10000, 1000000};
    try {
        for (int i = 0; i < 2; ++i) {
            Cadastro& c = cadastros[i];
            c.produtos = tamanhos[i];
            c.nome = std::string(server ? "server/" : "embedded/") + std::to_string(tamanhos[i]);
            const QString arquivo = pastas.caminho(QStringLiteral("produtos%1.fdb").arg(tamanhos[i]));
            construir(arquivo, tamanhos[i]);
            c.options = pastas.opcoes(arquivo);
            abrir(c);
            std::printf("%s: %d keys of each kind checked\n", c.nome.c_str(), chaves);
            std::fflush(stdout);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "preparing the registers: %s\n", e.what());
        return false;
    } catch (const FbException& e) {
        std::fprintf(stderr, "preparing the registers: %s\n", fbMessage(e).c_str());
        return false;
    }
    return true;
}

}  // namespace orvia::bench
