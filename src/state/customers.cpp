#include "state/appstate.h"

#include <QRegularExpression>

Refusal AppState::saveCustomer(const QString& name, const QString& phone) {
    // ASCII digits only: a phone number typed in another script is not one the counter can dial.
    static const QRegularExpression tenDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{10}")));
    const QString number = phone.trimmed();
    if (!tenDigits.match(number).hasMatch())
        return QStringLiteral("Enter the 10 digit phone number");
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter the name");
    m_db.saveCustomer(number, trimmed);
    audit(QStringLiteral("Customer saved"), QStringLiteral("%1 (%2)").arg(trimmed, number));
    kickSync();
    notifyListeners();
    return std::nullopt;
}
