#pragma once

#include <QString>

// The customer of an open order; the order screen edits it in place.
struct Customer {
    QString name;
    QString phone;
    bool regular = false; // paying stores the customer in the directory

    bool isEmpty() const { return name.isEmpty() && phone.isEmpty(); }
};

struct Discount {
    bool percent = false; // true: value is a percentage of the order; false: rupees
    double value = 0;
};
