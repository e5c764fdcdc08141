#pragma once

#include "models/bill.h"
#include "models/row.h"

#include <vector>

// Reading the columns of a bills row the way every report does. A value that cannot be read
// throws RecordError: a report never skips a bill silently.

// A numeric column that may be missing: missing or NULL gives 0, a number its real value.
double _n(const QVariant& value);
double _n(const Row& row, const char* column);
// A text column; missing or NULL gives the fallback.
QString _text(const Row& row, const char* column, const QString& fallback = QString());
// True when "voided" is 1.
bool _isVoided(const Row& row);
// The "created_at" text after checking that it is a stored local date-time.
QString _createdAt(const Row& row);
// The lines of the bill, from its "lines" JSON text (missing counts as no lines).
std::vector<BillLine> _lines(const Row& row);
