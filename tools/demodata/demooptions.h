#pragma once

#include <cstdint>
#include <optional>
#include <QStringList>
#include <variant>

// A network (ESC/POS over TCP) printer, as the printer screen stores it.
struct DemoPrinter {
    QString host;
    int port = 9100;
};

struct DemoOptions {
    QString folder;
    int days = 30;
    int perDay = 120;
    std::uint64_t seed = 1;
    // Today gets a whole day's bills, fitted before the current time, instead of stopping there.
    bool untilNow = false;
    std::optional<DemoPrinter> billPrinter;
    std::optional<DemoPrinter> kotPrinter;
};

// The options of kelvora_demo_data (the arguments after the program name), or a message saying
// what is wrong with them.
std::variant<DemoOptions, QString> readDemoOptions(const QStringList& arguments);

// "HOST:PORT" or "HOST" (port 9100), where HOST is an IPv4 address or a host name; or a message.
std::variant<DemoPrinter, QString> readPrinterAddress(const QString& text);

extern const char* const demoUsage;
