#pragma once

#include "models/business.h"
#include "reports/reporttable.h"

#include <QByteArray>

// An A4 document, landscape for tables of 7 columns or more, with 2 cm margins: the business
// heading (logo, name, GSTIN and FSSAI), the line "{title}  |  {period}", then the table over as
// many pages as it needs, its header row repeated on each. Throws ExportError.
// Needs a QGuiApplication for its fonts.
QByteArray buildPdf(const Business& business, const QString& title, const QString& periodText,
                    const ReportTable& table);
