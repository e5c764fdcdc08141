#pragma once

#include "state/appversion.h"

#include <QString>

// Whether a version text ("1.2", "2.0.1") is newer than the running one: the first three parts
// are compared as numbers, a part that is missing or not a number counting as 0.
bool isNewerVersion(const QString& version, const QString& running = QLatin1String(appVersion));
