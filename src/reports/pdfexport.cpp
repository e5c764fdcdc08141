/*
 * Builds a report as a PDF in memory and answers its bytes. buildPdf sets up the page, then works
 * downwards with y: the heading, the title line, and last the table, which adds further pages
 * itself. Sizes are given in points and turned into device units by PdfUnits, so the layout does
 * not depend on the writer's resolution. A logo that cannot be read is left out, while a failure
 * of the document itself throws ExportError.
 */
#include "reports/pdfexport.h"

#include "reports/pdftable.h"
#include "reports/xlsxexport.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {
// Lengths in points. The margin goes to the page layout as it stands; the logo's height and gap
// pass through PdfUnits first.
constexpr qreal marginPt = 56.69; // 2 cm
constexpr qreal logoHeightPt = 40;
constexpr qreal logoGapPt = 10;

// The logo as an image, or a null image when the text is not base64 of a picture.
QImage logoImage(const QString& base64) {
    if (base64.isEmpty())
        return {};
    // Aborting on errors matters: the default skips characters outside the alphabet and would
    // decode other text into meaningless bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QImage::fromData(*decoded);
}

// The heading row: the logo, then the name over the GSTIN and FSSAI line, both vertically
// centred on the row. Answers the height it took.
qreal drawHeading(QPainter& p, const PdfUnits& u, const Business& business) {
    const QImage logo = logoImage(business.logo);
    const QFont nameFont = u.font(18, true);
    const QFont idsFont = u.font(9, false);
    QStringList ids;
    if (!business.gstin.isEmpty())
        ids << QStringLiteral("GSTIN ") + business.gstin;
    if (!business.fssai.isEmpty())
        ids << QStringLiteral("FSSAI ") + business.fssai;

    // Measured against the painter's device, so that heights come in the writer's units rather
    // than the screen's.
    const QFontMetricsF nameMetrics(nameFont, p.device());
    const QFontMetricsF idsMetrics(idsFont, p.device());
    const qreal textHeight = nameMetrics.height() + (ids.isEmpty() ? 0 : idsMetrics.height());
    qreal logoHeight = 0, logoWidth = 0;
    if (!logo.isNull()) {
        logoHeight = u.pt(logoHeightPt);
        // A logo of 400 by 100 pixels becomes 160 points wide at 40 high. The null check above
        // also keeps the divisor from being 0.
        logoWidth = logoHeight * logo.width() / logo.height();
        // A banner-shaped logo is narrowed to half the page, keeping its proportions.
        const qreal widest = p.device()->width() / 2.0;
        if (logoWidth > widest) {
            // The height is scaled first, while logoWidth still holds the old width. A logo 400
            // points wide on a page with 482 between its margins shrinks to 241 wide and about 24
            // high.
            logoHeight *= widest / logoWidth;
            logoWidth = widest;
        }
    }
    // The taller of logo and text sets the row; the shorter one is centred in it.
    const qreal row = std::max(textHeight, logoHeight);
    qreal x = 0;
    if (!logo.isNull()) {
        p.drawImage(QRectF(0, (row - logoHeight) / 2, logoWidth, logoHeight), logo);
        x = logoWidth + u.pt(logoGapPt);
    }
    qreal y = (row - textHeight) / 2;
    p.setFont(nameFont);
    // drawText at a point takes the baseline, so the ascent is added to the top of the line.
    p.drawText(QPointF(x, y + nameMetrics.ascent()), business.name);
    if (!ids.isEmpty()) {
        y += nameMetrics.height();
        p.setFont(idsFont);
        p.drawText(QPointF(x, y + idsMetrics.ascent()), ids.join(QStringLiteral("   ")));
    }
    return row;
}
} // namespace

QByteArray buildPdf(const Business& business, const QString& title, const QString& periodText,
                    const ReportTable& table) {
    QByteArray bytes;
    QBuffer out(&bytes);
    if (!out.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("Cannot open the document buffer"));
    {
        // The inner block destroys the painter and then the writer before the buffer is closed, as
        // both still use it. Declaring the painter after the writer keeps that order when
        // something throws.
        QPdfWriter writer(&out);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("kelvora"));
        const auto orientation =
            table.headers.size() >= 7 ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                              QMarginsF(marginPt, marginPt, marginPt, marginPt),
                                              QPageLayout::Point)))
            throw ExportError(QStringLiteral("Cannot set up the A4 page"));

        // The painter's origin is the top left corner inside the margins.
        QPainter p;
        if (!p.begin(&writer))
            throw ExportError(QStringLiteral("Cannot start the document"));
        const PdfUnits u(writer);
        qreal y = drawHeading(p, u, business);
        y += u.pt(4);
        const QFont titleFont = u.font(11, false);
        const QFontMetricsF titleMetrics(titleFont, &writer);
        p.setFont(titleFont);
        p.drawText(QPointF(0, y + titleMetrics.ascent()),
                   title + QStringLiteral("  |  ") + periodText);
        y += titleMetrics.height() + u.pt(12);
        PdfTable(writer, u, table).draw(p, y);
        // Ending the painter finishes the document. It is done here rather than left to the
        // destructor, which could not report a failure.
        if (!p.end())
            throw ExportError(QStringLiteral("Cannot finish the document"));
    }
    out.close();
    if (bytes.isEmpty())
        throw ExportError(QStringLiteral("The document came out empty"));
    return bytes;
}
