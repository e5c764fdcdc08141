#pragma once

#include "models/staff.h"

#include <vector>

// The fixed content of the demo restaurant: its menu, people and business details.

struct DemoAddon {
    const char* name;
    double price;
};

struct DemoItem {
    const char* name;
    double price;
    double half; // 0: no half portion
    int gst;
    bool veg;
    std::vector<DemoAddon> addons;
};

struct DemoCategory {
    const char* name;
    double weight; // share of the lines of an average order
    // Best sellers first: the generator orders the first items of a category more often.
    std::vector<DemoItem> items;
};

const std::vector<DemoCategory>& demoMenu();

struct DemoStaff {
    const char* name;
    Role role;
    const char* pin;
};

const std::vector<DemoStaff>& demoStaff();

struct DemoSetting {
    const char* key;
    const char* value;
};

const std::vector<DemoSetting>& demoSettings();

// Name parts for the regular customers.
const std::vector<const char*>& demoFirstNames();
const std::vector<const char*>& demoLastNames();

// Why a bill was cancelled after it was printed.
const std::vector<const char*>& demoVoidReasons();
