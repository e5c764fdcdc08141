/*
 * Serves a shared, read-only list of bills to a list view, one row per bill. setBills swaps the
 * whole list, and data makes each text when the view asks for it.
 */
#include "ui/reports/reportbillsmodel.h"

#include "models/billnumber.h"
#include "models/money.h"
#include "ui/common/storeddate.h"

void ReportBillsModel::setBills(Bills bills) {
    // The reset brackets the swap, so views drop their old rows and indexes before reading the new
    // list.
    beginResetModel();
    m_bills = std::move(bills);
    endResetModel();
}

int ReportBillsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no rows; neither has a model without bills.
    return parent.isValid() || !m_bills ? 0 : static_cast<int>(m_bills->size());
}

QVariant ReportBillsModel::data(const QModelIndex& index, int role) const {
    // Also covers the null list: rowCount is zero then, so no index passes and the dereference
    // below is not reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Db::ReportBill& b = (*m_bills)[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole:
        return b.id;
    case NumberRole:
        return billNumber(b.fy, b.series, b.seq);
    case VoidedRole:
        return b.voided;
    case LineRole:
        return storedDateText(b.createdAt, QStringLiteral("dd MMM, hh:mm AP")) +
               QStringLiteral(" · ") + b.mode + QStringLiteral(" · ") +
               b.source.value_or(QString());
    case TotalRole:
        return inr(b.total);
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportBillsModel::roleNames() const {
    // These are the names QML delegates read, so renaming one breaks its bindings.
    return {{IdRole, "billId"},
            {NumberRole, "number"},
            {VoidedRole, "voided"},
            {LineRole, "line"},
            {TotalRole, "total"}};
}
