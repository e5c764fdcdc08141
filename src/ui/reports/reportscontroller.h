#pragma once

#include "reports/period.h"
#include "reports/reportexport.h"
#include "reports/reportkind.h"
#include "reports/summary.h"
#include "ui/common/stateview.h"
#include "ui/reports/rangepicker.h"
#include "ui/reports/reportbillsmodel.h"

#include <map>
#include <optional>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

// The reports screen: a period, a report kind, the summary figures, the report table or the
// bill list, and the export of the table. The period's bills are fetched only when the period
// or the stored bills change, and each kind's table is built once from them. The figures and
// tables announce themselves with dataChanged alone, so that a change of the state that leaves
// the bills as they were (an order typed on the screen above) redraws none of them.
class ReportsController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // The five standard period names and "Custom range" (or the custom period's name).
    Q_PROPERTY(QStringList periodChips READ periodChips NOTIFY changed)
    Q_PROPERTY(int selectedChip READ selectedChip NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(QStringList kindChips READ kindChips CONSTANT)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)

    Q_PROPERTY(QString salesText READ salesText NOTIFY dataChanged)
    Q_PROPERTY(QString billsText READ billsText NOTIFY dataChanged)
    Q_PROPERTY(QString gstText READ gstText NOTIFY dataChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY dataChanged)
    // "{count} · {amount}"
    Q_PROPERTY(QString voidedText READ voidedText NOTIFY dataChanged)
    Q_PROPERTY(bool anyVoided READ anyVoided NOTIFY dataChanged)

    // The bill list is shown for "All bills", the table for every other kind.
    Q_PROPERTY(bool showBillList READ showBillList NOTIFY changed)
    Q_PROPERTY(ReportBillsModel* bills READ bills CONSTANT)
    Q_PROPERTY(QStringList tableHeaders READ tableHeaders NOTIFY dataChanged)
    // Each row a list of cell texts.
    Q_PROPERTY(QVariantList tableRows READ tableRows NOTIFY dataChanged)
    // Empty when the table has no total row.
    Q_PROPERTY(QStringList tableTotal READ tableTotal NOTIFY dataChanged)
    // Why the period's bills could not be read, or the table not be built from them; or empty.
    Q_PROPERTY(QString tableProblem READ tableProblem NOTIFY dataChanged)
    // The period holds bills, voided ones included: the exports have something to write.
    Q_PROPERTY(bool hasBills READ hasBills NOTIFY dataChanged)
    Q_PROPERTY(RangePicker* picker READ picker CONSTANT)

public:
    explicit ReportsController(QObject* parent = nullptr);

    // The chosen custom period, or the standard one computed from the current time.
    Period period() const;
    bool isCustom() const { return m_custom.has_value(); }
    ReportKind kind() const { return m_kind; }
    const Summary& summary() const { return m_summary; }
    // How many times the period's bills were read from the store.
    int fetches() const { return m_fetches; }

    QStringList periodChips() const;
    int selectedChip() const;
    QString periodText() const;
    QStringList kindChips() const;
    int kindIndex() const;
    QString salesText() const;
    QString billsText() const;
    QString gstText() const;
    QString discountText() const;
    QString voidedText() const;
    bool anyVoided() const { return m_summary.voided > 0; }
    bool showBillList() const { return m_kind == ReportKind::Bills; }
    ReportBillsModel* bills() { return &m_model; }
    QStringList tableHeaders() const { return m_table.headers; }
    QVariantList tableRows() const { return m_table.rows; }
    QStringList tableTotal() const { return m_table.total; }
    QString tableProblem() const { return m_table.problem; }
    bool hasBills() const { return m_bills && !m_bills->empty(); }
    RangePicker* picker() { return &m_picker; }

    // One of the five standard periods; drops a custom range.
    Q_INVOKABLE void choosePeriod(int index);
    Q_INVOKABLE void chooseKind(int index);
    // Readies the picker: 1 January three years back to today, the current period selected.
    Q_INVOKABLE void openPicker();
    // The picker's range becomes the custom period.
    Q_INVOKABLE void applyPicker();
    // A custom period of whole days; refused outside what the picker offers.
    Refusal chooseCustom(const QDate& start, const QDate& end);

    // Builds the current table as a file: {title, fileName, folder and file (proposed, as URLs)},
    // or {error} with the message to show.
    Q_INVOKABLE QVariantMap prepareExport(bool pdf);
    // Writes the prepared file where the save dialog chose: "Saved: ..." or "Could not
    // export: ...". A dialog that answers only a folder gets the proposed name in it.
    Q_INVOKABLE QString saveExport(const QUrl& file, const QUrl& folder = QUrl());
    Q_INVOKABLE QString cancelExport();

signals:
    void dataChanged();

protected:
    void refresh() override;

private:
    // Reads the period's bills when the period or the stored bills changed; true when it did.
    bool fetch();
    void showTable();
    QDate today() const;

    int m_periodIndex = 0;
    std::optional<Period> m_custom;
    ReportKind m_kind = ReportKind::Daily;

    std::shared_ptr<const std::vector<Db::ReportBill>> m_bills;
    Period m_fetched;
    Db::BillsStamp m_stamp;                // tells the screen that the stored bills changed
    std::optional<QString> m_fetchProblem; // the store's message when the last read failed
    int m_fetches = 0;
    Summary m_summary;
    // A report table as the screen shows it: every cell a text.
    struct ShownTable {
        QStringList headers;
        QVariantList rows;
        QStringList total;
        QString problem;
    };
    std::map<ReportKind, ShownTable> m_tables; // built for the fetched bills, kind by kind
    ShownTable m_table;
    std::optional<PreparedExport> m_prepared;

    ReportBillsModel m_model;
    RangePicker m_picker;
};
