#pragma once

#include <optional>
#include <QDateTime>
#include <QStringList>

class AppState;

// The newer program version the update check found, if any.
struct UpdateNotice {
    QString version;
    QString url;
    QString notes;
};

// The update check keeps its finding on the application state as the properties "newVersion",
// "updateUrl" and "updateNotes"; nothing while no newer version is known.
std::optional<UpdateNotice> updateNoticeOf(const AppState& state);
// "A new version of kelvora is available (1.2.0)." and the release notes after a space.
QString updateText(const UpdateNotice& notice);
// Only web addresses are handed on to the system's browser.
bool isWebAddress(const QString& url);

// "Backup has not worked yet. ..." or "Backup has not worked since 05 Mar, 07:45 PM. ...".
QString backupText(const std::optional<QDateTime>& last);

// "1 order has been open for more than 12 hours: Table 4. Bill or cancel it if the guests have
// left." with "{n} orders have" and "them" for several.
QString oldOrdersText(const QStringList& placeLabels);
