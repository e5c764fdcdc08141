#pragma once

#include "db/db.h"

#include <memory>
#include <QAbstractListModel>
#include <QQmlEngine>
#include <vector>

// The bill list of the reports screen: every bill of the period, newest first, voided ones
// included. Texts are made when a row is drawn, so a year of bills costs nothing until shown.
class ReportBillsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports screen")

public:
    enum Roles { IdRole = Qt::UserRole + 1, NumberRole, VoidedRole, LineRole, TotalRole };

    explicit ReportBillsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    using Bills = std::shared_ptr<const std::vector<Db::ReportBill>>;
    // Shares the screen's fetched bills rather than copying a year of them.
    void setBills(Bills bills);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    Bills m_bills;
};
