#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One entry of the Go-to dialog and what choosing it does.
struct GotoEntry {
    enum class Action { Tab, Table, NewOrder };
    QString label;
    Action action = Action::Tab;
    int tabIndex = -1; // Tab
    qint64 table = 0;  // Table
    QString kind;      // NewOrder: "Takeaway", "Delivery", "Swiggy" or "Zomato"
};

// The entries for what is typed: a table first, then the role's matching tabs, then new orders
// of the kinds the text begins; at most six.
std::vector<GotoEntry> gotoEntries(const QString& typed, const QStringList& tabs, int tableCount);
