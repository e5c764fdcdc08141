#include "db/db.h"
#include "db/sqlrow.h"
#include "db/syncdata.h"
#include "models/datetimetext.h"

#include <algorithm>

namespace {
// The columns a day close is written with, in table order; "uid" and "updated_at" come from the
// store itself.
constexpr const char* dayCloseColumns[] = {
    "closed_at",    "user_name",     "opening",  "cash_sales", "upi_sales", "card_sales",
    "voided_count", "voided_amount", "expected", "counted",    "diff",      "note"};
} // namespace

QMap<QString, double> Db::todayVoids() {
    const QString midnight = startOfDayText(toLocalDateTime(m_clock.now()).date());
    // Goes by creation time: a bill of yesterday voided today is yesterday's void.
    const Row found = rows("SELECT COUNT(*) AS c, SUM(total) AS t FROM bills "
                           "WHERE created_at >= ? AND voided = 1",
                           {midnight})
                          .front();
    return {{QStringLiteral("count"), found.value("c").toDouble()},
            {QStringLiteral("total"), found.value("t").toDouble()}}; // SUM of nothing is NULL: 0
}

std::vector<Row> Db::dayCloses() {
    return rows("SELECT * FROM day_close ORDER BY id DESC LIMIT 30");
}

qint64 Db::saveDayClose(const Row& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
        if (std::ranges::none_of(dayCloseColumns,
                                 [&](const char* c) { return it.key() == QLatin1String(c); }))
            throw DbError(QStringLiteral("No day_close column \"%1\"").arg(it.key()).toStdString());

    const long long now = _now();
    const QString uid = newUid();
    // Column names come from the fixed list above, never from the caller; values are bound.
    std::string sql = "INSERT INTO day_close(";
    std::string marks;
    Json data = Json::object();
    std::vector<QVariant> bound;
    for (const char* c : dayCloseColumns) {
        if (!values.contains(QLatin1String(c)))
            continue;
        sql += std::string(c) + ", ";
        marks += "?, ";
        const QVariant& v = *values.constFind(QLatin1String(c));
        bound.push_back(v);
        data[c] = jsonOf(v);
    }
    sql += "uid, updated_at) VALUES(" + marks + "?, ?)";
    bound.push_back(uid);
    bound.push_back(now);

    WriteTransaction t(m_db, m_batchDepth);
    SQLite::Statement st(m_db, sql);
    for (std::size_t i = 0; i < bound.size(); ++i)
        bindValue(st, static_cast<int>(i + 1), bound[i]);
    st.exec();
    const qint64 id = m_db.getLastInsertRowid();
    _enqueue(t, QStringLiteral("day_close"), uid, now, data);
    t.commit();
    return id;
}
