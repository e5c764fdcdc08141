#pragma once

#include <QString>
#include <QVariantMap>
#include <stdexcept>

// A row as read from SQLite: column name to value. Integers arrive as qint64, reals as double,
// texts as QString and NULL as an invalid QVariant.
using Row = QVariantMap;

// A row (or a JSON text inside a column) that cannot be read as the record it should hold.
class RecordError : public std::runtime_error {
public:
    explicit RecordError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
