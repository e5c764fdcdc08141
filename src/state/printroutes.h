#pragma once

#include "models/orderedmap.h"

#include <QString>

class AppState;

// Which printer each person's slips go to on the main device: person's name -> (kind -> printer
// prefix), kind and prefix being "bill" or "kot". Stored as JSON under "print_routes".
using PrintRoutes = OrderedMap<QString, OrderedMap<QString, QString>>;

// Anything but an object of objects of texts gives no routes at all: a stored value that
// cannot be trusted in part is not trusted at all.
PrintRoutes parsePrintRoutes(const QString& json);
QString printRoutesJson(const PrintRoutes& routes);

PrintRoutes printRoutes(const AppState& state);
// The printer prefix for a person's bill or KOT (kind "bill" or "kot"). An empty `by` is a
// print made on this device, which always uses the kind's own printer; so does any person or
// kind without a valid route.
QString routeFor(const AppState& state, const QString& by, const QString& kind);
// Stores one route and notifies the screens.
void setRoute(AppState& state, const QString& name, const QString& kind, const QString& target);
