/*
 * Exports a report in two steps. prepareExport builds the complete document in memory together
 * with its suggested name and dialog title, and saveExport later writes those bytes to the chosen
 * path and audits the export. No file is touched before the second step, so cancelling in between
 * leaves nothing to undo. Failures that are caught come back as text to show.
 */
#include "reports/reportexport.h"

#include "reports/pdfexport.h"
#include "reports/xlsxexport.h"
#include "state/appstate.h"

#include <QDir>
#include <QSaveFile>

namespace {
QString failed(const QString& error) {
    return QStringLiteral("Could not export: ") + error;
}
} // namespace

QString exportFormatName(ExportFormat format) {
    return format == ExportFormat::Pdf ? QStringLiteral("PDF") : QStringLiteral("Excel");
}

// A label such as "Item-wise sales" for a period from 5 March 2025 would give
// item_wise_sales_20250305.pdf. Only the first day of the period goes into the name.
QString exportFileName(ReportKind kind, const Period& period, ExportFormat format) {
    QString stem = reportLabel(kind).toLower();
    stem.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return stem + QLatin1Char('_') + period.from.date().toString(QStringLiteral("yyyyMMdd")) +
           (format == ExportFormat::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx"));
}

std::variant<PreparedExport, QString> prepareExport(const Business& business, ReportKind kind,
                                                    const Period& period, const QString& periodText,
                                                    const std::vector<ReportBill>& bills,
                                                    ExportFormat format) {
    try {
        // Building the table and the document both stay inside the try, so an exception from a bad
        // bill or from the PDF becomes the refusal text.
        const ReportTable table = tableFor(kind, bills);
        const QString label = reportLabel(kind);
        PreparedExport p{format,
                         label,
                         periodText,
                         exportFileName(kind, period, format),
                         QStringLiteral("Save %1 report").arg(exportFormatName(format)),
                         {}};
        // Only the PDF carries the business heading; the Excel builder is not given the business.
        p.bytes = format == ExportFormat::Pdf ? buildPdf(business, label, periodText, table)
                                              : buildXlsx(label, periodText, table);
        return p;
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
}

std::variant<PreparedExport, QString> prepareExport(const Business& business, ReportKind kind,
                                                    const Period& period, const QString& periodText,
                                                    const std::vector<Row>& rows,
                                                    ExportFormat format) {
    try {
        // This overload needs its own try because the rows are converted before the other one is
        // entered. Failures inside the other come back as text already, so the prefix is not added
        // twice.
        return prepareExport(business, kind, period, periodText, reportBillsOf(rows), format);
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
}

QString saveExport(AppState& state, const PreparedExport& prepared, const QString& path) {
    // A half-written file must not stand in for the report: it replaces the target only once
    // every byte is on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(prepared.bytes) != prepared.bytes.size()) {
        // The error text is taken before cancelWriting, so that it describes the failed write.
        const QString error = file.errorString();
        file.cancelWriting();
        return failed(error);
    }
    // commit puts the finished file in the target's place; until then an existing file there stays
    // as it was.
    if (!file.commit())
        return failed(file.errorString());
    // Audited only after the commit, so a failed export leaves no entry.
    state.audit(QStringLiteral("Report exported"),
                QStringLiteral("%1, %2, %3")
                    .arg(prepared.label, prepared.periodText, exportFormatName(prepared.format)));
    return QStringLiteral("Saved: ") + QDir::toNativeSeparators(path);
}

QString exportCancelled() {
    return QStringLiteral("Export cancelled");
}
