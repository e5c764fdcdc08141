/*
 * Maps each role to what it may do and which tabs it sees. Both functions depend on the role
 * alone.
 */
#include "state/roles.h"

bool may(Role role, Capability capability) {
    // The three flags widen step by step: a Cashier is atCounter but not managing, a Manager is
    // both, and an Admin is all three.
    const bool owner = role == Role::Admin;
    const bool managing = owner || role == Role::Manager;
    const bool atCounter = managing || role == Role::Cashier;
    switch (capability) {
    case Capability::TakeOrders:
        return role != Role::Kitchen;
    case Capability::TakePayment:
    case Capability::CloseDay:
        return atCounter;
    case Capability::GiveDiscount:
    case Capability::CancelSentItem:
    case Capability::ApproveVoid:
    case Capability::ManageRestaurant:
        return managing;
    case Capability::ManageStaff:
        return owner;
    case Capability::ChangeOwnPin:
        return true;
    }
    // Reached only by a value outside the listed capabilities, which is then denied.
    return false;
}

QStringList tabsOf(Role role) {
    switch (role) {
    case Role::Waiter:
        return {QStringLiteral("Tables"), QStringLiteral("More")};
    case Role::Kitchen:
        return {QStringLiteral("Kitchen"), QStringLiteral("More")};
    default:
        return {QStringLiteral("Home"), QStringLiteral("Tables"), QStringLiteral("Reports"),
                QStringLiteral("More")};
    }
}
