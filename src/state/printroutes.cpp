#include "state/printroutes.h"

#include "models/json.h"
#include "state/appstate.h"

namespace {
const QString routesKey = QStringLiteral("print_routes");
} // namespace

PrintRoutes parsePrintRoutes(const QString& json) {
    const Json doc = Json::parse(toUtf8(json), nullptr, false);
    if (!doc.is_object())
        return {};
    PrintRoutes routes;
    for (const auto& [name, kinds] : doc.items()) {
        if (!kinds.is_object())
            return {};
        auto& entry = routes[fromUtf8(name)];
        for (const auto& [kind, target] : kinds.items()) {
            if (!target.is_string())
                return {};
            entry.set(fromUtf8(kind), fromUtf8(target.get<std::string>()));
        }
    }
    return routes;
}

QString printRoutesJson(const PrintRoutes& routes) {
    Json doc = Json::object();
    for (const auto& [name, kinds] : routes) {
        Json entry = Json::object();
        for (const auto& [kind, target] : kinds)
            entry[toUtf8(kind)] = toUtf8(target);
        doc[toUtf8(name)] = std::move(entry);
    }
    return dumpJson(doc);
}

PrintRoutes printRoutes(const AppState& state) {
    return parsePrintRoutes(state.s(routesKey, QStringLiteral("{}")));
}

QString routeFor(const AppState& state, const QString& by, const QString& kind) {
    if (by.isEmpty())
        return kind;
    const PrintRoutes routes = printRoutes(state);
    const auto* kinds = routes.get(by);
    const QString target = kinds ? kinds->value(kind) : QString();
    if (target == QLatin1String("bill") || target == QLatin1String("kot"))
        return target;
    return kind;
}

void setRoute(AppState& state, const QString& name, const QString& kind, const QString& target) {
    PrintRoutes routes = printRoutes(state);
    routes[name].set(kind, target);
    state.setSetting(routesKey, printRoutesJson(routes));
}
