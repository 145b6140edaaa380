/*
 * Sorts a DbError into lock conflicts and connection failures by the Firebird status codes it
 * carries: any one code of a group anywhere in the list is enough.
 */
#include "DbError.h"

#include <ibase.h>

namespace orvia::db {

bool DbError::isLockConflict() const {
    for (long c : {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout})
        if (hasCode(c)) return true;
    return false;
}

bool DbError::isConnectionFailure() const {
    for (long c : {isc_network_error, isc_net_connect_err, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                   isc_io_error, isc_unavailable, isc_shutdown, isc_att_shutdown})
        if (hasCode(c)) return true;
    return false;
}

}  // namespace orvia::db
