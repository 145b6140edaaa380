#pragma once
// A record set's snapshot on disk, kept as a base file plus an append-only journal of the rows changed since.
//
// A screen that saves its list after every edit (the counter's work list after every item) would otherwise rewrite
// the whole list each time, so the 500th item costs several times the 10th. Here a save appends only the rows that
// changed since the previous save, as one record with its own checksum; once the journal is as
// large as the base, or an edit touched most rows or reordered them, the list is written whole as a new base and the
// journal starts again.
//
// Each append is handed to the operating system before save() returns, so a program that dies right after keeps
// it; the wait for the disk itself (which can take milliseconds on a busy machine) runs on a thread of its own,
// so the person at the counter never waits for it, and a power cut loses at most the append being flushed.
//
// The base is an ordinary record-set file (RecordSetFile.h) under the snapshot's own name; the journal sits beside it
// (name + ".diario") and names the base it belongs to by size and checksum. After a crash at any point the pair reads
// back as the list of the last completed save, or of the one before it:
//   - a journal record cut short, or whose checksum fails, ends the replay (the save it belonged to is lost);
//   - a new base is complete before its journal is replaced, and a journal that does not name the base on disk is
//     ignored, so a crash between the two gives the new base alone, which is the whole list.
#include "db/RecordSet.h"
#include "db/RecordSetFile.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace orvia::db {

class RecordSetJournal : private RecordSetObserver {
public:
    // Follows the record set's changes from now on; the first save writes the whole list.
    RecordSetJournal(RecordSet& rs, QString basePath);
    ~RecordSetJournal() override;
    RecordSetJournal(const RecordSetJournal&) = delete;
    RecordSetJournal& operator=(const RecordSetJournal&) = delete;

    // Writes what changed since the last save (nothing when nothing did). False with a reason when the disk refused;
    // the next save then writes the whole list again.
    bool save(QString* error = nullptr);

    const QString& basePath() const { return basePath_; }
    static QString journalPath(const QString& basePath);

    // The list as the last save left it: the base file with its journal replayed. Missing or Damaged refer to the
    // base; a journal that is missing, belongs to another base or ends in a torn record is read up to where it holds.
    static LoadResult restore(RecordSet& rs, const QString& basePath, QString* error = nullptr);

    // Test seam standing in for a crash: asked before every write how many of its bytes reach the disk. A
    // whole-file replacement counts as one byte (it happens or not). When fewer are allowed the write stops there
    // and this object writes nothing more, as if the program had died.
    using WriteLimit = std::function<qint64(const QString& file, qint64 bytes)>;
    void setWriteLimit(WriteLimit limit) { limit_ = std::move(limit); }

private:
    void rowInserted(int row) override;
    void aboutToRemoveRow(int row) override;
    void rowChanged(int row) override;
    void aboutToMoveRow(int from, int to) override;
    void reordered() override;
    void resetDone() override;
    void recordSetDestroyed() override;

    bool compact(QString* error);
    bool append(const QByteArray& records, QString* error);
    bool allowed(const QString& file, qint64 bytes);
    void forget();
    void closeJournal();

    RecordSet* rs_;
    QString basePath_;
    QString journalPath_;
    QFile journal_;
    qint64 journalSize_ = 0;  // bytes of the journal on disk as this object wrote them
    qint64 baseSize_ = 0;
    bool wholeList_ = true;   // the next save writes a new base
    bool dead_ = false;       // the test seam cut a write
    QList<quint64> appended_;  // rows added at the end since the last save, in order
    QSet<quint64> changed_;
    QSet<quint64> removed_;
    WriteLimit limit_;
    class DiskFlusher;
    std::unique_ptr<DiskFlusher> flusher_;
};

}  // namespace orvia::db
