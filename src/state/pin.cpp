/*
 * Hashes PINs and checks the form of PINs and login identifiers. The functions keep no state apart
 * from patterns that are compiled once on first use.
 */
#include "state/pin.h"

#include <QCryptographicHash>
#include <QRegularExpression>

QString hashPin(const QString& pin) {
    // The prefix is part of every stored hash; with another one, no existing PIN would match.
    const QByteArray text = QByteArrayLiteral("qlvm-wdx7:") + pin.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

bool isValidPin(const QString& pin) {
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4,6}")));
    return rule.match(pin).hasMatch();
}

std::optional<QString> cleanLoginId(const QString& text) {
    static const QRegularExpression mobile(
        QRegularExpression::anchoredPattern(QStringLiteral("[6-9][0-9]{9}")));
    static const QRegularExpression email(
        QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")));
    // Outer spaces are forgiven but inner ones are not, and a country code before the ten digits
    // makes the mobile pattern fail.
    const QString id = text.trimmed();
    if (mobile.match(id).hasMatch())
        return id;
    const QString lower = id.toLower();
    if (lower.size() <= 120 && email.match(lower).hasMatch())
        return lower;
    return std::nullopt;
}
