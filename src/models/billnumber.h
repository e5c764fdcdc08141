#pragma once

#include "models/row.h"

#include <QString>

// "INV/{fy}/{series}/{seq}" with seq padded to four digits; no series part when it is empty.
QString billNumber(const QString& fy, const QString& series, qint64 seq);
// The bill number of a bills row from its "fy", "series" (null counts as "") and "seq".
QString billNumberOfRow(const Row& row);
