#pragma once

#include "state/appstate.h"

// Why a typed cloud server address cannot be saved, or none: it must be an http:// or https://
// address naming a host. The caller trims it first; the same rule holds wherever one is typed.
Refusal serverAddressRefusal(const QString& address);
