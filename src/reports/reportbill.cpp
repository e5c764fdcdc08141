/*
 * Turns bills rows into the ReportBill records the reports work on. Numbers are strict: a number
 * column holding something else throws, and since reportBillsOf lets the exception through, one
 * such bill stops the whole list. Texts are lenient and empty when missing. The creation time is
 * copied unchecked and examined only when _createdAt is asked for it.
 */
#include "reports/reportbill.h"

#include "models/rowreader.h"

#include <QDate>
#include <QTime>

namespace {
// Answers a reference into the row, or to one shared invalid value when the column is missing, so
// nothing is copied. The row must outlive it unchanged.
const QVariant& valueOf(const Row& row, const char* column) {
    static const QVariant missing;
    const auto it = row.constFind(QLatin1String(column));
    return it == row.constEnd() ? missing : *it;
}

double numberOf(const Row& row, const char* column) {
    const QVariant& v = valueOf(row, column);
    // The kind is checked here, before _n would do it, so that the error can name the column.
    if (!v.isValid() || v.isNull() || isNumberValue(v))
        return kelvora::_n(v);
    throw RecordError(QStringLiteral("Cannot read bill: column \"%1\" is not a number: %2")
                          .arg(QLatin1String(column), v.toString()));
}

QString textOf(const Row& row, const char* column) {
    const QVariant& v = valueOf(row, column);
    return !v.isValid() || v.isNull() ? QString() : v.toString();
}

// Reads count ASCII digits from position at, or answers -1 at the first other character: on
// "2025-03-05", position 5 and count 2 give 3. The caller must make sure the range lies inside the
// text.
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
    // Must come first, as it makes the fixed positions below exist. 19 characters is the form
    // without a fraction and 21 to 26 the dot with 1 to 6 digits; 20 would be a dot with nothing
    // after it.
    const auto n = s.size();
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
    // Digits in the right places are not enough: 2025-02-30 or an hour of 24 is refused here.
    return QDate::isValid(y, mo, d) && QTime::isValid(h, mi, sec);
}
} // namespace

double kelvora::_n(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    if (!isNumberValue(value))
        throw RecordError(
            QStringLiteral("Cannot read bill: \"%1\" is not a number").arg(value.toString()));
    return value.toDouble();
}

ReportBill reportBillOf(const Row& row) {
    const RowReader r(row, "bill");
    ReportBill b;
    b.id = r.optInteger("id").value_or(0);
    b.createdAt = textOf(row, "created_at");
    const QVariant& voided = valueOf(row, "voided");
    // Unlike the amounts, this never throws: whatever is not the number 1 counts as not voided.
    b.voided = isNumberValue(voided) && voided.toDouble() == 1.0;
    b.total = numberOf(row, "total");
    // numberOf has already thrown for text, so a total that is not a number here is missing or
    // NULL, and counts as whole.
    b.wholeTotal = !isNumberValue(valueOf(row, "total")) || isIntegerValue(valueOf(row, "total"));
    b.sub = numberOf(row, "sub");
    b.tax = numberOf(row, "tax");
    b.discount = numberOf(row, "discount");
    b.commission = numberOf(row, "commission");
    b.mode = textOf(row, "mode");
    b.staff = textOf(row, "staff");
    b.branch = textOf(row, "branch");
    // source and lines are assigned only when present; otherwise they keep the record's default.
    if (const QVariant& v = valueOf(row, "source"); v.isValid() && !v.isNull())
        b.source = v.toString();
    if (const QVariant& v = valueOf(row, "lines"); v.isValid() && !v.isNull())
        b.lines = v.toString().toUtf8();
    b.fy = r.optText("fy").value_or(QString());
    b.series = r.optText("series").value_or(QString());
    b.seq = r.optInteger("seq").value_or(0);
    return b;
}

std::vector<ReportBill> reportBillsOf(const std::vector<Row>& rows) {
    std::vector<ReportBill> bills;
    bills.reserve(rows.size());
    for (const Row& row : rows)
        bills.push_back(reportBillOf(row));
    return bills;
}

// The answer refers into the bill, which must outlive it.
const QString& _createdAt(const ReportBill& bill) {
    if (!isDateTimeText(bill.createdAt))
        throw RecordError(QStringLiteral("Cannot read bill: \"created_at\" is not a date-time: %1")
                              .arg(bill.createdAt));
    return bill.createdAt;
}
