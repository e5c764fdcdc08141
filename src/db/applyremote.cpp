#include "db/db.h"

#include <QDebug>
#include <QVariant>
#include <SQLiteCpp/Statement.h>

namespace {
// A member's value as the store binds it. Lists and objects are no column's value.
QVariant plainValue(const Json& value, const QString& member) {
    switch (value.type()) {
    case Json::value_t::null:
        return QVariant();
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
        return static_cast<qlonglong>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            throw RecordError(QStringLiteral("\"%1\" is too large a number").arg(member));
        return static_cast<qlonglong>(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return fromUtf8(value.get<std::string>());
    default:
        throw RecordError(QStringLiteral("\"%1\" is not a plain value").arg(member));
    }
}

QString requiredText(const Json& data, const char* member) {
    const auto found = data.find(member);
    if (found == data.end() || !found->is_string())
        throw RecordError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(member)));
    return fromUtf8(found->get<std::string>());
}

// The data of a change with its deletion flag as the "deleted" column.
Json withDeletedFlag(const Json& data, bool deleted) {
    Json row = data;
    row["deleted"] = deleted ? 1 : 0;
    return row;
}
} // namespace

const QStringList& Db::columnsOf(const char* table) {
    auto found = m_columns.find(table);
    if (found != m_columns.end())
        return found->second;
    QStringList names;
    // The table name comes from the program itself, never from input.
    SQLite::Statement q(m_db, std::string("PRAGMA table_info(") + table + ")");
    while (q.executeStep())
        names << QString::fromStdString(q.getColumn("name").getString());
    return m_columns.emplace(table, std::move(names)).first->second;
}

