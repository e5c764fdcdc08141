/*
 * Builds the table cards and order-kind tiles from the state and turns key presses into requests
 * to open a place or a kind. Digits collect in m_typed and each one restarts a single-shot timer;
 * the timer or Enter then runs openTyped, which checks the number and emits openPlace. A kind's
 * first letter emits openKind at once. The cards and tiles are rebuilt at each call, while the
 * typed text has its own signal, so typing does not announce them as changed.
 */
#include "ui/order/tablescontroller.h"

#include "models/money.h"
#include "models/orderstate.h"
#include "models/places.h"
#include "ui/order/ordertexts.h"

namespace {
// The two arrays are read by the same index, and kinds() loops over exactly four entries, so a new
// kind needs a change in all three places.
const char* const kindNames[] = {"Takeaway", "Delivery", "Swiggy", "Zomato"};
const char* const kindIcons[] = {"bag", "scooter", "bike", "menu"};
} // namespace

TablesController::TablesController(QObject* parent) : StateView(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TablesController::openTyped);
}

// The typed number and its timer live only while the screen does.
TablesController::~TablesController() {
    m_timer.stop();
}

QVariantList TablesController::tables() const {
    QVariantList list;
    if (!m_state)
        return list;
    for (int n = 1; n <= m_state->tableCount(); ++n) {
        const bool running = m_state->statusOf(n) == QLatin1String("running");
        QVariantMap t{{"n", n}, {"running", running}, {"title", QStringLiteral("T%1").arg(n)}};
        if (running) {
            const Totals totals = m_state->totalsOf(n);
            // An old order overrides the pill: its text becomes "Open 12h+" and its pillState
            // "billreq", whatever state the order is really in. A free table carries no pill keys
            // at all.
            const bool old = m_state->isOldOrder(n);
            const QString state = m_state->stateOf(n);
            t["line"] = itemsText(totals.itemCount) + QStringLiteral(" · ") +
                        inr(static_cast<double>(totals.total));
            t["pill"] = old ? QStringLiteral("Open 12h+") : stateLabel(state);
            t["pillState"] = old ? QStringLiteral("billreq") : state;
        } else {
            t["line"] = QStringLiteral("Free");
        }
        list << t;
    }
    return list;
}

QVariantList TablesController::kinds() const {
    QVariantList list;
    for (int i = 0; i < 4; ++i) {
        const QString kind = QLatin1String(kindNames[i]);
        const qint64 base = sourceBase(kind).value_or(0);
        int running = 0;
        // Without a state the tiles are still listed, each with a count of 0 and the bare kind as
        // its label.
        if (m_state)
            for (qint64 place : m_state->runningPlaces())
                running += place >= base && place <= base + Place::tokensPerBlock ? 1 : 0;
        list << QVariantMap{
            {"kind", kind},
            {"label", running ? QStringLiteral("%1 · %2").arg(kind).arg(running) : kind},
            {"running", running > 0},
            {"icon", QLatin1String(kindIcons[i])}};
    }
    return list;
}

// The order of the checks matters: digits come first, then the editing keys, which count only
// while a number is being typed, then the kind letters. Keys that match nothing return false, so
// the caller can use them elsewhere.
bool TablesController::keyPressed(int key, const QString& text, int modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') {
        m_typed += text;
        emit typedChanged();
        // Wait for a second digit only while one could still make a valid table.
        const int tables = m_state ? m_state->tableCount() : 9;
        // With 12 tables, a typed 1 could still become 10, 11 or 12, so it waits 1500 ms; a typed
        // 2 would need at least 20 and opens after 600 ms. Starting a running timer restarts it,
        // so the wait counts from the last digit.
        m_timer.start(tables < m_typed.toLongLong() * 10 ? 600 : 1500);
        return true;
    }
    if (!m_typed.isEmpty() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        openTyped();
        return true;
    }
    // The timer keeps running here and on Escape. If it fires on an emptied text, openTyped finds
    // no number and opens nothing.
    if (!m_typed.isEmpty() && key == Qt::Key_Backspace) {
        m_typed.chop(1);
        emit typedChanged();
        return true;
    }
    if (!m_typed.isEmpty() && key == Qt::Key_Escape) {
        m_typed.clear();
        emit typedChanged();
        return true;
    }
    // The four kinds start with different letters, so one letter is enough; of two kinds sharing a
    // letter, only the first would be reachable.
    const QString letter = text.toLower();
    for (const char* kind : kindNames) {
        if (letter.size() == 1 && letter[0] == QChar::fromLatin1(kind[0]).toLower()) {
            emit openKind(QLatin1String(kind));
            return true;
        }
    }
    return false;
}

// Copies and clears the text before emitting openPlace, so the receiver finds no typed number left
// over. A number outside the tables is cleared as well but opens nothing.
void TablesController::openTyped() {
    // Enter arrives while the timer is still pending; stopping it prevents a second call.
    m_timer.stop();
    const QString typed = m_typed;
    m_typed.clear();
    emit typedChanged();
    bool ok = false;
    const qint64 n = typed.toLongLong(&ok);
    if (ok && n >= 1 && n <= (m_state ? m_state->tableCount() : 9))
        emit openPlace(n);
}
