/*
 * Chooses a period and a report kind, reads that period's bills and turns them into a summary, a
 * bill list and tables. Every period change goes through fetch, which reads the bills again only
 * when the period, its stamp or an earlier failure calls for it. The list, the summary, the tables
 * and the export all use the same m_bills, so they agree with each other. Tables are built per
 * kind on first use and kept until the next fetch that replaces the bills. Exporting takes two
 * steps: prepareExport holds the finished export, and saveExport or cancelExport uses it up.
 */
#include "ui/reports/reportscontroller.h"

#include "models/datetimetext.h"
#include "models/money.h"
#include "reports/reporttable.h"
#include "ui/common/storeguard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Starts with an empty list and not a null one, because summaries, tables and exports dereference
// m_bills unchecked.
ReportsController::ReportsController(QObject* parent)
    : StateView(parent), m_bills(std::make_shared<std::vector<Db::ReportBill>>()), m_model(this),
      m_picker(this) {}

QDate ReportsController::today() const {
    // The state's clock decides what today is; the system date serves only while there is no
    // state.
    return m_state ? toLocalDateTime(m_state->clock().now()).date() : QDate::currentDate();
}

Period ReportsController::period() const {
    if (m_custom)
        return *m_custom;
    const QDateTime now =
        m_state ? toLocalDateTime(m_state->clock().now()) : QDateTime::currentDateTime();
    return standardPeriods(now)[static_cast<size_t>(m_periodIndex)];
}

QStringList ReportsController::periodChips() const {
    QStringList chips;
    for (const Period& p : standardPeriods(today().startOfDay()))
        chips << p.name;
    chips << (m_custom ? m_custom->name : QStringLiteral("Custom range"));
    return chips;
}

int ReportsController::selectedChip() const {
    // The custom chip comes after the five standard periods, at places 0 to 4, so its place is 5.
    return m_custom ? 5 : m_periodIndex;
}

QString ReportsController::periodText() const {
    return ::periodText(period(), isCustom());
}

QStringList ReportsController::kindChips() const {
    QStringList labels;
    for (ReportKind k : reportKinds)
        labels << reportLabel(k);
    return labels;
}

int ReportsController::kindIndex() const {
    return static_cast<int>(std::find(reportKinds.begin(), reportKinds.end(), m_kind) -
                            reportKinds.begin());
}

QString ReportsController::salesText() const {
    return inr(m_summary.sales);
}

QString ReportsController::billsText() const {
    return QString::number(m_summary.bills);
}

QString ReportsController::gstText() const {
    return inr(m_summary.gst);
}

QString ReportsController::discountText() const {
    return inr(m_summary.discount);
}

QString ReportsController::voidedText() const {
    return QStringLiteral("%1 · %2").arg(m_summary.voided).arg(inr(m_summary.voidedAmount));
}

void ReportsController::choosePeriod(int index) {
    if (index < 0 || index >= 5)
        return;
    // Dropped before the fetch, because period prefers a custom range and would otherwise read
    // that one again.
    m_custom.reset();
    m_periodIndex = index;
    const bool fetched = fetch();
    // Sent even when nothing was fetched, since the selected chip has moved; dataChanged is kept
    // for replaced bills.
    emit changed();
    if (fetched)
        emit dataChanged();
}

void ReportsController::chooseKind(int index) {
    if (index < 0 || index >= static_cast<int>(reportKinds.size()))
        return;
    m_kind = reportKinds[static_cast<size_t>(index)];
    // Another kind needs no new read, only another table from the bills at hand.
    showTable();
    emit changed();
    emit dataChanged();
}

void ReportsController::openPicker() {
    const QDate last = today();
    const Period p = period();
    // A period's end is exclusive while the picker's is inclusive: a March period ends on 1 April,
    // and the picker gets 31 March. The earliest day is 1 January three years back, so 01 Jan 2022
    // during 2025.
    m_picker.reset(QDate(last.year() - 3, 1, 1), last, p.from.date(), p.to.date().addDays(-1));
}

void ReportsController::applyPicker() {
    // After a single tap the picker's end equals its start, so one day makes a full range.
    if (m_picker.start().isValid())
        chooseCustom(m_picker.start(), m_picker.end());
}

Refusal ReportsController::chooseCustom(const QDate& start, const QDate& end) {
    const QDate last = today();
    // The limits are the ones openPicker sets; change both together, or the picker offers days
    // that are refused here.
    if (!start.isValid() || !end.isValid() || end < start || start < QDate(last.year() - 3, 1, 1) ||
        end > last)
        return QStringLiteral("Choose days between 01 Jan %1 and today").arg(last.year() - 3);
    m_custom = customPeriod(start, end);
    const bool fetched = fetch();
    emit changed();
    if (fetched)
        emit dataChanged();
    return std::nullopt;
}

