#pragma once

#include "db/db.h"

#include <functional>
#include <string>
#include <vector>

// A bill as the reports read it; Db::reportBillsBetween fetches them straight from the store.
using ReportBill = Db::ReportBill;

// The same record from a bills row, with the same rules: a missing or NULL number counts as 0,
// a missing text as empty, and a number column holding anything else throws RecordError.
ReportBill reportBillOf(const Row& row);
std::vector<ReportBill> reportBillsOf(const std::vector<Row>& rows);

// Leading underscores are the project's own names, so they live in its namespace.
namespace kelvora {
// A numeric column that may be missing: missing or NULL gives 0, a number its real value.
double _n(const QVariant& value);
} // namespace kelvora

// The "created_at" text after checking that it is a stored local date-time; throws
// RecordError otherwise.
const QString& _createdAt(const ReportBill& bill);

// Calls line(name, quantity, unit price, GST rate) for each line of the bill's "lines" JSON, in
// order; the name is UTF-8. Throws RecordError when the text is not a JSON array of objects
// with text "n", integers "q" and "g" and number "p". No lines when the column is NULL.
void forEachLine(const ReportBill& bill,
                 const std::function<void(const std::string&, qint64, double, int)>& line);
