/*
 * Walks a slip's bytes once from front to back and turns them into readable lines. A step looks at
 * the byte under the position and either adds a character to the pending text, ends the line, or
 * hands over to the ESC or GS decoder, which moves the position past the whole command. Two styles
 * are kept: the current one, changed by commands, and the one fixed when the pending line began.
 * Every step consumes at least one byte, so damaged input still comes to an end.
 */
#include "printing/sliptext.h"

namespace {
// The raw command arguments, not decoded values: alignName and sizeName decode them when a line is
// written.
struct Style {
    int align = 0;
    bool bold = false;
    int size = 0;
};

// ESC a takes its argument as a number or as the ASCII digit, so 1 and 49 both mean centred.
QString alignName(int n) {
    switch (n) {
    case 0:
    case 48:
        return QStringLiteral("L");
    case 1:
    case 49:
        return QStringLiteral("C");
    case 2:
    case 50:
        return QStringLiteral("R");
    default:
        return QStringLiteral("?");
    }
}

// Width is in bits 4 to 6 and height in bits 0 to 2, both stored less one: 0x11 gives 2x2 and 0x10
// gives 2x1.
QString sizeName(int n) {
    return QStringLiteral("%1x%2").arg(((n >> 4) & 7) + 1).arg((n & 7) + 1);
}

QString hexByte(uchar b) {
    return QStringLiteral("<%1>").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Holds a reference to the bytes, so they must outlive the reader. An object is good for one run,
// since the position is not set back.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_b(bytes) {}

    QStringList run() {
        while (m_i < m_b.size())
            step();
        if (!m_text.isEmpty())
            emitLine(QStringLiteral(" (no line end)"));
        return m_out;
    }

private:
    uchar at(qsizetype i) const { return static_cast<uchar>(m_b[i]); }
    // True when n bytes remain, counting the one at the current position; decoders ask this before
    // reading arguments.
    bool has(qsizetype n) const { return m_i + n <= m_b.size(); }

    void emitLine(const QString& note = QString()) {
        // A line feed with no text before it has no fixed style, so the empty line shows the
        // current one.
        const Style& s = m_open ? m_lineStyle : m_style;
        m_out << QStringLiteral("%1 %2 %3 |%4|%5")
                     .arg(alignName(s.align), s.bold ? QStringLiteral("B") : QStringLiteral("-"),
                          sizeName(s.size), m_text, note);
        m_text.clear();
        m_open = false;
    }
    // Commands that print what is waiting and then do something else.
    void flush() {
        if (m_open)
            emitLine();
    }
    void addText(const QString& t) {
        if (!m_open) {
            m_lineStyle = m_style;
            m_open = true;
        }
        m_text += t;
    }
    // Style changes inside a line are shown where they happen.
    void styleChange(const QString& marker) {
        // With no line open the marker is left out: the new style then shows at the start of the
        // next line.
        if (m_open)
            m_text += QLatin1Char('{') + marker + QLatin1Char('}');
    }
    // Passes over one byte only, so a command that is not known shows its first byte in hex and
    // the rest as text: ESC z reads as <1B>z.
    void unknown() { addText(hexByte(at(m_i++))); }

    void step() {
        const uchar c = at(m_i);
        if (c == 10) {
            ++m_i;
            emitLine();
        } else if (c >= 32 && c <= 126) {
            ++m_i;
            addText(QString(QLatin1Char(static_cast<char>(c))));
        } else if (c == 27 && has(2)) {
            esc();
        } else if (c == 29 && has(2)) {
            gs();
        } else {
            unknown();
        }
    }

    void esc() {
        const uchar f = at(m_i + 1);
        if (f == 64) {
            // ESC @ resets the style, so the open line must be written first.
            if (m_open)
                emitLine(QStringLiteral(" (no line end)"));
            m_style = Style();
            m_out << QStringLiteral("[INIT]");
            m_i += 2;
            return;
        }
        // The position still stands on ESC here, which is the byte unknown() will show.
        if (!has(3) || (f != 97 && f != 69 && f != 100))
            return unknown();
        const int n = at(m_i + 2);
        m_i += 3;
        if (f == 97) {
            styleChange(QStringLiteral("align ") + alignName(n));
            m_style.align = n;
        } else if (f == 69) {
            styleChange((n & 1) ? QStringLiteral("B+") : QStringLiteral("B-"));
            // Only the lowest bit counts, so 1 and the digit 49 both switch bold on.
            m_style.bold = n & 1;
        } else {
            flush();
            m_out << QStringLiteral("[FEED %1]").arg(n);
        }
    }

    void gs() {
        const uchar f = at(m_i + 1);
        if (f == 33 && has(3)) {
            const int n = at(m_i + 2);
            m_i += 3;
            styleChange(sizeName(n));
            m_style.size = n;
        } else if (f == 86 && has(3)) {
            const int m = at(m_i + 2);
            // These two cut forms carry a fourth byte, the feed before the cut; the others end
            // after three.
            const bool withFeed = m == 65 || m == 66;
            if (withFeed && !has(4))
                return unknown();
            flush();
            const int n = withFeed ? at(m_i + 3) : 0;
            m_out << (n ? QStringLiteral("[CUT after %1]").arg(n) : QStringLiteral("[CUT]"));
            m_i += withFeed ? 4 : 3;
        } else if (f == 40 && has(5) && at(m_i + 2) == 107) {
            qrFunction();
        } else if (f == 118 && has(8) && at(m_i + 2) == 48) {
            image();
        } else {
            unknown();
        }
    }

    // GS ( k pL pH cn fn ...: the QR code functions (cn 49).
    void qrFunction() {
        // The length is low byte first and counts from cn: 3 and 0 mean three parameter bytes,
        // eight for the whole command. Below 2 there would be no cn and fn to read.
        const qsizetype len = at(m_i + 3) + 256 * at(m_i + 4);
        if (!has(5 + len) || len < 2)
            return unknown();
        const QByteArray params = m_b.mid(m_i + 5, len);
        m_i += 5 + len;
        const int cn = static_cast<uchar>(params[0]);
        const int fn = static_cast<uchar>(params[1]);
        if (cn == 49 && fn == 80) {
            // Storing prints nothing; the data waits for function 81. The three bytes dropped are
            // cn, fn and one more parameter before the data.
            m_qrData = params.mid(3);
        } else if (cn == 49 && fn == 81) {
            flush();
            // Functions 65, 67 and 69 only set up the code's look, so they fall through both
            // branches and leave no line.
            m_out << QStringLiteral("[QR: %1]").arg(QString::fromLatin1(m_qrData));
        } else if (cn != 49 || (fn != 65 && fn != 67 && fn != 69)) {
            m_out << QStringLiteral("[GS ( k cn=%1 fn=%2]").arg(cn).arg(fn);
        }
    }

    // GS v 0 m xL xH yL yH, then the rows.
    void image() {
        const int bytesPerRow = at(m_i + 4) + 256 * at(m_i + 5);
        const int rows = at(m_i + 6) + 256 * at(m_i + 7);
        // Widened before multiplying, as two 16-bit values can exceed an int.
        const qsizetype size = static_cast<qsizetype>(bytesPerRow) * rows;
        flush();
        if (!has(8 + size)) {
            m_out << QStringLiteral("[IMAGE %1x%2, cut short]").arg(bytesPerRow * 8).arg(rows);
            // What is left is pixel data, so reading it on as text would only give noise.
            m_i = m_b.size();
            return;
        }
        m_out << QStringLiteral("[IMAGE %1x%2]").arg(bytesPerRow * 8).arg(rows);
        m_i += 8 + size;
    }

    const QByteArray& m_b;
    qsizetype m_i = 0;
    QStringList m_out;
    QString m_text;
    bool m_open = false; // a line has started: its style is fixed
    Style m_style;
    Style m_lineStyle;
    QByteArray m_qrData;
};
} // namespace

QStringList slipText(const QByteArray& bytes) {
    return Reader(bytes).run();
}
