#pragma once

#include "models/row.h"

#include <optional>

// Reads typed fields out of a Row, failing with a RecordError that names the record and the
// column when a required value is missing or of the wrong type.
class RowReader {
public:
    RowReader(const Row& row, const char* record) : m_row(row), m_record(record) {}

    qint64 integer(const char* key) const;
    double real(const char* key) const; // an integer value is widened
    QString text(const char* key) const;

    // Absent or NULL gives std::nullopt; a value of the wrong type still fails.
    std::optional<qint64> optInteger(const char* key) const;
    std::optional<double> optReal(const char* key) const;
    std::optional<QString> optText(const char* key) const;

    // True only when the value is the number 1; absent or NULL gives the fallback.
    bool flag(const char* key, bool whenNull = false) const;

    bool isNull(const char* key) const;

private:
    [[noreturn]] void fail(const char* key, const char* problem) const;
    const QVariant& value(const char* key) const;

    const Row& m_row;
    const char* m_record;
};

bool isIntegerValue(const QVariant& v);
bool isNumberValue(const QVariant& v);
