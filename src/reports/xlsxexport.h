#pragma once

#include "reports/reporttable.h"

#include <QByteArray>
#include <stdexcept>

// A report file that could not be built.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A workbook of one sheet named after the title: the title, the period text, an empty row, the
// headers, the rows and the total row. Counts, amounts and whole rupees are number cells; amounts
// and whole rupees show in Indian digit grouping (14,15,879.00). Throws ExportError.
QByteArray buildXlsx(const QString& title, const QString& periodText, const ReportTable& table);