void ReportsController::refresh() {
    // While the stamp is the same this costs one stamp query and sends nothing.
    if (fetch())
        emit dataChanged();
}

// True means the shown bills, summary and table were replaced, or emptied after a failure; callers
// send dataChanged only then.
bool ReportsController::fetch() {
    if (!m_state)
        return false;
    const Period p = period();
    // A damaged page of the file fails the stamp or the read. The period then shows as empty
    // with the store's message, and later redraws try again.
    std::optional<Db::BillsStamp> now;
    std::shared_ptr<const std::vector<Db::ReportBill>> bills;
    const Refusal failure =
        guardStore(QStringLiteral("Could not read the bills of this period"), [&] {
            // Taken before the bills are read: a bill written in between leaves an older stamp
            // behind, so the next fetch reads again instead of missing it.
            now = m_state->db().billsStamp(p.from, p.to);
            // The count keeps a default stamp from matching before the first read, and an earlier
            // problem forces a new try. Leaving here keeps bills null, which marks no change
            // below.
            if (m_fetches > 0 && p == m_fetched && *now == m_stamp && !m_fetchProblem)
                return;
            bills = std::make_shared<std::vector<Db::ReportBill>>(
                m_state->db().reportBillsBetween(p.from, p.to));
        });
    if (!failure && !bills)
        return false; // neither the period nor its bills changed
    // A repeated failure for the same period is not announced again; another message or another
    // period is.
    if (failure && failure == m_fetchProblem && p == m_fetched)
        return false; // the same failure is on screen already
    m_fetched = p;
    m_stamp = now.value_or(Db::BillsStamp{});
    m_fetchProblem = failure;
    ++m_fetches;
    // After a failure the list is empty, so the earlier period's bills do not stay under the new
    // period's name.
    m_bills = bills ? bills : std::make_shared<std::vector<Db::ReportBill>>();
    m_summary = summarize(*m_bills);
    m_model.setBills(m_bills);
    // These tables were made from the replaced bills; left in place, showTable would find one and
    // show old numbers.
    m_tables.clear();
    showTable();
    return true;
}

void ReportsController::showTable() {
    // The bill list has its own model, so this kind needs no table; a failed read shows its
    // message in place of any table.
    if (m_kind == ReportKind::Bills || m_fetchProblem) {
        m_table = {};
        m_table.problem = m_fetchProblem.value_or(QString());
        return;
    }
    if (const auto built = m_tables.find(m_kind); built != m_tables.end()) {
        m_table = built->second;
        return;
    }
    ShownTable shown;
    // One unreadable bill costs this table and not the screen. The problem is kept like a built
    // table, so it is not tried again until fetch replaces the bills.
    try {
        const ReportTable table = tableFor(m_kind, *m_bills);
        shown.headers = table.headers;
        shown.rows.reserve(static_cast<qsizetype>(table.rows.size()));
        for (const CellRow& row : table.rows) {
            QStringList cells;
            for (const Cell& c : row)
                cells << cell(c);
            shown.rows << cells;
        }
        if (table.total)
            for (const Cell& c : *table.total)
                shown.total << cell(c);
    } catch (const std::exception& e) {
        shown.problem =
            QStringLiteral("A bill of this period cannot be read: ") + QString::fromUtf8(e.what());
    }
    m_table = m_tables[m_kind] = std::move(shown);
}

QVariantMap ReportsController::prepareExport(bool pdf) {
    // Dropped first, so a failed preparation leaves no earlier export for saveExport to write.
    m_prepared.reset();
    if (!m_state)
        return {};
    const Period p = period();
    auto built = ::prepareExport(Business::fromSettings(m_state->settings()), m_kind, p,
                                 ::periodText(p, isCustom()), *m_bills,
                                 pdf ? ExportFormat::Pdf : ExportFormat::Excel);
    if (const QString* error = std::get_if<QString>(&built))
        return {{"error", *error}};
    m_prepared = std::get<PreparedExport>(std::move(built));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder can be unnamed or absent, so the dialog then opens in the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return {{"title", m_prepared->dialogTitle},
            {"fileName", m_prepared->fileName},
            {"folder", QUrl::fromLocalFile(folder)},
            {"file", QUrl::fromLocalFile(QDir(folder).filePath(m_prepared->fileName))}};
}

QString ReportsController::saveExport(const QUrl& file, const QUrl& folder) {
    if (!m_state || !m_prepared)
        return {};
    // Taken out before writing, so a prepared export is saved at most once; a second call finds
    // none and returns empty.
    const PreparedExport prepared = std::move(*m_prepared);
    m_prepared.reset();
    const QUrl chosen = file.isEmpty() ? folder : file;
    QString path = chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString();
    // When only a folder was chosen, the prepared file name is added to it.
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(prepared.fileName);
    return ::saveExport(*m_state, prepared, path);
}

QString ReportsController::cancelExport() {
    m_prepared.reset();
    return exportCancelled();
}
