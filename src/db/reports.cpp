#include "db/db.h"
#include "models/datetimetext.h"

std::vector<Row> Db::billsBetween(const QDateTime& from, const QDateTime& to) {
    // Stored times are local texts of equal width, so text order is time order. Creation time
    // rather than id orders them: bills pulled from another device get ids in arrival order.
    return rows("SELECT * FROM bills WHERE created_at >= ? AND created_at < ? "
                "ORDER BY created_at DESC, id DESC",
                {dateTimeText(from), dateTimeText(to)});
}
