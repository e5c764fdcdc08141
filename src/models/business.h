#pragma once

#include <QHash>
#include <QString>

using Settings = QHash<QString, QString>;

// The details printed on bills, read from the settings each time they are needed.
struct Business {
    QString name;
    QString gstin;
    QString fssai;
    QString address;
    QString upi;
    QString footer;
    QString logo; // base64 image
    bool printLogo = true;

    static Business fromSettings(const Settings& settings);
};
