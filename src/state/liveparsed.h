#pragma once

#include <optional>
#include <QString>

// What came from another device, read into this program's own values, or why it could not be.
template <typename T> struct Parsed {
    std::optional<T> value;
    QString error; // one line, naming the member at fault

    bool ok() const { return value.has_value(); }
    static Parsed fail(QString why) { return Parsed{std::nullopt, std::move(why)}; }
};
