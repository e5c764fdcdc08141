#pragma once

#include "models/staff.h"

#include <QStringList>

// What a role may do. Screens and operations ask here instead of listing roles themselves.
enum class Capability {
    TakeOrders,       // add items, send to the kitchen, customer, reference, move tables
    TakePayment,      // pay on the order screen
    GiveDiscount,     // add or change a discount
    CancelSentItem,   // approve cancelling an item the kitchen already has
    ApproveVoid,      // approve a bill void
    CloseDay,         // day close, customers, main-device switch
    ManageRestaurant, // menu, audit log, tables, business details, delivery apps, printers,
                      // keep awake, KOT mode, service charge
    ManageStaff,      // staff and roles, cloud account
    ChangeOwnPin,
};

bool may(Role role, Capability capability);

// The tabs a role sees, in order: "Home", "Tables", "Reports", "Kitchen", "More".
QStringList tabsOf(Role role);
