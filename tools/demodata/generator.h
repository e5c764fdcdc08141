#pragma once

#include "db/db.h"
#include "demorandom.h"

#include <QDate>
#include <QHash>

struct DayTotals {
    int bills = 0;
    int voids = 0;
    qint64 takings = 0; // bills not voided, in rupees
};

// Where a moment of a day lands when the whole day, midnight to midnight, is fitted in between
// its midnight and `until`, keeping the order and the proportions of everything in it: so with
// `until` at 09:00 the 13:30 lunch rush comes at about 05:00. Moments of the day are before
// `until`.
TimePoint squeezedTime(TimePoint midnight, TimePoint moment, TimePoint until);

// Writes a restaurant's history through the store's own operations, each one with the clock
// set to the moment it would have happened in the restaurant.
class DemoGenerator {
public:
    DemoGenerator(Db& db, ManualClock& clock, std::uint64_t seed);

    // Replaces the sample menu and writes the settings and staff, the evening before the first
    // day, as the owner would have on installing.
    void setUp(const QDate& firstDay);
    // A network printer for "bill" or "kot", stored as the printer screen stores it.
    void setUpPrinter(const QString& prefix, const QString& host, int port);
    // The bills of one day, up to `end` (today stops at the current time). With `squeeze`, the
    // whole day happens before `end` instead: see squeezedTime.
    DayTotals runDay(const QDate& day, int perDay, TimePoint end, bool squeeze = false);
    // Orders still open at `now`, with their kitchen states and today's token counters.
    // Returns how many there are.
    int openOrders(TimePoint now);

private:
    struct Regular {
        QString name;
        QString phone;
    };
    struct PendingVoid {
        TimePoint at;
        qint64 id = 0;
        qint64 total = 0;
    };

    // Advances the clock a few seconds, as between two edits in a settings screen.
    void pause();
    void login(const QString& name, Role role, TimePoint at, TimePoint end);
    void loadMenu();
    void makeRegulars(int count);
    std::vector<TimePoint> billTimes(const QDate& day, int count);
    qint64 nextPlace();
    qint64 nextToken(qint64 base);
    Cart randomCart(qint64 place);
    // The order number the platform sends: "SWG-" or "ZOM-" and ten digits.
    QString platformRef(const QString& platform);
    const MenuItem& itemOf(qint64 key) const;
    void saveBill(TimePoint at, DayTotals& totals);
    void voidDueBills(TimePoint until, TimePoint latest, DayTotals& totals);
    QString staffWith(Role role) const;

    Db& m_db;
    ManualClock& m_clock;
    DemoRandom m_rand;
    Settings m_settings;
    std::vector<MenuItem> m_menu;
    QHash<qint64, std::size_t> m_itemIndex;
    std::vector<double> m_itemWeights;
    std::vector<Regular> m_regulars;
    std::vector<PendingVoid> m_voids;
    QDate m_tokenDay;
    QHash<qint64, qint64> m_lastToken; // token block base to today's last token
};
