#include "ui/cloud/serveraddress.h"

#include <QHostAddress>
#include <QUrl>

Refusal serverAddressRefusal(const QString& address) {
    const bool secure = address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const bool plain = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    if (!secure && !plain)
        return QStringLiteral("The address must start with https://");
    // "https://" alone, a space inside or a stray character would only fail later, as a server
    // that cannot be reached.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Enter the whole address, such as https://cloud.example.in");
    // Passwords, PINs and tokens travel in the clear over http: only to a server on this very
    // machine.
    if (plain && !QHostAddress(url.host()).isLoopback() &&
        url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("The address must start with https://");
    return std::nullopt;
}
