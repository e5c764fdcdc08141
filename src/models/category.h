#pragma once

#include "models/row.h"

struct MenuCategory {
    qint64 id = 0;
    QString name;
    qint64 sort = 0;
    bool hidden = false; // hidden categories stay off the order screen and out of item search

    static MenuCategory fromMap(const Row& row);
};
