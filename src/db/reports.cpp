/*
 * Reads the bills of a period for reports, from the start time inclusive to the end time
 * exclusive. billsBetween gives full rows with every column, reportBillsBetween gives typed
 * records of the columns it names, and both count the period first to size their result.
 * billsStamp returns a few cheap figures that shift when bills change, without reading the bills
 * one by one.
 */
#include "db/db.h"
#include "db/sqlrow.h"
#include "models/datetimetext.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <SQLiteCpp/Column.h>
#include <string_view>

namespace {
// Stored times are local texts of equal width, so text order is time order. Creation time
// rather than id orders them: bills pulled from another device get ids in arrival order.
constexpr const char* periodFilter = " FROM bills WHERE created_at >= ? AND created_at < ? ";
// Bills with equal creation times fall back to the id, so the order is the same on each read.
constexpr const char* newestFirst = "ORDER BY created_at DESC, id DESC";

// Follows the type SQLite reports for this one value, not the declared column type, so a column
// can give an integer in one row and a real in the next. NULL becomes an invalid QVariant.
QVariant valueOf(const SQLite::Column& c) {
    if (c.isInteger())
        return static_cast<qlonglong>(c.getInt64());
    if (c.isFloat())
        return c.getDouble();
    if (c.isText())
        return QString::fromUtf8(c.getText(), c.getBytes());
    if (c.isBlob())
        return QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes());
    return QVariant();
}

// The same few texts (payment modes, staff names, sources, years) recur on every bill; sharing
// one copy of each spares an allocation per column per bill.
class Texts {
public:
    // Compares the raw UTF-8 bytes, so a text seen before costs no conversion; QString shares its
    // data, so returning a copy is cheap.
    QString get(const SQLite::Column& c) {
        const std::string_view bytes(c.getText(), static_cast<std::size_t>(c.getBytes()));
        for (const auto& [raw, text] : m_seen)
            if (raw == bytes)
                return text;
        QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // The search is linear, so the list stops growing at 64 texts. Later new texts are still
        // returned correctly, just not shared.
        if (m_seen.size() < 64)
            m_seen.emplace_back(std::string(bytes), text);
        return text;
    }

private:
    std::vector<std::pair<std::string, QString>> m_seen;
};

// NULL counts as 0, but a text or blob throws and ends the whole read, as a total that silently
// left out an amount would mislead.
double number(const SQLite::Column& c) {
    if (c.isNull())
        return 0;
    if (!c.isInteger() && !c.isFloat())
        throw RecordError(QStringLiteral("Cannot read bill: column \"%1\" is not a number: %2")
                              .arg(QString::fromUtf8(c.getName()), QString::fromUtf8(c.getText())));
    return c.getDouble();
}

// One query's text from its parts, joined in one buffer.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string sql;
    for (const std::string_view part : parts)
        sql.append(part);
    return sql;
}

// Uses the same filter as the bill queries. The count only sizes the result list, so a count that
// differs from the rows read costs a reallocation and nothing else.
std::size_t countBetween(Db& db, const QString& from, const QString& to) {
    const std::string sql = joined({"SELECT COUNT(*) AS n", periodFilter});
    return static_cast<std::size_t>(
        db.rows(sql.c_str(), {from, to}).front().value(QStringLiteral("n")).toLongLong());
}
} // namespace

std::vector<Row> Db::billsBetween(const QDateTime& from, const QDateTime& to) {
    const QString fromText = dateTimeText(from), toText = dateTimeText(to);
    SQLite::Statement st(m_db, joined({"SELECT *", periodFilter, newestFirst}));
    bindValue(st, 1, fromText);
    bindValue(st, 2, toText);

    // The column names are made once and shared by every row, and each row is built in key
    // order.
    std::vector<std::pair<QString, int>> columns;
    for (int i = 0; i < st.getColumnCount(); ++i)
        columns.emplace_back(QString::fromUtf8(st.getColumnName(i)), i);
    // Pairs sort by name first. The sorted order is what makes the end of the map the right hint
    // below; each insert then needs no search.
    std::sort(columns.begin(), columns.end());

    std::vector<Row> result;
    // Growing the list by doubling would copy a year of rows several times.
    result.reserve(countBetween(*this, fromText, toText));
    while (st.executeStep()) {
        std::map<QString, QVariant> row;
        for (const auto& [name, i] : columns)
            row.emplace_hint(row.end(), name, valueOf(st.getColumn(i)));
        result.emplace_back(std::move(row));
    }
    return result;
}

