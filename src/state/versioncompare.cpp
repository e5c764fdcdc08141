/*
 * Compares dotted version texts part by part as numbers.
 */
#include "state/versioncompare.h"

#include <QStringList>

namespace {
int part(const QStringList& parts, int i) {
    bool ok = false;
    const int n = i < parts.size() ? parts[i].toInt(&ok) : 0;
    return ok ? n : 0;
}
} // namespace

bool isNewerVersion(const QString& version, const QString& running) {
    const QStringList theirs = version.split(QLatin1Char('.'));
    const QStringList ours = running.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const int a = part(theirs, i), b = part(ours, i);
        // The first difference decides: "1.10" against "1.9" gives 10 > 9, so newer, though as
        // text it would sort lower.
        if (a != b)
            return a > b;
    }
    return false;
}
