#pragma once

#include <SQLiteCpp/Database.h>

// Brings a file of an older schema version (1 to 15) up to the current one, step by step.
// The caller runs it inside one transaction so that a failing step leaves the file as it was.
void upgradeSchema(SQLite::Database& db, int fromVersion);
