/*
 * Reads typed values out of a Row by column name. The required readers call their optional
 * counterparts, which check for NULL first and then for the type, so a wrong type is reported the
 * same way by both. Failures meet in fail(), which throws RecordError.
 */
#include "models/rowreader.h"

bool isIntegerValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumberValue(const QVariant& v) {
    return isIntegerValue(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

const QVariant& RowReader::value(const char* key) const {
    // Static, because the function returns a reference and an absent column has no value in the
    // row to refer to.
    static const QVariant missing;
    auto it = m_row.constFind(QLatin1String(key));
    return it == m_row.constEnd() ? missing : *it;
}

bool RowReader::isNull(const char* key) const {
    const QVariant& v = value(key);
    return !v.isValid() || v.isNull();
}

void RowReader::fail(const char* key, const char* problem) const {
    throw RecordError(
        QStringLiteral("Cannot read %1: column \"%2\" %3")
            .arg(QLatin1String(m_record), QLatin1String(key), QLatin1String(problem)));
}

qint64 RowReader::integer(const char* key) const {
    if (auto v = optInteger(key))
        return *v;
    // Only absent or NULL gets here, as optInteger has already thrown on a wrong type. fail()
    // never returns, so no return value is needed after it.
    fail(key, "is missing");
}

double RowReader::real(const char* key) const {
    if (auto v = optReal(key))
        return *v;
    fail(key, "is missing");
}

QString RowReader::text(const char* key) const {
    if (auto v = optText(key))
        return *v;
    fail(key, "is missing");
}

std::optional<qint64> RowReader::optInteger(const char* key) const {
    if (isNull(key))
        return std::nullopt;
    const QVariant& v = value(key);
    // Checked before converting, because toLongLong() would quietly turn a text such as "12" into
    // a number.
    if (!isIntegerValue(v))
        fail(key, "is not an integer");
    return v.toLongLong();
}

std::optional<double> RowReader::optReal(const char* key) const {
    if (isNull(key))
        return std::nullopt;
    const QVariant& v = value(key);
    if (!isNumberValue(v))
        fail(key, "is not a number");
    return v.toDouble();
}

std::optional<QString> RowReader::optText(const char* key) const {
    if (isNull(key))
        return std::nullopt;
    const QVariant& v = value(key);
    if (v.typeId() != QMetaType::QString)
        fail(key, "is not a text");
    return v.toString();
}

// Unlike the other readers this does not throw on a wrong type: 1 and 1.0 are true, while 2 and
// the text "1" are false. The fallback applies only to absent or NULL.
bool RowReader::flag(const char* key, bool whenNull) const {
    if (isNull(key))
        return whenNull;
    const QVariant& v = value(key);
    return isNumberValue(v) && v.toDouble() == 1.0;
}
