/*
 * Lays a report table out and paints it over as many pages as it takes. The constructor turns
 * header, rows and total into one list of lines, and measure then fixes the column widths once, so
 * the columns line up on every page. draw walks that list, asks rowHeight for each height, starts
 * a new page when a row does not fit and hands the painting to drawRow. The painter must be active
 * on the writer given to the constructor, because the pages are added there.
 */
#include "reports/pdftable.h"

#include <algorithm>
#include <numeric>
#include <QPainter>

namespace {
constexpr qreal paddingPt = 3;
constexpr qreal borderPt = 0.75;
const QColor borderColour(160, 160, 160);
const QColor tint(236, 236, 236);
// Breaking inside words as well keeps a long text without spaces within its column. rowHeight and
// drawRow must use the same flags, or the measured height would not fit the painted text.
constexpr int wrapFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
} // namespace

QFont PdfUnits::font(qreal points, bool bold) const {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The fonts are declared before m_lineHeight, so m_bold is ready when it is measured. Each line
// points at m_plain or m_bold of this very object, so a copied table would still point into the
// first one.
PdfTable::PdfTable(QPdfWriter& writer, const PdfUnits& units, const ReportTable& table)
    : m_writer(writer), m_u(units), m_plain(units.font(10, false)), m_bold(units.font(10, true)),
      m_padding(units.pt(paddingPt)), m_lineHeight(QFontMetricsF(m_bold, &writer).height()) {
    const auto columns = static_cast<std::size_t>(table.headers.size());
    auto line = [&](const CellRow& row, const QFont* font, bool tinted) {
        QStringList cells;
        // A row shorter than the header is filled up with blanks and a longer one is cut, so every
        // line has one cell per column and the loops below can index without checking.
        for (std::size_t c = 0; c < columns; ++c)
            cells << (c < row.size() ? cell(row[c]) : QString());
        return Line{cells, font, tinted};
    };
    m_lines.reserve(table.rows.size() + 2);
    m_lines.push_back(Line{table.headers, &m_bold, true});
    for (const CellRow& row : table.rows)
        m_lines.push_back(line(row, &m_plain, false));
    if (table.total)
        m_lines.push_back(line(*table.total, &m_bold, true));
    measure();
}

void PdfTable::measure() {
    const std::size_t columns = m_lines.front().cells.size();
    const QFontMetricsF plain(m_plain, &m_writer);
    const QFontMetricsF bold(m_bold, &m_writer);
    m_natural.assign(columns, 0);
    for (const Line& l : m_lines)
        for (std::size_t c = 0; c < columns; ++c)
            m_natural[c] =
                std::max(m_natural[c],
                         (l.font == &m_bold ? bold : plain).horizontalAdvance(l.cells[int(c)]));

    // Every column gets its text's width; what is left of the page is shared out equally.
    // When the page is too narrow, columns within an equal share keep their width and the
    // wider ones share the rest by their widths, wrapping their text.
    const qreal page = m_writer.width();
    const qreal pad = 2 * m_padding;
    std::vector<qreal> want(columns);
    for (std::size_t c = 0; c < columns; ++c)
        want[c] = m_natural[c] + pad;
    const qreal total = std::accumulate(want.begin(), want.end(), 0.0);
    m_widths = want;
    m_wraps.assign(columns, false);
    if (total <= page) {
        // With 480 to fill and columns wanting 100 and 200, each gains 90 and they become 190 and
        // 290.
        for (qreal& w : m_widths)
            w += (page - total) / static_cast<qreal>(columns);
        return;
    }
    // With a page of 300 and columns wanting 50, 200 and 250, the share is 100. The first keeps
    // 50, and the others split the remaining 250 as 111.1 and 138.9. wide cannot be 0 here: when
    // the total exceeds the page, at least one column wants more than the share.
    const qreal share = page / static_cast<qreal>(columns);
    qreal narrow = 0, wide = 0;
    for (qreal w : want)
        (w <= share ? narrow : wide) += w;
    for (std::size_t c = 0; c < columns; ++c) {
        if (want[c] > share) {
            m_widths[c] = want[c] * (page - narrow) / wide;
            m_wraps[c] = true;
        }
    }
}

qreal PdfTable::rowHeight(const Line& line) const {
    // One line of the bold font is the least height, for plain rows too.
    qreal text = m_lineHeight;
    const QFontMetricsF metrics(*line.font, &m_writer);
    for (std::size_t c = 0; c < m_wraps.size(); ++c) {
        if (!m_wraps[c] ||
            metrics.horizontalAdvance(line.cells[int(c)]) <= m_widths[c] - 2 * m_padding)
            continue;
        // The room is practically endless downwards, so the bounding box shows the full height of
        // the wrapped text.
        const QRectF room(0, 0, m_widths[c] - 2 * m_padding, 1e9);
        text = std::max(text, metrics.boundingRect(room, wrapFlags, line.cells[int(c)]).height());
    }
    return text + 2 * m_padding;
}

void PdfTable::drawRow(QPainter& p, const Line& line, qreal y, qreal height) const {
    const qreal width = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
    if (line.tinted)
        p.fillRect(QRectF(0, y, width, height), tint);
    p.setFont(*line.font);
    qreal x = 0;
    for (std::size_t c = 0; c < m_widths.size(); ++c) {
        const QRectF room(x + m_padding, y + m_padding, m_widths[c] - 2 * m_padding,
                          height - 2 * m_padding);
        const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop;
        p.drawText(room, align | (m_wraps[c] ? wrapFlags : 0), line.cells[int(c)]);
        x += m_widths[c];
    }
    // The row's outline and the lines between its cells.
    p.setPen(QPen(borderColour, m_u.pt(borderPt)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, y, width, height));
    x = 0;
    for (std::size_t c = 0; c + 1 < m_widths.size(); ++c) {
        x += m_widths[c];
        p.drawLine(QPointF(x, y), QPointF(x, y + height));
    }
    // The text is painted with the current pen, so the border colour must not carry over into the
    // next row.
    p.setPen(Qt::black);
}

void PdfTable::draw(QPainter& p, qreal y) {
    const qreal page = m_writer.height();
    const Line& header = m_lines.front();
    const qreal headerHeight = rowHeight(header);
    // The header row never stands alone at the foot of a page.
    for (const Line& line : m_lines) {
        const bool isHeader = &line == &header;
        const qreal h = isHeader ? headerHeight : rowHeight(line);
        // The header asks for room for the first row too: at 660 on a page of 700, a header of 20
        // and a row of 25 move to the next page together.
        const qreal needed = isHeader && m_lines.size() > 1 ? h + rowHeight(m_lines[1]) : h;
        // A table starting at the very top of a page does not break there, which would leave an
        // empty page.
        if (y + needed > page && y > 0) {
            m_writer.newPage();
            y = 0;
            if (!isHeader) {
                drawRow(p, header, y, headerHeight);
                y += headerHeight;
            }
        }
        drawRow(p, line, y, h);
        y += h;
    }
}
