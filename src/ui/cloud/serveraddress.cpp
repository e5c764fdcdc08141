#include "ui/cloud/serveraddress.h"

#include <QUrl>

Refusal serverAddressRefusal(const QString& address) {
    if (!address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) &&
        !address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QStringLiteral("The address must start with https://");
    // "https://" alone, a space inside or a stray character would only fail later, as a server
    // that cannot be reached.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Enter the whole address, such as https://cloud.example.in");
    return std::nullopt;
}