void Db::_upsertByUid(const char* table, const QString& uid, long long updatedAt, const Json& row,
                      bool immutable) {
    if (!row.is_object())
        throw RecordError(QStringLiteral("The data of a change is not an object"));
    // Member names come from the network: only the table's own columns reach the statement,
    // in the table's order; "id" never does, since local ids differ between devices.
    const QStringList& columns = columnsOf(table);
    std::vector<QVariant> values;
    values.reserve(columns.size());
    quint64 present = 0;
    for (qsizetype i = 0; i < columns.size() && i < 64; ++i) {
        const QString& column = columns[i];
        if (column == QLatin1String("id"))
            continue;
        if (column == QLatin1String("uid")) {
            values.push_back(uid);
        } else if (column == QLatin1String("updated_at")) {
            values.push_back(updatedAt);
        } else if (const auto member = row.find(toUtf8(column)); member != row.end()) {
            values.push_back(plainValue(*member, column));
        } else {
            continue;
        }
        present |= quint64(1) << i;
    }
    // A restore applies thousands of changes of the same shape: their statement is built once.
    std::string& sql = m_upserts[std::string(table) + ':' + std::to_string(present) +
                                 (immutable ? ":keep" : ":update")];
    if (sql.empty()) {
        QStringList keys, marks, updates;
        for (qsizetype i = 0; i < columns.size() && i < 64; ++i) {
            if (!(present & (quint64(1) << i)))
                continue;
            keys << columns[i];
            marks << QStringLiteral("?");
            if (columns[i] != QLatin1String("uid"))
                updates << columns[i] + QStringLiteral(" = excluded.") + columns[i];
        }
        const QString name = QLatin1String(table);
        QString text =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(uid) DO ")
                .arg(name, keys.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        if (immutable)
            text += QLatin1String("NOTHING");
        else
            text += QStringLiteral("UPDATE SET %1 WHERE excluded.updated_at >= %2.updated_at")
                        .arg(updates.join(QLatin1String(", ")), name);
        sql = text.toStdString();
    }
    execList(sql, values);
}

void Db::applyRemote(const QString& collection, const QString& uid, long long updatedAt,
                     bool deleted, const Json& data) {
    if (!data.is_object())
        throw RecordError(QStringLiteral("The data of a change is not an object"));
    if (collection == QLatin1String("settings")) {
        if (!syncableSetting(uid))
            return;
        exec("INSERT INTO settings(key, value, updated_at) VALUES(?, ?, ?) ON CONFLICT(key) DO "
             "UPDATE SET value = excluded.value, updated_at = excluded.updated_at "
             "WHERE excluded.updated_at >= settings.updated_at",
             {uid, requiredText(data, "value"), updatedAt});
    } else if (collection == QLatin1String("customers")) {
        exec("INSERT INTO customers(phone, name, updated_at) VALUES(?, ?, ?) ON CONFLICT(phone) "
             "DO UPDATE SET name = excluded.name, updated_at = excluded.updated_at "
             "WHERE excluded.updated_at >= customers.updated_at",
             {uid, requiredText(data, "name"), updatedAt});
    } else if (collection == QLatin1String("menu_items")) {
        _upsertByUid("menu_items", uid, updatedAt, withDeletedFlag(data, deleted));
    } else if (collection == QLatin1String("categories")) {
        _upsertByUid("categories", uid, updatedAt, withDeletedFlag(data, deleted));
    } else if (collection == QLatin1String("staff")) {
        _upsertByUid("staff", uid, updatedAt, withDeletedFlag(data, deleted));
    } else if (collection == QLatin1String("bills")) {
        _upsertByUid("bills", uid, updatedAt, data);
    } else if (collection == QLatin1String("day_close")) {
        _upsertByUid("day_close", uid, updatedAt, data, true);
    } else if (collection == QLatin1String("audit_log")) {
        _upsertByUid("audit_log", uid, updatedAt, data, true);
    }
    // Collections of a newer program are left to it.
}

Db::PageResult Db::applyPulledPage(const std::vector<RemoteChange>& changes, long long next) {
    // One transaction for the page: a restore commits (and syncs the disk) once per page, and
    // the cursor never runs ahead of, or behind, what was applied. A page is first applied
    // whole; only a page with a change that fails is applied again change by change.
    const auto apply = [&](bool oneByOne) {
        PageResult result;
        WriteTransaction t(m_db, m_batchDepth);
        for (const RemoteChange& c : changes) {
            if (!oneByOne) {
                applyRemote(c.collection, c.uid, c.updatedAt, c.deleted, c.data);
                ++result.applied;
                continue;
            }
            m_db.exec("SAVEPOINT pulled_change");
            try {
                applyRemote(c.collection, c.uid, c.updatedAt, c.deleted, c.data);
                m_db.exec("RELEASE pulled_change");
                ++result.applied;
            } catch (const std::exception& e) {
                m_db.exec("ROLLBACK TO pulled_change");
                m_db.exec("RELEASE pulled_change");
                // Kept with its reason, so that one bad change neither stops every later run
                // at this page nor vanishes unseen.
                setAside("pull", c.collection, c.uid, c.updatedAt, c.deleted, dumpJson(c.data),
                         QString::fromUtf8(e.what()));
                ++result.setAside;
            }
        }
        exec("INSERT INTO settings(key, value, updated_at) VALUES('sync_cursor', ?, ?) "
             "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
             "updated_at = excluded.updated_at",
             {QString::number(next), _now()});
        t.commit();
        return result;
    };
    // Pulled changes are written without waiting for the disk: a power cut may lose the last
    // pages, but never half of one, and their cursor goes with them, so they are pulled again.
    // The next commit that waits (a bill) makes them lasting too.
    m_db.exec("PRAGMA synchronous = NORMAL");
    struct Restore {
        SQLite::Database& db;
        ~Restore() {
            try {
                db.exec("PRAGMA synchronous = FULL");
            } catch (const std::exception& e) {
                qWarning() << "Could not restore the store's durability:" << e.what();
            }
        }
    } restore{m_db};
    try {
        return apply(false);
    } catch (const std::exception&) {
        return apply(true); // the first try was rolled back as a whole
    }
}
