#pragma once
// Local record-set files: a record set's fields and current rows in a checked binary file beside the program.
#include "db/RecordSet.h"

#include <QString>

namespace orvia::db {

enum class LoadResult {
    Loaded,
    Missing,
    Damaged,
    Newer,  // written by a newer program in a format this one does not know; not damaged
};

enum class OpenResult {
    Opened,      // the file was read with the owner's layout
    Adapted,     // the file had another layout (older program): its rows were carried over field by field
    Created,     // no file: an empty one was written with the owner's layout
    Recreated,   // damaged file: replaced by an empty one with the owner's layout
    SetAside,    // a newer program's file: renamed aside (the error text names both files) and an empty one written
    NotWritten,  // no usable file and an empty one could not be written; the record set is empty with the layout
};

// Writes the fields and the posted rows, in the current order, through the atomic file writer: the old file is
// replaced only once the new one is complete on disk. Change states and a pending (unposted) row are not written.
bool saveToFile(const RecordSet& rs, const QString& path, QString* error = nullptr);

// Replaces the record set's fields and rows with the file's (as unchanged rows); on Missing, Damaged or Newer the
// record set is left untouched.
LoadResult loadFromFile(RecordSet& rs, const QString& path, QString* error = nullptr);

// How an owner opens its file. A file whose layout differs keeps the rows: fields are matched by name
// (case-insensitive) and converted to the owner's types, fields the file lacks are null, fields the owner no longer
// has are dropped. The adapted file is rewritten by the owner's next save, not here, so a file written by a newer
// program is not cut down just by opening it. A file of a newer format is never overwritten: it is renamed aside
// and `error` carries the message for the user (OpenResult::SetAside).
OpenResult openOrCreate(RecordSet& rs, const QString& path, const QList<FieldDef>& layout, QString* error = nullptr);

}  // namespace orvia::db
