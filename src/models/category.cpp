/*
 * Turns a category row into a MenuCategory, with 0 for an absent sort value.
 */
#include "models/category.h"

#include "models/rowreader.h"

MenuCategory MenuCategory::fromMap(const Row& row) {
    RowReader r(row, "category");
    return MenuCategory{r.integer("id"), r.text("name"), r.optInteger("sort").value_or(0),
                        r.flag("hidden")};
}
