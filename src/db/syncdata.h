#pragma once

#include "models/json.h"
#include "models/row.h"

#include <initializer_list>

// A stored value as JSON: NULL as null, integers as integers, reals as reals, texts as strings.
Json jsonOf(const QVariant& value);
// The named columns of a row, in the order given.
Json pickColumns(const Row& row, std::initializer_list<const char*> columns);
