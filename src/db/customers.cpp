/*
 * Keeps customer names by phone number and works out visits and spending from the bills on each
 * call, so there are no stored counters to keep in step.
 */
#include "db/db.h"

void Db::saveCustomer(const QString& phone, const QString& name) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    exec("INSERT OR REPLACE INTO customers(phone, name, updated_at) VALUES(?, ?, ?)",
         {phone, name, now});
    _enqueue(t, QStringLiteral("customers"), phone, now, Json{{"name", toUtf8(name)}});
    t.commit();
}

// No value means an unknown phone; a known customer with an empty name gives an empty text.
std::optional<QString> Db::customerName(const QString& phone) {
    const std::vector<Row> found = rows("SELECT name FROM customers WHERE phone = ?", {phone});
    if (found.empty())
        return std::nullopt;
    return found.front()["name"].toString();
}

// Voided bills count neither as visits nor as spending. Of several names on one phone's bills, MAX
// takes the last in sort order, not the newest.
std::vector<Row> Db::customerStats() {
    return rows(
        "SELECT cust_phone AS phone, MAX(cust_name) AS name, COUNT(*) AS bills, "
        "SUM(total) AS spent, MAX(created_at) AS last_visit FROM bills "
        "WHERE cust_phone != '' AND voided = 0 GROUP BY cust_phone ORDER BY last_visit DESC");
}

// Customers with counted bills come first, latest visit on top; saved ones without any follow with
// zeros and no last visit.
std::vector<Row> Db::customerDirectory() {
    std::vector<Row> directory = customerStats();
    QHash<QString, std::size_t> byPhone;
    for (std::size_t i = 0; i < directory.size(); ++i)
        byPhone.insert(directory[i]["phone"].toString(), i);
    std::vector<Row> withoutBills;
    for (const Row& saved : rows("SELECT phone, name FROM customers")) {
        const QString phone = saved["phone"].toString();
        const QString name = saved["name"].toString();
        if (auto it = byPhone.constFind(phone); it != byPhone.constEnd()) {
            // A saved name replaces the one from the bills, but an empty one does not erase it.
            if (!name.isEmpty())
                directory[*it]["name"] = name;
        } else {
            withoutBills.push_back(Row{{"phone", phone},
                                       {"name", name},
                                       {"bills", 0LL},
                                       {"spent", 0LL},
                                       {"last_visit", QVariant()}});
        }
    }
    directory.insert(directory.end(), withoutBills.begin(), withoutBills.end());
    return directory;
}

// Unlike the statistics, this includes voided bills.
std::vector<Row> Db::billsOfCustomer(const QString& phone) {
    return rows("SELECT * FROM bills WHERE cust_phone = ? ORDER BY id DESC", {phone});
}
