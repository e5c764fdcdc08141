#pragma once

#include <QString>
#include <SQLiteCpp/Database.h>

// Table statements of the current schema. Some are also the "current form" that upgrades create.
namespace schema {
QString billsTable(const QString& name);
extern const char* const settingsTable;
extern const char* const categoriesTable;
extern const char* const categoriesUidIndex;
extern const char* const outboxTable;
extern const char* const rejectedTable;
extern const char* const liveQueueTable;
extern const char* const printQueueTable;

// One of the sample items a new file is created with (same name and price).
bool isSampleItem(const QString& name, double price);

// Unique uid index statement of one table: idx_{table}_uid.
QString uidIndex(const QString& table);
// The bill date, bill customer and audit date indexes, each only where its table exists.
void createSpeedIndexes(SQLite::Database& db);
// The whole current schema with the sample categories and menu, for a new file.
void create(SQLite::Database& db);
} // namespace schema
