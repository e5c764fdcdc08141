#pragma once

#include <QDate>
#include <QString>

// Data files for the benchmarks: the demo restaurant's menu, staff and settings, and a number of
// bills, 300 a day, the last on lastDay(). Half a million bills take a while to write, so each
// file is made once and kept under the build folder (or $KELVORA_BENCH_DATA), keyed by its bill
// count and the schema version. Benchmarks that write work on a copy.
namespace benchstore {

constexpr int billsPerDay = 300;
// A financial year of bills: 1 April 2024 to 31 March 2025.
constexpr int yearOfBills = 365 * billsPerDay;

// 31 March 2025, the end of a financial year, so that the year before it is whole.
QDate lastDay();

// The folder the cached stores live in; benchmarks put their scratch copies there too, on the
// same disk.
QString root();

// The data folder of the cached store with this many bills; written when missing.
QString cachedFolder(int bills);

// A copy of the cached store in `folder` (made when missing), for a benchmark that writes.
void copyTo(int bills, const QString& folder);

} // namespace benchstore