// top is the highest id in the whole table, so it also moves for a bill outside the period; the
// other figures cover the period alone. Voiding one bill raises voided by 1 while n stays the
// same.
Db::BillsStamp Db::billsStamp(const QDateTime& from, const QDateTime& to) {
    // An aggregate query without GROUP BY gives one row even for an empty period, so front() has a
    // row to take. SUM over no rows is NULL, which COALESCE turns into 0.
    const Row r =
        rows("SELECT (SELECT COALESCE(MAX(id), 0) FROM bills) AS top, COUNT(*) AS n, "
             "COALESCE(SUM(voided), 0) AS voided, COALESCE(SUM(updated_at), 0) AS changed "
             "FROM bills WHERE created_at >= ? AND created_at < ?",
             {dateTimeText(from), dateTimeText(to)})
            .front();
    return {r.value("top").toLongLong(), r.value("n").toLongLong(), r.value("voided").toLongLong(),
            r.value("changed").toLongLong()};
}

std::vector<Db::ReportBill> Db::reportBillsBetween(const QDateTime& from, const QDateTime& to) {
    const QString fromText = dateTimeText(from), toText = dateTimeText(to);
    SQLite::Statement st(m_db, joined({"SELECT id, created_at, voided, total, sub, tax, discount, "
                                       "commission, mode, staff, branch, source, lines, fy, "
                                       "series, seq",
                                       periodFilter, newestFirst}));
    bindValue(st, 1, fromText);
    bindValue(st, 2, toText);

    std::vector<ReportBill> result;
    result.reserve(countBetween(*this, fromText, toText));
    // One pool per column keeps each list short, which the linear search relies on.
    Texts modes, staff, branches, sources, years, series;
    auto text = [](Texts& texts, const SQLite::Column& c) {
        return c.isNull() ? QString() : texts.get(c);
    };
    while (st.executeStep()) {
        // The reference holds only until the next emplace_back, so it is taken anew for each row.
        ReportBill& b = result.emplace_back();
        b.id = st.getColumn(0).getInt64();
        b.createdAt = QString::fromUtf8(st.getColumn(1).getText(), st.getColumn(1).getBytes());
        const SQLite::Column voided = st.getColumn(2);
        // Only the number 1 counts as voided; NULL, a text or another number does not.
        b.voided = (voided.isInteger() || voided.isFloat()) && voided.getDouble() == 1.0;
        const SQLite::Column total = st.getColumn(3);
        b.total = number(total);
        // The total column has INTEGER affinity: 120.0 is stored as the integer 120 and gives
        // true, while 120.5 stays real and gives false. A NULL total reads as 0 and counts as
        // whole.
        b.wholeTotal = !total.isFloat();
        b.sub = number(st.getColumn(4));
        b.tax = number(st.getColumn(5));
        b.discount = number(st.getColumn(6));
        b.commission = number(st.getColumn(7));
        b.mode = text(modes, st.getColumn(8));
        b.staff = text(staff, st.getColumn(9));
        b.branch = text(branches, st.getColumn(10));
        // A NULL source keeps the value ReportBill starts with, whereas text() would overwrite it
        // with a null string.
        if (const SQLite::Column c = st.getColumn(11); !c.isNull())
            b.source = sources.get(c);
        // Kept as raw bytes, without the cost of a conversion to QString.
        if (const SQLite::Column c = st.getColumn(12); !c.isNull())
            b.lines = QByteArray(c.getText(), c.getBytes());
        b.fy = text(years, st.getColumn(13));
        b.series = text(series, st.getColumn(14));
        b.seq = st.getColumn(15).getInt64();
    }
    return result;
}
