#pragma once

#include "demooptions.h"
#include "generator.h"

#include <functional>
#include <QDateTime>

struct DemoResult {
    QDate firstDay;
    DayTotals all;
    int openOrders = 0;
    qint64 items = 0;
    qint64 categories = 0;
    qint64 customers = 0;
    qint64 outbox = 0;
};

// Called after each day is written: the day's number from 0, the day, its totals and the
// totals so far.
using DayDone =
    std::function<void(int index, const QDate& day, const DayTotals& totals, const DayTotals& all)>;

// Writes the demo restaurant into a new data folder as it stands at `now`, through the store's
// own operations. Throws with a message when the folder already holds a store (left untouched)
// or when writing fails (the half-written file is removed).
DemoResult writeDemo(const DemoOptions& options, const QDateTime& now, const DayDone& dayDone = {});
