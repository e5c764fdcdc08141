#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The date range picker of the reports: one month at a time, a first tap for the start and a
// second for the end, only days between first and last selectable.
class RangePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports screen")
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    // "Mon" ... "Sun", the week as the month grid lays it out.
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // 42 cells, six weeks from the Monday on or before the 1st:
    // {day, inMonth, selectable, edge (the start or end), within (between them)}.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    // "01 Mar to 05 Mar 2025", the period the range would become.
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)

public:
    explicit RangePicker(QObject* parent = nullptr) : QObject(parent) {}

    // Starts afresh with start to end selected (moved inside first to last) and the end's month
    // shown.
    void reset(const QDate& first, const QDate& last, const QDate& start, const QDate& end);

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    QDate start() const { return m_start; }
    // The end; the start while only one day is chosen.
    QDate end() const { return m_end.isValid() ? m_end : m_start; }

    QString monthTitle() const;
    bool canGoBack() const;
    bool canGoForward() const;
    QStringList weekdays() const;
    QVariantList days() const;
    QString rangeText() const;

    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // A tap on a cell of days: the first tap (or one after a whole range) starts a new range, a
    // tap before the start moves the start, any other ends the range. Days that cannot be
    // chosen do nothing.
    Q_INVOKABLE void tap(int cell);
    // The day of a cell.
    QDate dayAt(int cell) const;

signals:
    void changed();

private:
    QDate m_first;
    QDate m_last;
    QDate m_start;
    QDate m_end;   // invalid while only the start is chosen
    QDate m_month; // the 1st of the month shown
};
