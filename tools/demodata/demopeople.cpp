// The people and the business details of the demo restaurant.
#include "demodata.h"

// Built on the first call; the reference stays valid until the program ends, as with the other
// lists here. The order matters: staffWith in the generator takes the first person of a role, and
// needs an Admin, a Manager and a Cashier to find.
const std::vector<DemoStaff>& demoStaff() {
    // PINs are printed by the tool and listed in the README; they only open demo files.
    static const std::vector<DemoStaff> staff{
        {"Anil Mehta", Role::Admin, "1111"},    {"Priya Sharma", Role::Manager, "2222"},
        {"Ravi Kumar", Role::Cashier, "3333"},  {"Suresh Yadav", Role::Waiter, "4444"},
        {"Deepak Singh", Role::Waiter, "4445"}, {"Ramesh Thapa", Role::Kitchen, "5555"},
    };
    return staff;
}

// The generator reads some of these back. "tables" must be at least 4, since openOrders may look
// for four different tables, and each commission key ends in the platform's name as saveBill looks
// it up.
const std::vector<DemoSetting>& demoSettings() {
    static const std::vector<DemoSetting> settings{
        {"biz_name", "Swad Family Restaurant"},
        {"biz_addr", "14, MG Road, Camp, Pune 411001"},
        {"biz_gstin", "27AAKFS4821M1ZQ"},
        {"biz_fssai", "11521034000412"},
        {"biz_upi", "swadfamily@icici"},
        {"biz_footer", "Thank you! Visit again."},
        {"tables", "12"},
        {"commission_Swiggy", "18"},
        {"commission_Zomato", "20"},
    };
    return settings;
}

// Changing this list or the last names changes the regulars that a seed gives. Full names may
// repeat among them; the phone number is what differs.
const std::vector<const char*>& demoFirstNames() {
    static const std::vector<const char*> names{
        "Aarav",  "Aditi",  "Akash",  "Ananya", "Arjun",  "Bhavna", "Chetan",  "Deepa",
        "Divya",  "Gaurav", "Harsh",  "Isha",   "Jatin",  "Kavya",  "Karan",   "Lakshmi",
        "Manish", "Meera",  "Mohit",  "Neha",   "Nikhil", "Pooja",  "Prakash", "Rahul",
        "Rekha",  "Rohan",  "Sachin", "Sakshi", "Sanjay", "Shreya", "Sneha",   "Sunil",
        "Tanvi",  "Tushar", "Varun",  "Vidya",  "Vikram", "Vinod",  "Yash",    "Zoya",
    };
    return names;
}

const std::vector<const char*>& demoLastNames() {
    static const std::vector<const char*> names{
        "Agarwal",   "Bhosale",  "Chavan",   "Deshmukh", "Desai",  "Gupta",  "Iyer",  "Jain",
        "Joshi",     "Kapoor",   "Kulkarni", "Malhotra", "Menon",  "Nair",   "Patel", "Patil",
        "Pawar",     "Rao",      "Reddy",    "Shah",     "Shinde", "Sinha",  "Verma", "Khan",
        "Fernandes", "Banerjee", "Chopra",   "Naik",     "Pillai", "Saxena",
    };
    return names;
}

// Picked evenly, so a reason listed twice would come up twice as often. The list must not be
// empty, as pick reads an element in any case.
const std::vector<const char*>& demoVoidReasons() {
    static const std::vector<const char*> reasons{
        "Customer cancelled", "Wrong items billed",          "Duplicate bill",
        "Payment failed",     "Items changed, billed again",
    };
    return reasons;
}
