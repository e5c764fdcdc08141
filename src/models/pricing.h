#pragma once

#include "models/bill.h"
#include "models/cart.h"
#include "models/customer.h"
#include "models/menuitem.h"

#include <initializer_list>
#include <optional>

// A cart key names an item with its portion and add-ons:
//   key = item id * 1000 + add-on mask * 10 + half
// where bit p of the mask chooses the add-on at position p of the item's list. An item has at
// most six add-ons, so the mask stays below 64 and never reaches the item id's digits.

qint64 cartKey(qint64 itemId, qint64 addonMask, bool half);
// The mask choosing the add-ons at the given positions (0, 1, 2 ...).
qint64 addonMask(std::initializer_list<int> positions);
qint64 cartKeyItemId(qint64 key);
qint64 cartKeyAddonMask(qint64 key);
bool cartKeyIsHalf(qint64 key);

// The add-ons whose mask bit is set, in the item's order; bits past the item's list are ignored.
std::vector<Addon> chosenAddons(const MenuItem& item, qint64 key);
// The half price for a half key when the item has one (else the full price), plus add-ons.
double unitPrice(const MenuItem& item, qint64 key);
// "Veg Burger (Half) + Cheese, Egg".
QString lineName(const MenuItem& item, qint64 key);

// The item with this id, or nothing; quick on a menu in id order.
const MenuItem* findMenuItem(const std::vector<MenuItem>& menu, qint64 id);
// The amounts of an order. Entries whose item is no longer on the menu add nothing. Nothing is
// rounded before the final total, and the order of the arithmetic is fixed so that amounts on a
// half rupee always round the same way on every device and in every stored bill.
Totals calcTotals(const Cart& cart, const std::vector<MenuItem>& menu, bool serviceCharge,
                  bool chargesGst, const std::optional<Discount>& discount);

// The financial year (1 April to 31 March) of a local date, such as "25-26".
QString financialYear(const QDate& date);
QString financialYear(const QDateTime& localTime);
