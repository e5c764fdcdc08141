#pragma once

#include <optional>
#include <QString>

// The business details as typed on the business screen.
struct BusinessForm {
    QString name;
    QString gstin;
    QString fssai;
    QString address;
    QString upi;
    QString footer;
    QString logo; // base64 PNG, empty for none
    bool printLogo = true;
    QString branch;
};

// Exactly 14 digits.
bool isValidFssai(const QString& text);

// The first failing check, in the order the screen reports them: GSTIN, name, FSSAI, UPI id.
std::optional<QString> checkBusiness(const BusinessForm& form);
