#include "models/bill.h"

#include "models/billnumber.h"
#include "models/datetimetext.h"
#include "models/json.h"
#include "models/rowreader.h"

QString billLinesToJson(const std::vector<BillLine>& lines) {
    Json arr = Json::array();
    for (const BillLine& l : lines)
        arr.push_back(Json{{"n", toUtf8(l.name)}, {"q", l.qty}, {"p", l.price}, {"g", l.gst}});
    return dumpJson(arr);
}

std::vector<BillLine> billLinesFromJson(const QString& text) {
    // Malformed text does not throw here but fails the array test; empty text does too, unlike
    // with add-ons.
    Json arr = Json::parse(toUtf8(text), nullptr, false);
    if (!arr.is_array())
        throw RecordError(QStringLiteral("Cannot read bill lines: not a JSON array"));
    std::vector<BillLine> lines;
    for (const Json& o : arr) {
        // Quantity and GST must be JSON integers, so a "q" of 2.0 is refused, while "p" may be 120
        // or 120.5.
        if (!o.is_object() || !o.contains("n") || !o["n"].is_string() || !o.contains("q") ||
            !o["q"].is_number_integer() || !o.contains("p") || !o["p"].is_number() ||
            !o.contains("g") || !o["g"].is_number_integer())
            throw RecordError(QStringLiteral("Cannot read bill lines: each needs text \"n\", "
                                             "integers \"q\" and \"g\", number \"p\""));
        lines.push_back(BillLine{fromUtf8(o["n"].get<std::string>()), o["q"].get<qint64>(),
                                 o["p"].get<double>(), o["g"].get<int>()});
    }
    return lines;
}

BillRecord BillRecord::fromMap(const Row& row) {
    RowReader r(row, "bill");
    BillRecord b;
    b.number = billNumber(r.text("fy"), r.optText("series").value_or(QString()), r.integer("seq"));
    b.tableId = r.integer("table_id");
    b.id = r.optInteger("id").value_or(0);
    b.mode = r.text("mode");
    b.lines = billLinesFromJson(r.optText("lines").value_or(QStringLiteral("[]")));
    b.totals.sub = r.optReal("sub").value_or(0);
    b.totals.tax = r.optReal("tax").value_or(0);
    b.totals.service = r.optReal("service").value_or(0);
    b.totals.round = r.optReal("round").value_or(0);
    b.totals.discount = r.optReal("discount").value_or(0);
    b.totals.total = r.optInteger("total").value_or(0);
    for (const BillLine& l : b.lines)
        b.totals.itemCount += l.qty;
    b.customer = Customer{r.optText("cust_name").value_or(QString()),
                          r.optText("cust_phone").value_or(QString()), false};
    const QString created = r.text("created_at");
    b.createdAt = parseDateTimeText(created);
    if (!b.createdAt.isValid())
        throw RecordError(
            QStringLiteral("Cannot read bill: \"created_at\" is not a date-time: %1").arg(created));
    b.platformId = r.optText("platform_id").value_or(QString());
    return b;
}
