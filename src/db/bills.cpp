/*
 * Turns a finished order into a stored bill, voids bills later, and keeps the open carts. A bill,
 * its queued change for the other devices, the customer entry and the removal of the cart share
 * one WriteTransaction, so they are stored together or not at all. Voiding rewrites the row and
 * queues it again under the same uid. Carts are written without a queued change and stay on this
 * device.
 */
#include "db/db.h"
#include "models/billnumber.h"
#include "models/datetimetext.h"
#include "models/places.h"
#include "models/pricing.h"

BillRecord Db::saveBill(const Customer& customer, const std::vector<BillLine>& lines,
                        const QString& mode, const QString& platformId, const QString& staff,
                        double commissionPercent, qint64 place, const Totals& totals,
                        const std::optional<QString>& orderMetaAfter) {
    // One reading of the clock serves the financial year, the creation text and the change stamp,
    // so a bill made at a year's turn cannot carry a number of one year and a date of the other.
    const TimePoint at = m_clock.now();
    const QDateTime local = toLocalDateTime(at);
    const QString fy = financialYear(local);
    const QString uid = newUid();
    const long long updatedAt =
        std::chrono::floor<std::chrono::milliseconds>(at).time_since_epoch().count();
    const QString createdAt = dateTimeText(at);
    const QString linesJson = billLinesToJson(lines);
    // Commission is worked out on the final total: 850 at 20 percent gives 170.
    const double commission = static_cast<double>(totals.total) * commissionPercent / 100;

    WriteTransaction t(m_db, m_batchDepth);
    auto setting = [this](const char* key) {
        const std::vector<Row> found = rows("SELECT value FROM settings WHERE key = ?", {key});
        return found.empty() ? QString() : found.front()["value"].toString();
    };
    // The series selects the bills that the number is counted over. With none yet, MAX gives NULL,
    // which reads as 0, so the first number is 1; after 41 comes 42.
    const QString series = setting("device_series");
    const QString branch = setting("branch_name");
    // Numbers count per financial year and per device series; taken inside this transaction so
    // that no two bills can get the same one.
    const qint64 seq =
        rows("SELECT MAX(seq) AS m FROM bills WHERE fy = ? AND series = ?", {fy, series})[0]["m"]
            .toLongLong() +
        1;
    const Row bill{{"fy", fy},
                   {"seq", seq},
                   {"series", series},
                   {"branch", branch},
                   {"table_id", place},
                   {"mode", mode},
                   {"sub", totals.sub},
                   {"tax", totals.tax},
                   {"service", totals.service},
                   {"discount", totals.discount},
                   {"round", totals.round},
                   {"total", totals.total},
                   {"lines", linesJson},
                   {"cust_name", customer.name},
                   {"cust_phone", customer.phone},
                   {"created_at", createdAt},
                   {"staff", staff},
                   {"source", sourceOf(place)},
                   {"commission", commission},
                   {"platform_id", platformId}};
    // Values are bound by position: a new column needs its name, its mark and its value at the
    // same place in all three lists.
    exec("INSERT INTO bills(fy, seq, series, branch, table_id, mode, sub, tax, service, discount, "
         "round, total, lines, cust_name, cust_phone, created_at, staff, source, commission, "
         "platform_id, uid, updated_at) "
         "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {bill["fy"],         bill["seq"],         bill["series"],
          bill["branch"],     bill["table_id"],    bill["mode"],
          bill["sub"],        bill["tax"],         bill["service"],
          bill["discount"],   bill["round"],       bill["total"],
          bill["lines"],      bill["cust_name"],   bill["cust_phone"],
          bill["created_at"], bill["staff"],       bill["source"],
          bill["commission"], bill["platform_id"], uid,
          updatedAt});
    // The change carries the row as stored, so columns the insert leaves at their defaults
    // ("voided", "void_reason", "void_by") travel too.
    const qint64 id = m_db.getLastInsertRowid();
    Json data = _plainRow(rowById("bills", id));
    // The stamp travels beside the data, and _upsertByUid fills the column from there.
    data.erase("updated_at");
    _enqueue(t, QStringLiteral("bills"), uid, updatedAt, data);
    // The phone number is the customer's key here and the uid of the change, so a customer without
    // one is kept on the bill only.
    if (customer.regular && !customer.phone.isEmpty()) {
        exec("INSERT OR REPLACE INTO customers(phone, name, updated_at) VALUES(?, ?, ?)",
             {customer.phone, customer.name, updatedAt});
        _enqueue(t, QStringLiteral("customers"), customer.phone, updatedAt,
                 Json{{"name", toUtf8(customer.name)}});
    }
    exec("DELETE FROM carts WHERE table_id = ?", {place});
    // Without a value the stored "ometa" setting stays as it was.
    if (orderMetaAfter)
        exec("INSERT OR REPLACE INTO settings(key, value, updated_at) VALUES('ometa', ?, ?)",
             {*orderMetaAfter, updatedAt});
    t.commit();

    return BillRecord{
        billNumber(fy, series, seq), place, mode, totals, lines, customer, local, platformId, id};
}

// The row stays, so MAX(seq) still counts it and its number is not given out again.
void Db::voidBill(qint64 id, const QString& reason, const QString& by) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    exec("UPDATE bills SET voided = 1, void_reason = ?, void_by = ?, updated_at = ? WHERE id = ?",
         {reason, by, now, id});
    // Read after the update, so that the change carries the void and its reason.
    const Row row = rowById("bills", id);
    _enqueue(t, QStringLiteral("bills"), row["uid"].toString(), now, _plainRow(row));
    t.commit();
}

// Voided bills are included. The comparison is between texts, so midnight and created_at must
// share a format that sorts by time.
std::vector<Row> Db::todayBills() {
    const QString midnight = startOfDayText(toLocalDateTime(m_clock.now()).date());
    return rows("SELECT * FROM bills WHERE created_at >= ? ORDER BY created_at DESC, id DESC",
                {midnight});
}

std::optional<Row> Db::billById(qint64 id) {
    std::vector<Row> found = rows("SELECT * FROM bills WHERE id = ?", {id});
    if (found.empty())
        return std::nullopt;
    // The move spares a copy of the row, as front() is only a reference into the vector.
    return std::move(found.front());
}

// An empty cart is kept as no row at all, the same state saveBill leaves behind.
void Db::saveCart(qint64 place, const Cart& cart) {
    if (cart.empty())
        exec("DELETE FROM carts WHERE table_id = ?", {place});
    else
        exec("INSERT OR REPLACE INTO carts(table_id, json) VALUES(?, ?)",
             {place, cartToJson(cart)});
}
