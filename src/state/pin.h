#pragma once

#include <QString>

// The stored form of a PIN: SHA-256 of a fixed prefix and the PIN, as 64 lowercase hex digits.
// Every device computes the same hash, so hashes can travel between devices.
QString hashPin(const QString& pin);
// 4 to 6 decimal digits.
bool isValidPin(const QString& pin);
