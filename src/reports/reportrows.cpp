/*
 * Folds bills into the rows of the grouped reports. A report walks the bills, skips the voided
 * ones and adds the figures of the rest to the row of their key, then puts the rows in a fixed
 * order. Payment, staff and branch share one grouping routine, while the GST report goes over a
 * bill's lines twice because the discount share needs the bill's gross first. The overloads taking
 * fetched rows convert them and pass them on, so both forms give the same figures.
 */
#include "reports/reportrows.h"

#include <algorithm>
#include <map>
#include <QHash>
#include <unordered_map>

namespace {
// Rows in the order their keys first appear, found again by key.
template <typename R, typename K = QString> class Groups {
public:
    // Calls make only for a key not seen before. The reference points into the vector, so finish
    // with it before the next call, which may move the rows.
    template <typename Make> R& at(const K& key, Make make) {
        const auto it = m_index.find(key);
        if (it != m_index.end())
            return m_rows[it->second];
        // The size before the push is the new row's position: 0 for the first key, 1 for the
        // second.
        m_index.emplace(key, m_rows.size());
        m_rows.push_back(make());
        return m_rows.back();
    }
    // Moves the rows out but leaves the index pointing at them, so this must be the last call on a
    // Groups.
    std::vector<R> take() { return std::move(m_rows); }

private:
    std::unordered_map<K, std::size_t> m_index;
    std::vector<R> m_rows;
};

// Equal figures keep a fixed order by name, so the same bills always give the same table.
template <typename R, typename Figure, typename Name>
void sortHighestFirst(std::vector<R>& rows, Figure figure, Name name) {
    // With B at 500, A at 500 and C at 700 the order becomes C, A, B.
    std::sort(rows.begin(), rows.end(), [&](const R& a, const R& b) {
        if (figure(a) != figure(b))
            return figure(a) > figure(b);
        return name(a) < name(b);
    });
}

// Returns a reference into the bill, so it is valid only as long as the bill is.
const QString& textOf(const ReportBill& b, BillText column) {
    switch (column) {
    case BillText::Mode:
        return b.mode;
    case BillText::Staff:
        return b.staff;
    case BillText::Branch:
        break;
    }
    return b.branch;
}
} // namespace

std::vector<KeyRow> kelvora::_groupBy(const std::vector<ReportBill>& bills, BillText column) {
    Groups<KeyRow> groups;
    const QString dash = QStringLiteral("-");
    for (const ReportBill& b : bills) {
        if (b.voided)
            continue;
        const QString& text = textOf(b, column);
        // Both choices are QString lvalues, so the reference binds without a copy; this is why
        // dash lives outside the loop.
        const QString& key = text.isEmpty() ? dash : text;
        KeyRow& g = groups.at(key, [&] { return KeyRow{key}; });
        ++g.bills;
        g.sales += b.total;
    }
    std::vector<KeyRow> result = groups.take();
    sortHighestFirst(
        result, [](const KeyRow& r) { return r.sales; }, [](const KeyRow& r) { return r.key; });
    return result;
}

std::vector<DayRow> salesByDay(const std::vector<ReportBill>& bills) {
    Groups<DayRow> groups;
    for (const ReportBill& b : bills) {
        if (b.voided)
            continue;
        // The stored text is local time, so its date part is the local day.
        const QString day = _createdAt(b).left(10);
        DayRow& g = groups.at(day, [&] { return DayRow{day}; });
        ++g.bills;
        g.sales += b.total;
    }
    std::vector<DayRow> result = groups.take();
    // Dates written yyyy-MM-dd sort as plain text in calendar order: 2025-03-05 comes before
    // 2025-03-12.
    std::sort(result.begin(), result.end(),
              [](const DayRow& a, const DayRow& b) { return a.day < b.day; });
    return result;
}

