#pragma once

#include <optional>
#include <QString>

// The stored form of a PIN: SHA-256 of a fixed prefix and the PIN, as 64 lowercase hex digits.
// Every device computes the same hash, so hashes can travel between devices.
QString hashPin(const QString& pin);
// 4 to 6 decimal digits.
bool isValidPin(const QString& pin);

// A phone sign-in identifier: an Indian mobile number as typed, or an e-mail address in lower
// case of at most 120 characters; none for anything else.
std::optional<QString> cleanLoginId(const QString& text);
