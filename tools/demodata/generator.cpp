/*
 * Fills a new store with a believable restaurant by calling the store's own operations while
 * setting a manual clock to the moment of each event. setUp comes first, since it loads the
 * settings, menu and regulars that the rest draws on; then runDay for each day in order, and
 * openOrders last. All choices come from the one m_rand, so adding, dropping or moving a draw
 * changes what follows for the same seed. Bills to be cancelled wait in m_voids, and m_lastToken
 * carries the last day's token counters into openOrders.
 */
#include "generator.h"

#include "demodata.h"
#include "models/datetimetext.h"
#include "models/orderstate.h"
#include "models/places.h"
#include "models/pricing.h"
#include "state/ordermeta.h"
#include "state/pin.h"

#include <algorithm>
#include <cmath>
#include <QSet>

using namespace std::chrono;

namespace {
constexpr int opensAt = 11 * 60; // minutes after midnight
constexpr int closesAt = 23 * 60;

TimePoint at(const QDate& day, int minutes) {
    return toTimePoint(QDateTime(day, QTime(0, 0))) + std::chrono::minutes(minutes);
}

qint64 epochMs(TimePoint t) {
    return floor<milliseconds>(t).time_since_epoch().count();
}
} // namespace

// Maps the 24 hours after midnight onto the stretch up to until, keeping their order. With until
// at 12:00, a moment at 18:00 has a share of 0.75 and lands on 09:00. The tick count goes straight
// back into microseconds, so TimePoint must tick in microseconds.
TimePoint squeezedTime(TimePoint midnight, TimePoint moment, TimePoint until) {
    // Also keeps the clamp below valid: with until at midnight its upper bound would lie under the
    // lower one. runDay writes nothing for the returned time, because it is not before the end.
    if (until <= midnight)
        return until;
    const double share = duration<double>(moment - midnight) / duration<double>(hours(24));
    const auto span = static_cast<double>((until - midnight).count());
    const TimePoint fitted = midnight + microseconds(static_cast<qint64>(std::floor(share * span)));
    // The result stays strictly before until, so the check against end in runDay does not drop a
    // squeezed bill.
    return std::clamp(fitted, midnight, until - microseconds(1));
}

DemoGenerator::DemoGenerator(Db& db, ManualClock& clock, std::uint64_t seed)
    : m_db(db), m_clock(clock), m_rand(seed) {}

void DemoGenerator::pause() {
    m_clock.advance(seconds(m_rand.between(4, 40)));
}

void DemoGenerator::setUp(const QDate& firstDay) {
    // Five in the afternoon of the day before, so the set-up begins ahead of the first day's
    // events.
    m_clock.set(at(firstDay.addDays(-1), 17 * 60));
    for (const MenuItem& sample : m_db.menuItems()) {
        pause();
        m_db.deleteItem(sample.id);
    }
    for (const MenuCategory& sample : m_db.categories()) {
        pause();
        m_db.deleteCategory(sample.id);
    }
    for (const DemoSetting& s : demoSettings()) {
        pause();
        m_db.saveSetting(QString::fromUtf8(s.key), QString::fromUtf8(s.value));
    }
    // The first Admin is named as the one who added the others, and gets no such entry for
    // himself.
    const QString owner = staffWith(Role::Admin);
    for (const DemoStaff& s : demoStaff()) {
        pause();
        const QString name = QString::fromUtf8(s.name);
        m_db.insertStaff(name, s.role, hashPin(QString::fromLatin1(s.pin)));
        if (name != owner)
            m_db.logAudit(owner, QStringLiteral("Staff added"),
                          QStringLiteral("%1 (%2)").arg(name, roleLabel(s.role)));
    }
    qint64 code = 0;
    for (const DemoCategory& c : demoMenu()) {
        pause();
        const QString category = QString::fromUtf8(c.name);
        m_db.insertCategory(category);
        for (const DemoItem& d : c.items) {
            pause();
            MenuItem item;
            item.name = QString::fromUtf8(d.name);
            item.price = d.price;
            item.gst = d.gst;
            item.category = category;
            item.veg = d.veg;
            // Left unset when there is no half portion; randomCart tests for that before it offers
            // one.
            if (d.half > 0)
                item.halfPrice = d.half;
            for (const DemoAddon& a : d.addons)
                item.addons.push_back(Addon{QString::fromUtf8(a.name), a.price});
            // Codes run on through the whole menu, 1, 2, 3 and so on, without starting again in
            // each category.
            item.code = ++code;
            m_db.insertItem(item);
        }
    }
    // Read once, after the settings above are saved. What setUpPrinter saves later is not in this
    // copy, and the generator does not need it.
    m_settings = m_db.loadSettings();
    // Reads the menu back from the store, because carts and bills need the ids it gave the items.
    loadMenu();
    makeRegulars(200);
}