std::vector<ItemRow> salesByItem(const std::vector<ReportBill>& bills) {
    // Grouped by the name's UTF-8 bytes as read, so a line costs no text conversion.
    struct Item {
        std::string name;
        qint64 quantity = 0;
        double amount = 0;
    };
    Groups<Item, std::string> groups;
    for (const ReportBill& b : bills) {
        if (b.voided)
            continue;
        // The last argument, the GST rate, is not needed here, so lines of one name share a row
        // even when their rates differ.
        forEachLine(b, [&](const std::string& name, qint64 q, double p, int) {
            Item& g = groups.at(name, [&] { return Item{name}; });
            g.quantity += q;
            // Price times quantity: 3 pieces at 40 add 120.
            g.amount += p * static_cast<double>(q);
        });
    }
    std::vector<ItemRow> result;
    // Each distinct name is converted to QString once, after the grouping and before the sort that
    // compares names.
    for (Item& i : groups.take())
        result.push_back(ItemRow{QString::fromStdString(i.name), i.quantity, i.amount});
    sortHighestFirst(
        result, [](const ItemRow& r) { return r.quantity; },
        [](const ItemRow& r) { return r.name; });
    return result;
}

std::vector<KeyRow> salesByPayment(const std::vector<ReportBill>& bills) {
    return kelvora::_groupBy(bills, BillText::Mode);
}

std::vector<KeyRow> salesByStaff(const std::vector<ReportBill>& bills) {
    return kelvora::_groupBy(bills, BillText::Staff);
}

std::vector<KeyRow> salesByBranch(const std::vector<ReportBill>& bills) {
    return kelvora::_groupBy(bills, BillText::Branch);
}

std::vector<SourceRow> salesBySource(const std::vector<ReportBill>& bills) {
    Groups<SourceRow> groups;
    const QString dineIn = QStringLiteral("Dine-in");
    for (const ReportBill& b : bills) {
        if (b.voided)
            continue;
        // Only an absent source counts as Dine-in; a source that is present but empty keeps a row
        // of its own.
        const QString& source = b.source ? *b.source : dineIn;
        SourceRow& g = groups.at(source, [&] { return SourceRow{source}; });
        ++g.bills;
        g.sales += b.total;
        g.commission += b.commission;
    }
    std::vector<SourceRow> result = groups.take();
    sortHighestFirst(
        result, [](const SourceRow& r) { return r.sales; },
        [](const SourceRow& r) { return r.source; });
    return result;
}

std::vector<GstRow> gstReport(const std::vector<ReportBill>& bills) {
    // The map keeps its keys ascending, which gives the lowest rate first without a sort.
    std::map<int, double> taxable;
    struct Line {
        double amount;
        int rate;
    };
    std::vector<Line> lines;
    for (const ReportBill& b : bills) {
        if (b.voided)
            continue;
        // Emptied for each bill but declared outside the loop, so its storage is reused.
        lines.clear();
        double gross = 0;
        forEachLine(b, [&](const std::string&, qint64 q, double p, int g) {
            lines.push_back({p * static_cast<double>(q), g});
            gross += p * static_cast<double>(q);
        });
        // Lines of 200 at 5% and 100 at 18% with a discount of 30 give (300 - 30) / 300 = 0.9, so
        // 180 and 90 are taxable. A gross of zero would divide by zero, so such a bill keeps its
        // amounts unscaled.
        const double factor = gross > 0 ? (gross - b.discount) / gross : 1.0;
        for (const Line& l : lines)
            taxable[l.rate] += l.amount * factor;
    }
    std::vector<GstRow> result;
    result.reserve(taxable.size());
    for (const auto& [rate, value] : taxable) {
        // The tax is split equally between CGST and SGST: 180 at 5% is 9, so 4.5 each.
        const double half = value * rate / 100 / 2;
        result.push_back(GstRow{rate, value, half, half});
    }
    return result;
}

std::vector<DayRow> salesByDay(const std::vector<Row>& rows) {
    return salesByDay(reportBillsOf(rows));
}
std::vector<ItemRow> salesByItem(const std::vector<Row>& rows) {
    return salesByItem(reportBillsOf(rows));
}
std::vector<KeyRow> salesByPayment(const std::vector<Row>& rows) {
    return salesByPayment(reportBillsOf(rows));
}
std::vector<KeyRow> salesByStaff(const std::vector<Row>& rows) {
    return salesByStaff(reportBillsOf(rows));
}
std::vector<KeyRow> salesByBranch(const std::vector<Row>& rows) {
    return salesByBranch(reportBillsOf(rows));
}
std::vector<SourceRow> salesBySource(const std::vector<Row>& rows) {
    return salesBySource(reportBillsOf(rows));
}
std::vector<GstRow> gstReport(const std::vector<Row>& rows) {
    return gstReport(reportBillsOf(rows));
}
