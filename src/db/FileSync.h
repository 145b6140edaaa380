#pragma once
// Waiting until an open file's data is on the disk (the journal's appends): the one platform-specific call of the
// data layer.

namespace orvia::db {

// The file's written data reaches the disk before this returns; false when the system refuses. `handle` is the
// file's descriptor (QFile::handle()).
bool syncData(int handle);

}  // namespace orvia::db