void DemoGenerator::setUpPrinter(const QString& prefix, const QString& host, int port) {
    // A fixed pause rather than pause(): printers or none, the same seed makes the same bills.
    m_clock.advance(seconds(30));
    // The prefix "bill" gives the keys bill_type, bill_host and bill_port.
    m_db.saveSetting(prefix + QStringLiteral("_type"), QStringLiteral("net"));
    m_db.saveSetting(prefix + QStringLiteral("_host"), host.trimmed());
    m_db.saveSetting(prefix + QStringLiteral("_port"), QString::number(port));
}

QString DemoGenerator::staffWith(Role role) const {
    for (const DemoStaff& s : demoStaff())
        if (s.role == role)
            return QString::fromUtf8(s.name);
    return {};
}

// Gives each item a weight such that the items of a category add up to the category's own weight.
// A category of weight 10 with two items has ranks worth 1 and 0.77, so they get about 5.65 and
// 4.35. m_itemWeights runs parallel to m_menu, and m_itemIndex holds positions in it, so all three
// are rebuilt together.
void DemoGenerator::loadMenu() {
    m_menu = m_db.menuItems();
    m_itemIndex.clear();
    m_itemWeights.clear();
    // Within a category the first items sell best; a category as a whole sells its weight.
    QHash<QString, double> categoryWeight;
    for (const DemoCategory& c : demoMenu())
        categoryWeight.insert(QString::fromUtf8(c.name), c.weight);
    QHash<QString, double> rankSum;
    QHash<QString, int> rank;
    std::vector<double> rankWeight;
    // A pass of its own, because the division below needs the finished sum of each category. The
    // rank follows the order in which the store returns the items.
    for (const MenuItem& item : m_menu) {
        const double w = 1.0 / (1.0 + 0.3 * rank[item.category]++);
        rankWeight.push_back(w);
        rankSum[item.category] += w;
    }
    for (std::size_t i = 0; i < m_menu.size(); ++i) {
        const QString& c = m_menu[i].category;
        m_itemIndex.insert(m_menu[i].id, i);
        m_itemWeights.push_back(categoryWeight.value(c, 1) * rankWeight[i] / rankSum[c]);
    }
}

void DemoGenerator::makeRegulars(int count) {
    const auto& first = demoFirstNames();
    const auto& last = demoLastNames();
    QSet<QString> phones;
    while (static_cast<int>(m_regulars.size()) < count) {
        // Indian mobile numbers: ten digits, the first 9, 8 or 7 here.
        const QString phone =
            QString::fromStdString(m_rand.pick<char>({'9', '8', '7'}) + m_rand.digits(9));
        // The phone number is what tells regulars apart, so a repeated one is drawn again.
        if (phones.contains(phone))
            continue;
        phones.insert(phone);
        m_regulars.push_back({QString::fromUtf8(m_rand.pick(first)) + QLatin1Char(' ') +
                                  QString::fromUtf8(m_rand.pick(last)),
                              phone});
    }
}

// Writes only an audit entry. A login that would fall at or after the end of the day's data is
// left out.
void DemoGenerator::login(const QString& name, Role role, TimePoint when, TimePoint end) {
    if (when >= end)
        return;
    m_clock.set(when);
    m_db.logAudit(name, QStringLiteral("Login"), roleLabel(role));
}

std::vector<TimePoint> DemoGenerator::billTimes(const QDate& day, int count) {
    std::vector<TimePoint> times;
    const TimePoint midnight = at(day, 0);
    while (static_cast<int>(times.size()) < count) {
        // A lunch peak, a larger dinner peak, and a trickle through the afternoon.
        double minute = 0;
        // About 38% of the draws go to lunch around 13:30, 45% to dinner around 20:45 and 17%
        // evenly over the opening hours.
        const double u = m_rand.real();
        if (u < 0.38)
            minute = m_rand.normal(13 * 60 + 30, 55);
        else if (u < 0.83)
            minute = m_rand.normal(20 * 60 + 45, 70);
        else
            minute = opensAt + m_rand.real() * (closesAt - opensAt);
        // A time outside opening hours is drawn afresh, peak included, so the list still reaches
        // exactly count.
        if (minute < opensAt || minute >= closesAt)
            continue;
        // A minute is 60e6 microseconds, and the fraction is kept: 810.5 becomes 13:30:30.
        times.push_back(midnight + microseconds(static_cast<qint64>(minute * 60e6)));
    }
    // runDay stops at the first bill past the end and writes due voids between bills; both rely on
    // this order.
    std::sort(times.begin(), times.end());
    return times;
}

