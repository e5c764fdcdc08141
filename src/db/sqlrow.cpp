/*
 * Converts between QVariant and SQLite values in both directions: bindValue fills a statement's
 * parameters, counted from 1, and currentRow turns the row the statement stands on into a map by
 * column name.
 */
#include "db/sqlrow.h"

#include "models/rowreader.h"

#include <QByteArray>
#include <SQLiteCpp/Column.h>

void bindValue(SQLite::Statement& st, int index, const QVariant& value) {
    // A variant holding a null QString is not itself null: it reaches the last branch and is
    // stored as empty text.
    if (!value.isValid() || value.isNull()) {
        st.bind(index);
    } else if (value.typeId() == QMetaType::Bool) {
        st.bind(index, value.toBool() ? 1 : 0);
    } else if (isIntegerValue(value)) {
        st.bind(index, static_cast<int64_t>(value.toLongLong()));
    } else if (isNumberValue(value)) {
        st.bind(index, value.toDouble());
    } else if (value.typeId() == QMetaType::QByteArray) {
        // SQLiteCpp copies the bytes while binding, so this local may end before the statement
        // runs.
        const QByteArray bytes = value.toByteArray();
        st.bind(index, bytes.constData(), static_cast<int>(bytes.size()));
    } else {
        st.bind(index, value.toString().toStdString());
    }
}

// Columns are found by name afterwards, so computed ones need an alias in the query, such as
// COUNT(*) c.
Row currentRow(SQLite::Statement& st) {
    Row row;
    const int n = st.getColumnCount();
    for (int i = 0; i < n; ++i) {
        const SQLite::Column c = st.getColumn(i);
        const QString name = QString::fromUtf8(c.getName());
        if (c.isInteger())
            row.insert(name, static_cast<qlonglong>(c.getInt64()));
        else if (c.isFloat())
            row.insert(name, c.getDouble());
        else if (c.isText())
            row.insert(name, QString::fromUtf8(c.getText(), c.getBytes()));
        else if (c.isBlob())
            row.insert(name, QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()));
        else
            row.insert(name, QVariant());
    }
    return row;
}
