#pragma once

#include "reports/reporttable.h"

#include <QFont>
#include <QPdfWriter>

class QPainter;

// Points in the writer's device units, and fonts in points for it.
class PdfUnits {
public:
    explicit PdfUnits(const QPdfWriter& writer) : m_scale(writer.resolution() / 72.0) {}
    qreal pt(qreal points) const { return points * m_scale; }
    QFont font(qreal points, bool bold) const;

private:
    qreal m_scale;
};

// A report table painted page after page: the header row in bold 10 points, the rows, the
// total row in bold; the first column left-aligned, the others right-aligned; the header row
// repeated at the top of every further page. Cells too wide for their column wrap.
// Painted directly rather than through a text document, whose table layout grows much faster
// than the row count and would take minutes over a month of bills.
class PdfTable {
public:
    PdfTable(QPdfWriter& writer, const PdfUnits& units, const ReportTable& table);

    // Paints from y on the current page, adding pages as needed.
    void draw(QPainter& p, qreal y);

private:
    struct Line {
        QStringList cells;
        const QFont* font;
        bool tinted;
    };
    void measure();
    qreal rowHeight(const Line& line) const;
    void drawRow(QPainter& p, const Line& line, qreal y, qreal height) const;

    QPdfWriter& m_writer;
    const PdfUnits& m_u;
    QFont m_plain;
    QFont m_bold;
    qreal m_padding;
    qreal m_lineHeight;
    std::vector<Line> m_lines;    // header, rows, total
    std::vector<qreal> m_natural; // widest text per column
    std::vector<qreal> m_widths;  // column widths with padding
    std::vector<bool> m_wraps;    // columns narrower than their widest text
};