// A base not yet used today starts from 0, so its first token is base + 1.
qint64 DemoGenerator::nextToken(qint64 base) {
    return base + ++m_lastToken[base];
}

qint64 DemoGenerator::nextPlace() {
    // The weights add up to 100 and so read as percentages; the cases below must keep their order.
    switch (m_rand.weighted({55, 15, 7, 13, 10})) {
    case 0:
        return m_rand.between(1, m_settings.value(QStringLiteral("tables")).toInt());
    case 1:
        return nextToken(*sourceBase(QStringLiteral("Takeaway")));
    case 2:
        return nextToken(*sourceBase(QStringLiteral("Delivery")));
    case 3:
        return nextToken(*sourceBase(QStringLiteral("Swiggy")));
    default:
        return nextToken(*sourceBase(QStringLiteral("Zomato")));
    }
}

Cart DemoGenerator::randomCart(qint64 place) {
    // Tables order more dishes than parcels do.
    const bool dineIn = sourceOf(place) == QLatin1String("Dine-in");
    const int lines = 1 + m_rand.weighted(dineIn ? std::vector<double>{10, 20, 25, 20, 15, 10}
                                                 : std::vector<double>{30, 35, 20, 10, 5});
    Cart cart;
    // Draws of a dish already in the cart are wasted, so the limit ends the loop when a short menu
    // cannot give enough different lines. The first draw always adds one, so the cart is never
    // empty.
    for (int attempt = 0; static_cast<int>(cart.size()) < lines && attempt < 50; ++attempt) {
        const MenuItem& item = m_menu[static_cast<std::size_t>(m_rand.weighted(m_itemWeights))];
        const bool half = item.halfPrice && m_rand.chance(0.3);
        qint64 mask = 0;
        const int addons = static_cast<int>(item.addons.size());
        if (addons > 0 && m_rand.chance(0.25)) {
            // The second add-on may be the same as the first; the mask then stays as it was.
            mask |= addonMask({m_rand.below(addons)});
            if (addons > 1 && m_rand.chance(0.3))
                mask |= addonMask({m_rand.below(addons)});
        }
        // The key combines item, add-ons and portion, so a half and a full plate of one dish are
        // separate lines.
        const qint64 key = cartKey(item.id, mask, half);
        if (cart.contains(key))
            continue;
        const bool bread = item.category == QLatin1String("Breads");
        cart.set(key, 1 + m_rand.weighted(bread ? std::vector<double>{35, 40, 25}
                                                : std::vector<double>{72, 21, 7}));
    }
    return cart;
}

// Every platform but Swiggy gets the second prefix, so a further platform needs its own case here.
QString DemoGenerator::platformRef(const QString& platform) {
    const QString prefix =
        platform == QLatin1String("Swiggy") ? QStringLiteral("SWG-") : QStringLiteral("ZOM-");
    return prefix + QString::fromStdString(m_rand.digits(10));
}

// The key must come from the loaded menu: an unknown id would give position 0, the first item. The
// reference is good until loadMenu runs again.
const MenuItem& DemoGenerator::itemOf(qint64 key) const {
    return m_menu[m_itemIndex.value(cartKeyItemId(key))];
}

