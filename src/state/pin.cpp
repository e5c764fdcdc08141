#include "state/pin.h"

#include <QCryptographicHash>
#include <QRegularExpression>

QString hashPin(const QString& pin) {
    const QByteArray text = QByteArrayLiteral("qlvm-wdx7:") + pin.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

bool isValidPin(const QString& pin) {
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4,6}")));
    return rule.match(pin).hasMatch();
}
