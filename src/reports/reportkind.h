#pragma once

#include <array>
#include <QString>

// The report tables, in the order the reports screen offers them.
enum class ReportKind { Daily, Items, Payment, Gst, Staff, Source, Branch, Bills };

inline constexpr std::array<ReportKind, 8> reportKinds{
    ReportKind::Daily, ReportKind::Items,  ReportKind::Payment, ReportKind::Gst,
    ReportKind::Staff, ReportKind::Source, ReportKind::Branch,  ReportKind::Bills};

// "Daily sales", "Item-wise", "Payment method", "GST", "Staff-wise", "Order source",
// "Branch comparison", "All bills".
QString reportLabel(ReportKind kind);
