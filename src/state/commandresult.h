#pragma once

#include "models/bill.h"
#include "models/staff.h"

#include <optional>
#include <QString>

// An operation a user starts answers nothing on success, or the one-line message to show.
using Refusal = std::optional<QString>;

// Who a change of an order is made for: a staff member as the device holding the orders knows
// them. The owner's own sign-in, which has no staff row, has no uid.
struct Actor {
    QString uid;
    QString name;
    Role role = Role::Waiter;
};

// Why a slip did not print: no printer is set up for it, or the printer failed, its message
// saying how. Screens word the two apart by this, never by the message's text.
enum class PrintProblem { NotSetUp, PrinterFailed };
struct PrintFailure {
    PrintProblem problem = PrintProblem::PrinterFailed;
    QString text;
};
// What became of a slip: nothing when it printed.
using SlipOutcome = std::optional<PrintFailure>;

// A slip the store keeps for its printer until it has printed: its print-queue row, or why
// none was queued (no printer set up for it). Neither when there was nothing to print.
struct QueuedSlip {
    qint64 row = 0;
    SlipOutcome problem;
    bool queued() const { return row > 0; }
};

// What applying a command did: a refusal (why nothing changed), or its effect's answers.
struct CommandResult {
    std::optional<QString> refusal;
    std::optional<BillRecord> bill;    // pay
    std::optional<QString> afterwards; // pay: what failed after the bill was stored
    bool needsCustomer = false;        // pay refused for want of the delivery customer
    QString approver;                  // cancel
    // The slips the command queued with its change: the kitchen ticket of a hold or a payment
    // (a cancellation's CANCELLED ticket), and a payment's bill.
    QueuedSlip ticket;
    QueuedSlip billPrint;
    bool merged = false; // move
    // Part of the change did not reach the store: nothing of it counts, and the orders shown
    // are the store's again.
    bool notStored = false;

    static CommandResult refused(const QString& why) {
        CommandResult result;
        result.refusal = why;
        return result;
    }
};
