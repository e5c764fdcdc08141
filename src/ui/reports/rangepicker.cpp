/*
 * Keeps the chosen range and the month on view, and lays that month out as a grid of 42 cells.
 * Drawing and tapping both go through dayAt, so a tap lands on the day its cell shows. An invalid
 * end marks a range with only its start chosen. Until reset has set the limits and the month, the
 * grid is empty.
 */
#include "ui/reports/rangepicker.h"

#include "reports/period.h"

#include <QLocale>

namespace {
// Fixed, so month names do not follow the device's language.
QLocale english() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

QDate within(const QDate& day, const QDate& first, const QDate& last) {
    // std::clamp needs first to be no later than last, so reset must be given them in that order.
    return std::clamp(day, first, last);
}
} // namespace

void RangePicker::reset(const QDate& first, const QDate& last, const QDate& start,
                        const QDate& end) {
    m_first = first;
    m_last = last;
    m_start = within(start, first, last);
    // An end before the start is raised to it first, which leaves a single day rather than a
    // reversed range.
    m_end = within(std::max(end, start), first, last);
    m_month = firstOfMonth(m_end);
    emit changed();
}

QString RangePicker::monthTitle() const {
    return english().toString(m_month, QStringLiteral("MMMM yyyy"));
}

bool RangePicker::canGoBack() const {
    return m_month > firstOfMonth(m_first);
}

bool RangePicker::canGoForward() const {
    return m_month < firstOfMonth(m_last);
}

QStringList RangePicker::weekdays() const {
    return {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
}

QDate RangePicker::dayAt(int cell) const {
    if (!m_month.isValid())
        return {};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. 1 March 2025 is a Saturday, 6, so cell 0
    // is five days earlier, 24 February, and cell 5 is the 1st.
    return m_month.addDays(1 - m_month.dayOfWeek() + cell);
}

QVariantList RangePicker::days() const {
    QVariantList cells;
    if (!m_month.isValid())
        return cells;
    // A month of 31 days that starts on a Sunday reaches cell 36, so five weeks would not hold it.
    for (int i = 0; i < 42; ++i) {
        const QDate day = dayAt(i);
        const bool inMonth = day.month() == m_month.month();
        cells << QVariantMap{
            {"day", inMonth ? QString::number(day.day()) : QString()},
            {"inMonth", inMonth},
            {"selectable", inMonth && day >= m_first && day <= m_last},
            {"edge", inMonth && (day == m_start || (m_end.isValid() && day == m_end))},
            {"within", inMonth && m_end.isValid() && day > m_start && day < m_end}};
    }
    return cells;
}

QString RangePicker::rangeText() const {
    return m_start.isValid() ? customPeriod(start(), end()).name : QString();
}

void RangePicker::previousMonth() {
    if (!canGoBack())
        return;
    m_month = m_month.addMonths(-1);
    emit changed();
}

void RangePicker::nextMonth() {
    if (!canGoForward())
        return;
    m_month = m_month.addMonths(1);
    emit changed();
}

void RangePicker::tap(int cell) {
    if (cell < 0 || cell >= 42)
        return;
    const QDate day = dayAt(cell);
    if (day.month() != m_month.month() || day < m_first || day > m_last)
        return;
    // After 5 March, a tap on 9 March ends the range, and a further tap on 7 March starts a new
    // one. Tapping the start again ends it as a one-day range.
    if (!m_start.isValid() || m_end.isValid() || day < m_start) {
        m_start = day;
        m_end = {};
    } else {
        m_end = day;
    }
    emit changed();
}
