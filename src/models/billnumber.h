#pragma once

#include <QString>

// "INV/{fy}/{series}/{seq}" with seq padded to four digits; no series part when it is empty.
QString billNumber(const QString& fy, const QString& series, qint64 seq);
