#pragma once

#include "ui/common/keyedlistmodel.h"
#include "ui/common/stateview.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// What a key of the order screen asks for.
enum class OrderKey { None, Help, Pay, Move, Hold, Customer, Discount, Search, Back };
struct OrderKeyAction {
    OrderKey key = OrderKey::None;
    QString payMode; // with Pay: "Cash", "UPI", "Card" or the delivery app's online mode
    bool operator==(const OrderKeyAction&) const = default;
};

// One order being taken: the menu it offers (chips, cards, search), its lines and totals, and
// what each key and button does. The screen lays it out; every change goes through AppState.
class OrderController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString orderState READ orderState NOTIFY changed)
    Q_PROPERTY(QString stateLabel READ stateLabelText NOTIFY changed)
    Q_PROPERTY(QString nextAction READ nextAction NOTIFY changed)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(bool canDiscount READ canDiscount NOTIFY changed)
    Q_PROPERTY(bool canTransact READ canTransact NOTIFY changed)
    Q_PROPERTY(bool isTable READ isTable NOTIFY changed)
    Q_PROPERTY(QString platform READ platform NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(QString customerLine READ customerLine NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)
    // On a client: what became of this device's last change of the order.
    Q_PROPERTY(QString commandNote READ commandNote NOTIFY changed)
    Q_PROPERTY(bool commandRefused READ commandRefused NOTIFY changed)
    Q_PROPERTY(bool gridView READ gridView NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY changed)
    // {id, title, price, inStock, veg, letter, tone, image, half, halfCount, hasOptions, qty,
    //  key, highlighted}
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    // The same rows for the screen's views, keyed by item id and by cart key.
    Q_PROPERTY(KeyedListModel* itemsModel READ itemsModel CONSTANT)
    Q_PROPERTY(KeyedListModel* linesModel READ linesModel CONSTANT)
    // {key, name, codeName, detail, gstDetail, qty}
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    // {label, value, strong}
    Q_PROPERTY(QVariantList totalRows READ totalRows NOTIFY changed)
    Q_PROPERTY(QString itemCountText READ itemCountText NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString discountButtonText READ discountButtonText NOTIFY changed)

public:
    explicit OrderController(QObject* parent = nullptr);

    qint64 place() const { return m_place; }
    void setPlace(qint64 place);

    QString title() const;
    QString orderState() const;
    QString stateLabelText() const;
    QString nextAction() const;
    bool hasItems() const;
    bool canPay() const;
    bool canDiscount() const;
    bool canTransact() const;
    bool isTable() const { return m_place >= 1 && m_place <= 999; }
    bool isDelivery() const;
    QString platform() const;
    bool hasCustomer() const;
    QString customerLine() const;
    QString commandNote() const;
    bool commandRefused() const;
    QString statusText() const;
    bool statusIsError() const;
    bool gridView() const { return m_state && m_state->gridView(); }
    QStringList categories() const;
    QString category() const;
    void setCategory(const QString& category);
    QString search() const { return m_search; }
    void setSearch(const QString& text);
    int highlighted() const { return m_highlighted; }
    QVariantList items() const;
    QVariantList lines() const;
    KeyedListModel* itemsModel() { return &m_itemsModel; }
    KeyedListModel* linesModel() { return &m_linesModel; }
    QVariantList totalRows() const;
    QString itemCountText() const;
    QString summaryText() const;
    QString totalText() const;
    QString discountButtonText() const;

    Q_INVOKABLE void add(qint64 key);
    // Minus on a stepper: false when every unit is already with the kitchen, so the screen opens
    // the cancel-sent dialog instead.
    Q_INVOKABLE bool remove(qint64 key);
    Q_INVOKABLE void advance();
    // Up and Down in the search box; false when there is nothing to move through.
    Q_INVOKABLE bool moveHighlight(int step);
    // Enter in the search box: adds the highlighted dish, or asks for its options dialog, or
    // says why it cannot be added. True when it was added.
    Q_INVOKABLE bool enterSearch();
    // An order-screen key: what it asks for, or None when its condition fails.
    OrderKeyAction keyAction(int key, int modifiers) const;
    // Emits the key's request; false when the key asks for nothing here.
    Q_INVOKABLE bool keyPressed(int key, int modifiers);
    Q_INVOKABLE QString onlineMode() const;
    // What a client device asks before it takes a payment, "Take ₹1,180 by UPI?"; empty where
    // the payment goes at once (the counter) or is refused at once with its reason.
    Q_INVOKABLE QString payQuestion(const QString& mode) const;

signals:
    void helpRequested();
    void payRequested(const QString& mode);
    void moveRequested();
    void holdRequested();
    void customerRequested();
    void discountRequested();
    void searchRequested();
    void backRequested();
    void optionsRequested(qint64 itemId);
    // A short message for the screen's toast.
    void message(const QString& text, int seconds);

private:
    std::vector<MenuItem> visibleItems() const;
    void updateModels();

    qint64 m_place = 0;
    QString m_category = QStringLiteral("All");
    QString m_search;
    int m_highlighted = 0;
    KeyedListModel m_itemsModel{QStringLiteral("id")};
    KeyedListModel m_linesModel{QStringLiteral("key")};
};
