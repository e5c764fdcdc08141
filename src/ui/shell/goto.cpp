/*
 * Matches the typed text against table numbers, tab names and order kinds in turn and collects an
 * entry for each match, keeping nothing between calls.
 */
#include "ui/shell/goto.h"

std::vector<GotoEntry> gotoEntries(const QString& typed, const QStringList& tabs, int tableCount) {
    const QString q = typed.trimmed().toLower();
    std::vector<GotoEntry> entries;

    QString number = q;
    // Only the first "t" is dropped: "T5" gives 5, while "table 5" leaves "able 5", which is no
    // number.
    if (const qsizetype t = number.indexOf(QLatin1Char('t')); t >= 0)
        number.remove(t, 1);
    bool isNumber = false;
    const int n = number.toInt(&isNumber);
    if (isNumber && n >= 1 && n <= tableCount)
        entries.push_back({QStringLiteral("Table %1").arg(n), GotoEntry::Action::Table, -1, n, {}});

    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].toLower().contains(q))
            entries.push_back({tabs[i], GotoEntry::Action::Tab, i, 0, {}});

    // Every kind starts with the empty text, so without this check an empty box would offer them.
    if (!q.isEmpty())
        for (const char* kind : {"Takeaway", "Delivery", "Swiggy", "Zomato"})
            if (QString::fromLatin1(kind).toLower().startsWith(q))
                entries.push_back({QStringLiteral("New %1 order").arg(QLatin1String(kind)),
                                   GotoEntry::Action::NewOrder, -1, 0, QString::fromLatin1(kind)});

    if (entries.size() > 6)
        entries.resize(6);
    return entries;
}
