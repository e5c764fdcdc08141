#pragma once

#include "db/db.h"
#include "models/row.h"

#include <initializer_list>
#include <utility>

// A bills row as the store holds it: a live cash bill of 105 rupees at table 4 (one line of
// 100 at 5 % GST), with any columns replaced or added. An invalid QVariant removes a column.
inline Row billRow(std::initializer_list<std::pair<const char*, QVariant>> changes = {}) {
    static qint64 seq = 0;
    Row row{{"fy", "24-25"},
            {"seq", ++seq},
            {"series", ""},
            {"table_id", 4LL},
            {"mode", "Cash"},
            {"sub", 100.0},
            {"tax", 5.0},
            {"service", 0.0},
            {"round", 0.0},
            {"discount", 0.0},
            {"total", 105LL},
            {"lines", R"([{"n":"Veg Burger","q":1,"p":100.0,"g":5}])"},
            {"created_at", "2025-03-05T12:00:00.000"},
            {"voided", 0LL},
            {"staff", "Ravi"},
            {"source", "Dine-in"},
            {"commission", 0.0},
            {"branch", ""}};
    for (const auto& [column, value] : changes) {
        if (value.isValid())
            row.insert(QLatin1String(column), value);
        else
            row.remove(QLatin1String(column));
    }
    return row;
}

// Inserts a bills row as given; the columns come from a fixed list, the values are bound.
inline qint64 insertBill(Db& db, const Row& row) {
    static const char* const columns[] = {
        "fy",      "seq",    "series",     "table_id", "mode",     "sub",        "tax",
        "service", "round",  "discount",   "total",    "lines",    "created_at", "voided",
        "staff",   "source", "commission", "branch",   "cust_name"};
    std::string names, marks;
    std::vector<QVariant> values;
    for (const char* c : columns) {
        if (!row.contains(QLatin1String(c)))
            continue;
        names += std::string(names.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(row.value(QLatin1String(c)));
    }
    SQLite::Statement st(db.connection(),
                         "INSERT INTO bills(" + names + ", uid) VALUES(" + marks + ", ?)");
    int i = 0;
    for (const QVariant& v : values) {
        ++i;
        if (v.typeId() == QMetaType::QString)
            st.bind(i, v.toString().toStdString());
        else if (v.typeId() == QMetaType::Double)
            st.bind(i, v.toDouble());
        else
            st.bind(i, static_cast<int64_t>(v.toLongLong()));
    }
    st.bind(i + 1, Db::newUid().toStdString());
    st.exec();
    return db.connection().getLastInsertRowid();
}
