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
// headers, the rows and the total row. Whole numbers and amounts are number cells. Throws
// ExportError.
QByteArray buildXlsx(const QString& title, const QString& periodText, const ReportTable& table);
