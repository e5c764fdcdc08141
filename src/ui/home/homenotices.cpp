/*
 * Words the home tab's notices and checks download addresses. updateNoticeOf() reads the update
 * finding from the state's properties, and the other functions work only on their arguments.
 */
#include "ui/home/homenotices.h"

#include "state/appstate.h"
#include "ui/common/storeddate.h"

#include <QUrl>

std::optional<UpdateNotice> updateNoticeOf(const AppState& state) {
    // A property that was never set reads as an empty string, which counts as no newer version.
    const QString version = state.property("newVersion").toString();
    if (version.isEmpty())
        return std::nullopt;
    return UpdateNotice{version, state.property("updateUrl").toString(),
                        state.property("updateNotes").toString()};
}

QString updateText(const UpdateNotice& notice) {
    QString text =
        QStringLiteral("A new version of kelvora is available (%1).").arg(notice.version);
    if (!notice.notes.isEmpty())
        text += QLatin1Char(' ') + notice.notes;
    return text;
}

bool isWebAddress(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"));
}

QString backupText(const std::optional<QDateTime>& last) {
    if (!last)
        return QStringLiteral("Backup has not worked yet. Check the internet connection.");
    return QStringLiteral("Backup has not worked since %1. Check the internet connection.")
        .arg(englishDateText(last->toLocalTime(), QStringLiteral("dd MMM, hh:mm AP")));
}

QString oldOrdersText(const QStringList& placeLabels) {
    // Only a count of 1 takes the singular. An empty list would read "0 orders have", so callers
    // check for that first, as HomeController does.
    const auto n = placeLabels.size();
    return (n == 1 ? QStringLiteral("1 order has") : QStringLiteral("%1 orders have").arg(n)) +
           QStringLiteral(" been open for more than 12 hours: ") +
           placeLabels.join(QStringLiteral(", ")) + QStringLiteral(". Bill or cancel ") +
           (n == 1 ? QStringLiteral("it") : QStringLiteral("them")) +
           QStringLiteral(" if the guests have left.");
}
