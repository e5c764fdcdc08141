#pragma once

#include "state/appstate.h"

#include <QtGlobal>

// The menu item or category of the state with this exact name; a test that asks for one that is
// not there stops at once.
inline MenuItem itemNamed(const AppState& state, const QString& name) {
    for (const MenuItem& m : state.menu())
        if (m.name == name)
            return m;
    qFatal("no item %s", qPrintable(name));
}

// The staff member with this exact name, or null.
inline const Staff* staffNamed(const AppState& state, const QString& name) {
    for (const Staff& s : state.staff())
        if (s.name == name)
            return &s;
    return nullptr;
}

inline MenuCategory categoryNamed(const AppState& state, const QString& name) {
    for (const MenuCategory& c : state.categoryList())
        if (c.name == name)
            return c;
    qFatal("no category %s", qPrintable(name));
}