void DemoGenerator::saveBill(TimePoint when, DayTotals& totals) {
    // The store's saveBill takes no time, so the clock must stand at the bill's moment before it
    // is called.
    m_clock.set(when);
    const qint64 place = nextPlace();
    const QString source = sourceOf(place);
    const std::optional<QString> platform = platformOf(place);
    const bool gst = chargesGst(place, m_settings);
    const Cart cart = randomCart(place);

    std::vector<BillLine> lines;
    for (const auto& [key, qty] : cart) {
        const MenuItem& item = itemOf(key);
        // A place that charges no GST gets a rate of 0 on its lines, and the same flag goes to
        // calcTotals, so lines and totals agree.
        lines.push_back({lineName(item, key), qty, unitPrice(item, key), gst ? item.gst : 0});
    }
    std::optional<Discount> discount;
    if (m_rand.chance(0.05)) {
        if (m_rand.chance(0.5))
            discount = Discount{true, 10};
        else
            discount = Discount{false, m_rand.chance(0.5) ? 50.0 : 100.0};
    }
    const Totals sum = calcTotals(cart, m_menu, false, gst, discount);

    // Own deliveries always leave a phone number; some guests at the counter give theirs.
    Customer customer;
    if (!platform && (source == QLatin1String("Delivery") || m_rand.chance(0.12))) {
        // A skewed pick, so that some regulars come back week after week.
        const double u = m_rand.real();
        // Squaring favours the front of the list: with 200 regulars, u = 0.5 gives 50, so half of
        // the picks fall on the first 50 people. As u stays below 1, the index stays inside the
        // list.
        const auto i = static_cast<std::size_t>(static_cast<double>(m_regulars.size()) * u * u);
        customer = Customer{m_regulars[i].name, m_regulars[i].phone, true};
    }

    QString mode;
    QString ref;
    double commission = 0;
    if (platform) {
        mode = QStringLiteral("Online (%1)").arg(*platform);
        ref = platformRef(*platform);
        commission = m_settings.value(QStringLiteral("commission_") + *platform).toDouble();
    } else {
        // Weights for the modes below, in the same order; the 0 keeps cards out of deliveries.
        const std::vector<double> mix = source == QLatin1String("Delivery")
                                            ? std::vector<double>{50, 50, 0}
                                            : std::vector<double>{40, 45, 15};
        static const QString modes[] = {QStringLiteral("Cash"), QStringLiteral("UPI"),
                                        QStringLiteral("Card")};
        mode = modes[m_rand.weighted(mix)];
    }
    const QString staff = staffWith(m_rand.chance(0.75) ? Role::Cashier : Role::Manager);

    m_db.saveBill(customer, lines, mode, ref, staff, commission, place, sum);
    ++totals.bills;
    totals.takings += sum.total;
    if (m_rand.chance(0.01)) {
        // The last insert of saveBill is its outbox row, so the bill's id is read back.
        const qint64 id = m_db.rows("SELECT MAX(id) AS id FROM bills")[0]["id"].toLongLong();
        // The void is queued, not written now, so that bills made in the minutes between can go in
        // before it.
        const PendingVoid v{when + minutes(m_rand.between(2, 25)), id, sum.total};
        // Keeps the queue sorted by time, since voidDueBills looks only at its front.
        m_voids.insert(std::upper_bound(
                           m_voids.begin(), m_voids.end(), v,
                           [](const PendingVoid& a, const PendingVoid& b) { return a.at < b.at; }),
                       v);
    }
}

// until decides which voids are due, latest is the last moment one may bear. With the end at
// 14:00, a void meant for 14:10 is written at 14:00.
void DemoGenerator::voidDueBills(TimePoint until, TimePoint latest, DayTotals& totals) {
    const auto& reasons = demoVoidReasons();
    while (!m_voids.empty() && m_voids.front().at <= until) {
        const PendingVoid v = m_voids.front();
        m_voids.erase(m_voids.begin());
        m_clock.set(std::min(v.at, latest));
        const QString by = staffWith(m_rand.chance(0.8) ? Role::Manager : Role::Admin);
        m_db.voidBill(v.id, QString::fromUtf8(m_rand.pick(reasons)), by);
        // The bill stays counted in bills; only its amount leaves the takings.
        ++totals.voids;
        totals.takings -= v.total;
    }
}

