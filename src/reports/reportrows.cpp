#include "reports/reportrows.h"

#include "reports/billvalues.h"

#include <algorithm>
#include <map>
#include <QHash>

namespace {
// Rows in the order their keys first appear, found again by key.
template <typename R> class Groups {
public:
    template <typename Make> R& at(const QString& key, Make make) {
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd())
            return m_rows[*it];
        m_index.insert(key, m_rows.size());
        m_rows.push_back(make());
        return m_rows.back();
    }
    std::vector<R> take() { return std::move(m_rows); }

private:
    QHash<QString, std::size_t> m_index;
    std::vector<R> m_rows;
};

// Equal figures keep a fixed order by name, so the same bills always give the same table.
template <typename R, typename Figure, typename Name>
void sortHighestFirst(std::vector<R>& rows, Figure figure, Name name) {
    std::sort(rows.begin(), rows.end(), [&](const R& a, const R& b) {
        if (figure(a) != figure(b))
            return figure(a) > figure(b);
        return name(a) < name(b);
    });
}
} // namespace

std::vector<KeyRow> _groupBy(const std::vector<Row>& rows, const char* column) {
    Groups<KeyRow> groups;
    for (const Row& row : rows) {
        if (_isVoided(row))
            continue;
        QString key = _text(row, column);
        if (key.isEmpty())
            key = QStringLiteral("-");
        KeyRow& g = groups.at(key, [&] { return KeyRow{key}; });
        ++g.bills;
        g.sales += _n(row, "total");
    }
    std::vector<KeyRow> result = groups.take();
    sortHighestFirst(
        result, [](const KeyRow& r) { return r.sales; }, [](const KeyRow& r) { return r.key; });
    return result;
}

std::vector<DayRow> salesByDay(const std::vector<Row>& rows) {
    Groups<DayRow> groups;
    for (const Row& row : rows) {
        if (_isVoided(row))
            continue;
        // The stored text is local time, so its date part is the local day.
        const QString day = _createdAt(row).left(10);
        DayRow& g = groups.at(day, [&] { return DayRow{day}; });
        ++g.bills;
        g.sales += _n(row, "total");
    }
    std::vector<DayRow> result = groups.take();
    std::sort(result.begin(), result.end(),
              [](const DayRow& a, const DayRow& b) { return a.day < b.day; });
    return result;
}

std::vector<ItemRow> salesByItem(const std::vector<Row>& rows) {
    Groups<ItemRow> groups;
    for (const Row& row : rows) {
        if (_isVoided(row))
            continue;
        for (const BillLine& line : _lines(row)) {
            ItemRow& g = groups.at(line.name, [&] { return ItemRow{line.name}; });
            g.quantity += line.qty;
            g.amount += line.price * static_cast<double>(line.qty);
        }
    }
    std::vector<ItemRow> result = groups.take();
    sortHighestFirst(
        result, [](const ItemRow& r) { return r.quantity; },
        [](const ItemRow& r) { return r.name; });
    return result;
}

std::vector<KeyRow> salesByPayment(const std::vector<Row>& rows) {
    return _groupBy(rows, "mode");
}

std::vector<KeyRow> salesByStaff(const std::vector<Row>& rows) {
    return _groupBy(rows, "staff");
}

std::vector<KeyRow> salesByBranch(const std::vector<Row>& rows) {
    return _groupBy(rows, "branch");
}

std::vector<SourceRow> salesBySource(const std::vector<Row>& rows) {
    Groups<SourceRow> groups;
    for (const Row& row : rows) {
        if (_isVoided(row))
            continue;
        const QString source = _text(row, "source", QStringLiteral("Dine-in"));
        SourceRow& g = groups.at(source, [&] { return SourceRow{source}; });
        ++g.bills;
        g.sales += _n(row, "total");
        g.commission += _n(row, "commission");
    }
    std::vector<SourceRow> result = groups.take();
    sortHighestFirst(
        result, [](const SourceRow& r) { return r.sales; },
        [](const SourceRow& r) { return r.source; });
    return result;
}

std::vector<GstRow> gstReport(const std::vector<Row>& rows) {
    std::map<int, double> taxable;
    for (const Row& row : rows) {
        if (_isVoided(row))
            continue;
        const std::vector<BillLine> lines = _lines(row);
        double gross = 0;
        for (const BillLine& l : lines)
            gross += l.price * static_cast<double>(l.qty);
        const double factor = gross > 0 ? (gross - _n(row, "discount")) / gross : 1.0;
        for (const BillLine& l : lines)
            taxable[l.gst] += l.price * static_cast<double>(l.qty) * factor;
    }
    std::vector<GstRow> result;
    result.reserve(taxable.size());
    for (const auto& [rate, value] : taxable) {
        const double half = value * rate / 100 / 2;
        result.push_back(GstRow{rate, value, half, half});
    }
    return result;
}
