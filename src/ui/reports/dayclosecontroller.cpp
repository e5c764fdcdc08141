/*
 * Keeps the day's figures, the typed drawer fields and one error line, and works out every shown
 * text from them on demand. A change of the application state re-reads the figures alone; the
 * previous closes are read at construction, on reload and after a save. Exceptions from the store
 * are caught in the two read methods and in save, and become the error line. Saving goes ahead
 * only with figures that were really read, then clears the fields and reloads.
 */
#include "ui/reports/dayclosecontroller.h"

#include "models/money.h"
#include "state/appstate.h"

DayCloseController::DayCloseController(AppState& state, QObject* parent)
    : QObject(parent), m_state(state) {
    // The state notifies after payments and voids: the figures follow them.
    connect(&m_state, &AppState::changed, this, [this] {
        // Read before the signal goes out, so bindings that wake on changed already see the new
        // figures.
        readFigures();
        emit changed();
    });
    reload();
}

void DayCloseController::setOpeningText(const QString& text) {
    // An unchanged text sends no signal, which keeps a field bound both ways from echoing; the two
    // setters below do the same.
    if (text == m_opening)
        return;
    m_opening = text;
    emit changed();
}

void DayCloseController::setCountedText(const QString& text) {
    if (text == m_counted)
        return;
    m_counted = text;
    emit changed();
}

void DayCloseController::setNoteText(const QString& text) {
    if (text == m_note)
        return;
    m_note = text;
    emit changed();
}

double DayCloseController::today(const char* key) const {
    // A key the day has no amount for reads as zero, so a day without card payments shows a zero
    // amount.
    return m_day.sales.value(QLatin1String(key));
}

DrawerFigures DayCloseController::figures() const {
    // Worked out afresh on each call, so the result follows the typing. Only the cash sales go in,
    // as UPI and card money never reaches the drawer.
    return drawerFigures(m_opening, m_counted, today("Cash"));
}

QString DayCloseController::salesText() const {
    return inr(today("total"));
}
QString DayCloseController::cashText() const {
    return inr(today("Cash"));
}
QString DayCloseController::upiText() const {
    return inr(today("UPI"));
}
QString DayCloseController::cardText() const {
    return inr(today("Card"));
}
bool DayCloseController::hasOnline() const {
    return today("Online") > 0;
}
QString DayCloseController::onlineText() const {
    return inr(today("Online"));
}
QString DayCloseController::billsText() const {
    // The count is kept among the amounts as a double and is made whole before it becomes text.
    return QString::number(static_cast<qint64>(today("count")));
}
QString DayCloseController::voidedText() const {
    return QStringLiteral("%1 · %2").arg(m_day.voids.count).arg(inr(m_day.voids.total));
}
QString DayCloseController::expectedText() const {
    return inr(figures().expected);
}
bool DayCloseController::hasResult() const {
    // While diff is empty there is no result: the label and amount getters give empty texts and
    // resultMatches gives false.
    return figures().diff.has_value();
}
QString DayCloseController::resultLabel() const {
    const DrawerFigures f = figures();
    return f.diff ? drawerResult(*f.diff).label : QString();
}
QString DayCloseController::resultAmount() const {
    const DrawerFigures f = figures();
    return f.diff ? drawerResult(*f.diff).amount : QString();
}
bool DayCloseController::resultMatches() const {
    const DrawerFigures f = figures();
    return f.diff && drawerResult(*f.diff).matches;
}

bool DayCloseController::readFigures() {
    try {
        m_day = DayFigures::read(m_state.db());
        m_dayRead = true;
        return true;
    } catch (const std::exception& e) {
        // Emptied so that no earlier figures stay on screen beside the error; m_dayRead tells save
        // that these zeros are not a real day.
        m_day = DayFigures();
        m_dayRead = false;
        m_error =
            QStringLiteral("Could not read the day's figures: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
}

bool DayCloseController::readCloses() {
    try {
        // Filled aside and assigned at the end, so a failure halfway leaves the list shown before
        // untouched.
        QVariantList closes;
        for (const Row& close : m_state.db().dayCloses()) {
            const QString note = close.value(QStringLiteral("note")).toString();
            closes.append(QVariantMap{
                {QStringLiteral("closedAt"), closedAtText(close)},
                {QStringLiteral("user"), close.value(QStringLiteral("user_name")).toString()},
                {QStringLiteral("summary"), closeSummary(close)},
                {QStringLiteral("note"), note},
                {QStringLiteral("noteText"),
                 note.isEmpty() ? QString() : QStringLiteral("Note: ") + note}});
        }
        m_closes = closes;
        return true;
    } catch (const std::exception& e) {
        m_error = QStringLiteral("Could not read the previous closes: %1")
                      .arg(QString::fromUtf8(e.what()));
        return false;
    }
}

void DayCloseController::reload() {
    // Both reads run whatever the other gives; if both fail, the message about the closes is the
    // one left showing.
    readFigures();
    readCloses();
    emit changed();
}

bool DayCloseController::save() {
    // A close of figures the store could not give would record a day without its sales.
    if (!m_dayRead && !readFigures()) {
        emit changed();
        return false;
    }
    std::optional<QString> refusal;
    try {
        // A refusal comes back as a value and a store failure as an exception; both end in the
        // error line with the typed fields kept.
        refusal = saveDayClose(m_state, {m_opening, m_counted, m_note}, m_day);
    } catch (const std::exception& e) {
        // Nothing was saved or audited; the fields stay for another try.
        m_error =
            QStringLiteral("Could not save the day close: %1").arg(QString::fromUtf8(e.what()));
        emit changed();
        return false;
    }
    if (refusal) {
        m_error = *refusal;
        emit changed();
        return false;
    }
    // The opening amount stays as typed; only the count and the note start empty again.
    m_counted.clear();
    m_note.clear();
    // Cleared before the reload and not after, or a message from the re-read would be wiped.
    m_error.clear();
    // The close is saved; a failure to read it back shows as the error line.
    reload();
    emit message(QStringLiteral("Day close saved"));
    return true;
}
