/*
 * Checks the typed business details and words the first refusal. GSTIN, FSSAI and UPI id may be
 * left empty and are then not checked; the name is required.
 */
#include "ui/more/businesschecks.h"

#include <QRegularExpression>

bool isValidFssai(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{14}$"));
    return digits.match(text).hasMatch();
}

std::optional<QString> checkBusiness(const BusinessForm& form) {
    // Two digits of the state, the PAN (five letters, four digits, a letter), the entity number,
    // a fixed Z and the check character.
    static const QRegularExpression gstin(
        QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$"));
    // Neither side may contain another @, so name@bank passes while a@b@c and a bare name fail.
    static const QRegularExpression upi(QStringLiteral("^[\\w.\\-]+@[\\w.\\-]+$"));

    // Only this local copy is trimmed and put in capitals; the form keeps the text as typed, so
    // whoever stores it must convert it again.
    const QString g = form.gstin.trimmed().toUpper();
    if (!g.isEmpty() && !gstin.match(g).hasMatch())
        return QStringLiteral("GSTIN looks wrong. It has 15 characters, for example "
                              "19ABCDE1234F1Z5");
    if (form.name.trimmed().isEmpty())
        return QStringLiteral("Business name is required");
    const QString f = form.fssai.trimmed();
    if (!f.isEmpty() && !isValidFssai(f))
        return QStringLiteral("The FSSAI number has exactly 14 digits");
    const QString u = form.upi.trimmed();
    if (!u.isEmpty() && !upi.match(u).hasMatch())
        return QStringLiteral("UPI ID looks wrong, for example name@bank");
    return std::nullopt;
}
