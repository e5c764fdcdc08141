#pragma once

#include "models/row.h"

#include <SQLiteCpp/Statement.h>

// Binds a value by position: invalid QVariant as NULL, integers, reals, texts (UTF-8), blobs.
void bindValue(SQLite::Statement& st, int index, const QVariant& value);
// The current result row of a statement, by column name.
Row currentRow(SQLite::Statement& st);