DayTotals DemoGenerator::runDay(const QDate& day, int perDay, TimePoint end, bool squeeze) {
    DayTotals totals;
    const TimePoint midnight = at(day, 0);
    // Bills, logins and closing all go through this, so a squeezed day keeps their order.
    const auto fit = [&](TimePoint usual) {
        return squeeze ? squeezedTime(midnight, usual, end) : usual;
    };
    // Tokens start again each day. The day is remembered so that openOrders can tell whether the
    // counters are still today's.
    m_tokenDay = day;
    m_lastToken.clear();

    // Mondays to Thursdays are quiet, weekends busy; the factors average to one.
    static const double weekday[] = {0.85, 0.85, 0.85, 0.9, 1.05, 1.25, 1.25};
    // dayOfWeek counts from 1 for Monday. The random part varies the day by up to a tenth: with
    // perDay 120, a Saturday at exactly 1.25 gets 150 bills.
    const double factor = weekday[day.dayOfWeek() - 1] * (0.9 + 0.2 * m_rand.real());
    const int count = std::max(1, static_cast<int>(std::lround(perDay * factor)));

    // The cashier opens the counter; the manager arrives shortly after.
    const int cashierIn = 10 * 60 + m_rand.between(30, 50);
    login(staffWith(Role::Cashier), Role::Cashier, fit(at(day, cashierIn)), end);
    login(staffWith(Role::Manager), Role::Manager, fit(at(day, cashierIn + m_rand.between(5, 30))),
          end);
    for (TimePoint usual : billTimes(day, count)) {
        const TimePoint when = fit(usual);
        // Without squeezing, today's list covers the whole day and is cut off here at the current
        // time.
        if (when >= end)
            break;
        // Voids due by now go in before the next bill, so the two are written in order of time.
        voidDueBills(when, end, totals);
        saveBill(when, totals);
    }
    // Voids left at closing time, or at the current time on the last day.
    voidDueBills(TimePoint::max(), end, totals);
    const TimePoint close = fit(at(day, closesAt + m_rand.between(10, 25)));
    // Without squeezing, a day still going on gets no sign-out.
    if (close < end) {
        m_clock.set(close);
        m_db.logAudit(staffWith(Role::Cashier), QStringLiteral("Lock"),
                      QStringLiteral("Signed out"));
    }
    return totals;
}

// Leaves five or six orders open as of now: three or four tables, one takeaway and one Swiggy
// order. Runs after the last runDay, so that its tokens follow those already billed.
int DemoGenerator::openOrders(TimePoint now) {
    // Counters of another day are dropped, and today's tokens then start from 1.
    if (m_tokenDay != toLocalDateTime(now).date())
        m_lastToken.clear();
    m_clock.set(now);

    // Places, with how long ago each was opened: a new order is minutes old, a bill request
    // has been at the table for most of an hour.
    struct Open {
        qint64 place;
        QString state;
        int minutesAgo;
        qint64 rounds;
    };
    std::vector<Open> open;
    QSet<qint64> tables;
    const int tableCount = 3 + m_rand.below(2);
    const int maxTable = m_settings.value(QStringLiteral("tables")).toInt();
    // Draws until the tables are all different, so the restaurant needs at least tableCount of
    // them.
    while (tables.size() < tableCount) {
        const qint64 table = m_rand.between(1, maxTable);
        if (tables.contains(table))
            continue;
        tables.insert(table);
        // The same index picks the state and its range of minutes, so the two arrays below must
        // match allOrderStates in length and order.
        const int s = m_rand.below(int(allOrderStates.size()));
        static const int agoFrom[] = {1, 5, 12, 20, 35};
        static const int agoTo[] = {8, 25, 30, 50, 58};
        open.push_back({table, orderStateText(allOrderStates[std::size_t(s)]),
                        m_rand.between(agoFrom[s], agoTo[s]), s == 0 ? 0 : m_rand.between(1, 2)});
    }
    open.push_back({nextToken(*sourceBase(QStringLiteral("Takeaway"))), QStringLiteral("cooking"),
                    m_rand.between(5, 15), 1});
    open.push_back({nextToken(*sourceBase(QStringLiteral("Swiggy"))), QStringLiteral("new"),
                    m_rand.between(1, 6), 0});

    OrderMeta meta;
    for (const Open& o : open) {
        m_db.saveCart(o.place, randomCart(o.place));
        OrderMetaEntry e;
        e.state = o.state;
        // At least one whole minute is taken off, so the start always lies before now.
        e.since = epochMs(now - minutes(o.minutesAgo) - seconds(m_rand.between(0, 59)));
        e.rounds = o.rounds;
        if (const std::optional<QString> platform = platformOf(o.place))
            e.ref = platformRef(*platform);
        meta.insert(o.place, e);
    }
    // The details of all open orders go into this one setting, so it is saved once, after the
    // loop.
    m_db.saveSetting(QStringLiteral("ometa"), orderMetaToJson(meta));

    // The daily token counters the order screen continues from.
    const QString today = toLocalDateTime(now).date().toString(QStringLiteral("yyyyMMdd"));
    for (const char* source : {"Takeaway", "Delivery", "Swiggy", "Zomato"}) {
        const qint64 base = *sourceBase(QString::fromLatin1(source));
        // A source without a token today gets no counter. After seven takeaways the value is
        // today's date, a colon and 7.
        if (m_lastToken.value(base) > 0)
            m_db.saveSetting(QStringLiteral("tok_%1").arg(base),
                             QStringLiteral("%1:%2").arg(today).arg(m_lastToken.value(base)));
    }
    return static_cast<int>(open.size());
}
