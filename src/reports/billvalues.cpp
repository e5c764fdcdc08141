/*
 * Reads single values out of a stored bill row for the reports. A lookup treats a missing column
 * like a null one, and the readers on top of it decide what that means: zero, a fallback text, no
 * lines or not voided. A value of the wrong kind throws RecordError where a report would otherwise
 * count it wrongly, as with amounts and dates.
 */
#include "reports/billvalues.h"

#include "models/rowreader.h"

#include <QDate>
#include <QTime>

namespace {
// Gives -1 at the first character outside 0 to 9, so signs and spaces are refused: "07" gives 7,
// "+7" gives -1. The caller checks that the range lies within the text.
int digits(const QString& s, int at, int count) {
    int v = 0;
    for (int i = at; i < at + count; ++i) {
        const QChar c = s[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The stored form yyyy-MM-ddTHH:mm:ss with an optional fraction of 1 to 6 digits, as the store
// itself reads it back; checked by hand because a year of bills passes through here.
bool isDateTimeText(const QString& s) {
    const auto n = s.size();
    // Length 20 would be a dot with no digits after it. This test also makes the fixed positions
    // below valid to read.
    if (n != 19 && (n < 21 || n > 26))
        return false;
    if (s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') || s[10] != QLatin1Char('T') ||
        s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return false;
    if (n > 19 && (s[19] != QLatin1Char('.') || digits(s, 20, static_cast<int>(n) - 20) < 0))
        return false;
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0)
        return false;
    // Digits alone are not enough: 2025-02-30 passes up to here and is refused by the calendar.
    return QDate::isValid(y, mo, d) && QTime::isValid(h, mi, sec);
}

// Returns a reference into the row or to one shared invalid value, so it must not be kept longer
// than the row.
const QVariant& valueOf(const Row& row, const char* column) {
    static const QVariant missing;
    const auto it = row.constFind(QLatin1String(column));
    return it == row.constEnd() ? missing : *it;
}
} // namespace

double _n(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    if (!isNumberValue(value))
        throw RecordError(
            QStringLiteral("Cannot read bill: \"%1\" is not a number").arg(value.toString()));
    return value.toDouble();
}

double _n(const Row& row, const char* column) {
    const QVariant& v = valueOf(row, column);
    // Good and empty values go to the overload above; a wrong one is reported here, where the
    // column's name is known.
    if (!v.isValid() || v.isNull() || isNumberValue(v))
        return _n(v);
    throw RecordError(QStringLiteral("Cannot read bill: column \"%1\" is not a number: %2")
                          .arg(QLatin1String(column), v.toString()));
}

QString _text(const Row& row, const char* column, const QString& fallback) {
    const QVariant& v = valueOf(row, column);
    return !v.isValid() || v.isNull() ? fallback : v.toString();
}

bool _isVoided(const Row& row) {
    const QVariant& v = valueOf(row, "voided");
    // Never throws: missing, null or non-numeric values mean not voided, and so does any number
    // but 1.
    return isNumberValue(v) && v.toDouble() == 1.0;
}

QString _createdAt(const Row& row) {
    const QString text = _text(row, "created_at");
    if (!isDateTimeText(text))
        throw RecordError(
            QStringLiteral("Cannot read bill: \"created_at\" is not a date-time: %1").arg(text));
    return text;
}

std::vector<BillLine> _lines(const Row& row) {
    const QVariant& v = valueOf(row, "lines");
    // A bill without stored lines gives an empty list, not an error.
    if (!v.isValid() || v.isNull())
        return {};
    return billLinesFromJson(v.toString());
}
