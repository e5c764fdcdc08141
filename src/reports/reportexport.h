#pragma once

#include "models/business.h"
#include "reports/period.h"
#include "reports/reportbill.h"
#include "reports/reportkind.h"

#include <QByteArray>
#include <variant>
#include <vector>

class AppState;

enum class ExportFormat { Pdf, Excel };

// "PDF" or "Excel".
QString exportFormatName(ExportFormat format);
// The kind's label in lower case with spaces and "-" as "_", "_", the period's first day as
// yyyyMMdd, and ".pdf" or ".xlsx": daily_sales_20250305.xlsx.
QString exportFileName(ReportKind kind, const Period& period, ExportFormat format);

// A built report file waiting for the user to choose where it goes.
struct PreparedExport {
    ExportFormat format = ExportFormat::Pdf;
    QString label; // the report kind's label, also the file's title
    QString periodText;
    QString fileName;    // proposed to the save dialog
    QString dialogTitle; // "Save PDF report", "Save Excel report"
    QByteArray bytes;
};

// Builds the file of the current report table. A failure answers the message
// "Could not export: {error}".
std::variant<PreparedExport, QString> prepareExport(const Business& business, ReportKind kind,
                                                    const Period& period, const QString& periodText,
                                                    const std::vector<Row>& rows,
                                                    ExportFormat format);
std::variant<PreparedExport, QString> prepareExport(const Business& business, ReportKind kind,
                                                    const Period& period, const QString& periodText,
                                                    const std::vector<ReportBill>& bills,
                                                    ExportFormat format);

// Writes the file to the chosen path (all or nothing), then the audit entry "Report exported".
// Answers "Saved: {path}" with the platform's separators, or "Could not export: {error}" with
// no audit entry written.
QString saveExport(AppState& state, const PreparedExport& prepared, const QString& path);

// The message when the save dialog was dismissed: "Export cancelled".
QString exportCancelled();
