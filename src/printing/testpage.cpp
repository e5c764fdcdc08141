/*
 * Builds the test page through EscPos at the given width and returns its bytes; the feed moves the
 * last line clear before the cut.
 */
#include "printing/escpos.h"
#include "printing/slips.h"

QByteArray buildTestPage(const QString& label, int width) {
    EscPos p(width);
    p.align(1).bold(true).line(QStringLiteral("PRINTER TEST")).bold(false);
    p.line(label).sep();
    p.line(QStringLiteral("Width: %1 characters").arg(width));
    p.line(QStringLiteral("If you can read this,"));
    p.line(QStringLiteral("your printer is working."));
    p.feed(3).cut();
    return p.bytes;
}
