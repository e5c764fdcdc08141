#pragma once

#include "db/db.h"
#include "models/cart.h"
#include "models/customer.h"
#include "models/paymode.h"
#include "state/cloudclient.h"
#include "state/cloudsync.h"
#include "state/commandresult.h"
#include "state/livedevices.h"
#include "state/liveparsed.h"
#include "state/orderbook.h"
#include "state/ordercommand.h"

#include <functional>
#include <optional>
#include <QDate>
#include <QObject>
#include <QTimer>

struct ReceivedSnapshot;

// The one-line status the shell shows at its top.
struct StatusLine {
    QString text;
    bool isError = false;
};

// The answer of taking a payment: a refusal, or the stored bill and, when something after
// storing it failed, what failed (the bill stands all the same).
struct Payment {
    Refusal refusal;
    std::optional<BillRecord> bill;
    Refusal afterwards;
    bool needsCustomer = false; // refused for want of the delivery customer's name and phone
    QueuedSlip ticket;          // the last kitchen ticket, of what the kitchen did not have
    QueuedSlip billPrint;
};

// What an owner types to sign in or register: an email and password, or a mobile number and
// the code sent to it. The name is the restaurant's, read only by registration.
struct CloudAccountForm {
    QString name{};
    QString email{};
    QString password{};
    QString phone{};
    QString otp{};
};

// The answer of asking for a sign-in code: the code itself when the server hands it out (while
// it cannot send text messages), or why it failed.
struct OtpAnswer {
    std::optional<QString> devCode;
    Refusal error;
};

// The answer of a staff member's phone sign-in; mustChange: they still use the starting PIN.
struct StaffSignIn {
    Refusal error;
    bool mustChange = false;
};

// The one application state: staff, settings, menu and every open order. Screens read it, call
// its operations and redraw on changed(). Its operations live in one file per concern.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(bool needsSetup READ needsSetup NOTIFY changed)

public:
    static constexpr int tickIntervalMs = 60'000;

    AppState(Db& db, const Clock& clock, QObject* parent = nullptr);

    // Reads everything the screens need from the store; once at start-up.
    void load();
    // Starts the background tick: once at once, then every minute.
    void startBackground();
    void notifyListeners();

    // Settings: s() never touches the store; a stored empty value wins over the default.
    QString s(const QString& key, const QString& fallback = QString()) const;
    // Stores without waiting for the result and notifies; a failed write is only logged.
    void setSetting(const QString& key, const QString& value);
    // Stores and lets a failure reach the caller; does not notify.
    void saveLocal(const QString& key, const QString& value);

    int tableCount() const;
    bool serviceCharge() const;
    void setServiceCharge(bool on);
    bool kotMode() const;
    void setKotMode(bool on);
    bool gridView() const;
    void setGridView(bool on);
    bool needsSetup() const { return m_staff.empty(); }
    QString businessName() const;

    // Sets the number of dine-in tables (1 to 60); refused while a higher table has an order.
    Refusal setTableCount(int n);

    // Staff, sign-in and the audit log.
    bool login(const QString& pin);
    void logout();
    // The Lock button: the PIN screen on a counter; on a staff phone, which has no PIN screen of
    // its own, the staff sign-in ends.
    void lock();
    Refusal addStaff(const QString& name, Role role, const QString& pin);
    Refusal resetPin(const Staff& staff, const QString& pin);
    Refusal changeOwnPin(const QString& oldPin, const QString& newPin);
    Refusal removeStaff(const Staff& staff);
    // Writes under the name of the actor of the command being applied, else of the signed-in
    // user ("-" when nobody is); a failed write is only logged.
    void audit(const QString& action, const QString& detail);

    // Menu items.
    void saveItem(const MenuItem& item, bool isNew);
    void setInStock(const MenuItem& item, bool inStock);
    void deleteItem(const MenuItem& item);
    qint64 nextFreeCode() const;
    std::optional<MenuItem> itemWithCode(qint64 code, qint64 exceptId) const;
    const MenuItem* menuItem(qint64 id) const;
    // Stored menu rows left out of menu() because they could not be read.
    int unreadableMenuItems() const { return m_unreadableItems; }

    // Categories.
    Refusal addCategory(const QString& name);
    Refusal renameCategory(const MenuCategory& category, const QString& name);
    void setCategoryHidden(const MenuCategory& category, bool hidden);
    void reorderCategories(const std::vector<MenuCategory>& list);
    Refusal deleteCategory(const MenuCategory& category);
    // "All", the visible categories, then item categories that have no record.
    QStringList categories() const;
    // Every category name, hidden ones included, then item categories without a record.
    QStringList allCategoryNames() const;
    bool isHiddenCategory(const QString& name) const;

    // Open orders.
    const Cart& cartOf(qint64 place) const;
    // Adds delta (positive or negative) to one cart key; a quantity below 1 removes the key.
    Refusal change(qint64 place, qint64 key, qint64 delta);
    // The open order at a place, if any (it may have no items yet).
    const OpenOrder* orderAt(qint64 place) const;
    // The places with a running order, in the order they were opened.
    std::vector<qint64> runningPlaces() const;
    // Units of a key the kitchen has or is being sent; the order screen reduces only the rest.
    qint64 sentQty(qint64 place, qint64 key) const;
    // What a new kitchen ticket would carry: the cart beyond what the kitchen has or is being
    // sent.
    Cart pendingKot(qint64 place) const;
    qint64 roundsOf(qint64 place) const;
    // When the order's state was last set; now when it has none.
    qint64 sinceOf(qint64 place) const;
    QString refOf(qint64 place) const;
    QString stateOf(qint64 place) const;  // "free" or the order's state
    QString statusOf(qint64 place) const; // "free" or "running"
    Refusal setOrderState(qint64 place, const QString& state);
    OrderedMap<QString, int> stateCounts() const;
    // Open orders in a state, the longest-waiting first.
    std::vector<qint64> ordersIn(const QString& state) const;
    // Open orders whose state has not changed for more than 12 hours.
    std::vector<qint64> oldOrders() const;
    bool isOldOrder(qint64 place) const;
    // May be past the 999 tokens of a day; newOrderId then refuses.
    qint64 nextToken(const QString& source) const;
    // The place of a new order of a source; none when the day's 999 tokens are in use.
    std::optional<qint64> newOrderId(const QString& source) const;
    // "All 999 Takeaway tokens of today are in use", or none.
    Refusal tokensRefusal(const QString& source) const;
    // Moves an order to another table, merging when that table is running ("merged"). A store
    // failure is refused and leaves both tables as they were.
    CommandResult moveOrder(qint64 from, qint64 to);
    Refusal setDiscount(qint64 place, const std::optional<Discount>& discount);
    std::optional<Discount> discountOf(qint64 place) const;
    // The order's customer, edited in place by the order screen; created empty on first use.
    Customer& customerOf(qint64 place);
    Refusal customerChanged(qint64 place);
    Refusal setOrderRef(qint64 place, const QString& text);
    std::optional<QString> lookupName(const QString& phone);
    std::vector<Row> customerDirectory();
    // The order screen's search: exact code, code prefix, name prefix, word prefix, anywhere;
    // out-of-stock items after every other match; hidden categories left out.
    std::vector<MenuItem> searchItems(const QString& text) const;
    // Payment: stores the bill with the next number and frees the place, all in one store
    // transaction; a store failure leaves the order open and reaches the caller.
    BillRecord pay(qint64 place, const QString& mode, const QString& by = QString());
    // Payment at the counter with its rules: orders may be taken here, the order has items, a
    // home delivery has its customer's name and phone. Never throws: a store failure before
    // the bill is stored is a refusal, one after it is reported with the bill.
    Payment takePayment(qint64 place, PayMode mode, const QString& by = QString());
    // The reason a payment is refused for now, or none.
    Refusal paymentRefusal(qint64 place, PayMode mode) const;
    // A home delivery without its customer's name and phone.
    bool lacksDeliveryCustomer(qint64 place) const;
    // The admin or manager with this PIN (or PIN hash), if any.
    std::optional<Staff> approverFor(const QString& pin) const;
    std::optional<Staff> approverForHash(const QString& pinHash) const;
    // Voids a stored bill (a bills row) with an admin's or manager's PIN and a reason.
    Refusal voidBill(const Row& bill, const QString& reason, const QString& pin);
    // Takes one unit of an item the kitchen already has off the order, with the signed-in
    // manager's own PIN. The answer carries the unit for the CANCELLED ticket when one is due.
    struct Cancellation {
        Refusal refusal;
        QueuedSlip ticket; // the CANCELLED ticket
        QString approver;
    };
    Cancellation cancelSentItem(qint64 place, qint64 key, const QString& pin);
    // F8: the items the kitchen does not have yet go to it. The ticket is queued for the
    // printer together with the order's sent quantities, round and state, so it prints however
    // long the printer takes and a restart never sends a dish twice. A ticket with no printer to
    // go to is not queued and nothing counts as sent; with tickets switched off, a new order
    // only becomes cooking.
    CommandResult holdOrder(qint64 place);
    // Whether orders and payments may be taken on this device now.
    bool canTransact() const;
    // Offline and main-device warnings; a counter that is not linked to the cloud has none.
    std::optional<StatusLine> statusLine() const;

    // The device's part in the restaurant's running orders. A client (a staff phone, or a
    // counter following another main device) shows the main device's orders and sends its
    // changes there as commands; the main device holds every order and prints for all.
    QString hubMode() const; // "hub_mode": "off" or "cloud"
    bool isStaffPhone() const { return hubMode() == QLatin1String("cloud"); }
    bool isHubClient() const { return isStaffPhone() || m_viaMain; }
    bool isMain() const;
    bool canBecomeMain() const;
    bool viaMain() const { return m_viaMain; }
    // The network side of it; main sets the relay's. Without one nothing is pushed, polled or
    // sent, and an inert one answers.
    void setLiveDevices(LiveDevices* live) { m_live = live; }
    LiveDevices& live() const;
    void setKeepAlive(KeepAlive* keepAlive) { m_keepAlive = keepAlive; }
    KeepAlive& keepAlive() const;

    // The main device.
    void setMainDevice(bool on);
    // A staff phone of a manager or cashier becomes the main device; none, or why not.
    void becomeMainFromStaff(std::function<void(Refusal)> done);
    void updateKeepAwake();
    bool keepScreenOn() const { return m_keepScreenOn; }
    std::optional<QString> lowBatteryNote() const;

    // Another main device, as the relay names it: while there is one, a counter follows it as
    // a client and shows its menu and orders; without one, its own come back.
    void followMain(const std::optional<QString>& name);
    const std::optional<QString>& otherMain() const { return m_otherMain; }
    // What a client shows of the main device: its menu and settings when the snapshot carries
    // them, its takings and its orders, except at the places `keep` holds (a change of this
    // device is on its way there).
    void showMain(const ReceivedSnapshot& snapshot, const std::function<bool(qint64)>& keep);
    // The role of main device passed to this one: the running orders the device before held,
    // as its last snapshot has them, become this device's, their dishes found by uid on this
    // menu, stored in one transaction. A place where this device has a running order of its
    // own keeps it. Answers what was left out, one line each.
    QStringList takeOverOrders(const ReceivedSnapshot& before);

    // Order commands. Every change of an order, from this device's screens or from another
    // device, is one command with its rules in one place. submit: the signed-in staff member's
    // command; a client checks and shows it, then sends it to the main device.
    CommandResult submit(const OrderCommand& command);
    // Checks the command for the actor and makes its effect; the device holding the orders.
    // When the store fails on the way, the answer says so (notStored) and the orders are read
    // again from the store, so that the screens never show what the file does not hold.
    CommandResult apply(const OrderCommand& command, const Actor& actor);
    // The settings, open orders and today's takings as the store holds them, after a change
    // that did not reach it.
    void reloadFromStore();
    // Why the actor may not make the change now, or none.
    Refusal commandRefusal(const OrderCommand& command, const Actor& actor) const;
    // The command's PIN is the actor's own (an admin's for the owner).
    bool approves(const OrderCommand& command, const Actor& actor) const;
    // A table of this restaurant or a token of a source, else why not.
    Refusal placeRefusal(Place place) const;
    // A command for the order at the place as this device sees it, for the signed-in person.
    OrderCommand commandFor(OrderCommand::Kind kind, qint64 place) const;
    OrderCommand lineCommand(OrderCommand::Kind kind, qint64 place, qint64 key) const;
    Actor localActor() const;
    // The staff member a command of another device acts for, as this device knows them.
    Parsed<Actor> senderOf(const OrderCommand& command) const;
    std::optional<ItemRef> itemRefOf(qint64 key) const;
    std::optional<qint64> keyOf(const ItemRef& item) const;

    // The cloud. The network side is handed in by main (a test hands in its own); without one,
    // every request fails as if the device had no network. Answers arrive on the event thread.
    using Answer = std::function<void(Refusal)>;
    void setCloudClient(CloudClient* client) { m_cloud = client; }
    // The "api_url" setting, or the address built into this program (none by default).
    QString apiBase() const;
    static QString builtInApiUrl();
    bool cloudConfigured() const;
    bool signedIn() const;
    // Both: the device takes part in the restaurant's cloud account.
    bool cloudLinked() const { return cloudConfigured() && signedIn(); }
    // Whether the last request that ended reached the server.
    bool online() const { return m_online; }
    // This device's identifier, made and stored the first time it is needed.
    QString deviceId();
    // "device_name", else the machine's own name, else the kind of device.
    QString deviceLabel() const;
    // The owner's way to the server ("cloud_token", when there is one).
    ApiLink api() const;
    // The staff member's own token, on a phone signed in with a staff login.
    ApiLink staffApi() const;

    // The owner's account; each answers none, or the message to show.
    void cloudLogin(const CloudAccountForm& form, Answer done);
    void cloudRegister(const CloudAccountForm& form, Answer done);
    void sendOtp(const QString& phone, std::function<void(OtpAnswer)> done);
    void cloudChangePassword(const QString& current, const QString& next, Answer done);
    void cloudSignOut();
    QString cloudName() const;
    // The first sync of a newly linked device, run after every sign-in; the synchroniser
    // installs it. Until one does, signing in links the device without syncing.
    void setJoinCloud(std::function<void(std::function<void()>)> join) {
        m_joinCloud = std::move(join);
    }
    // The synchroniser of the outbox; until one is set nothing is sent (the outbox still fills).
    void setSync(CloudSync* sync) { m_sync = sync; }
    CloudSync* sync() const { return m_sync; }
    // Run after every sign-in. At the first link of a device it uploads everything the device
    // has and pulls the cloud's whole history in one run, then drops the sample menu when the
    // cloud has a menu; afterwards it syncs as usual.
    void joinCloud(Answer done);
    // The account screen's button: joinCloud until the first link is done, then syncNow.
    void syncCloudNow(Answer done);
    // Reloads what pulled changes may have touched and notifies.
    void onPulled();
    // Photos that arrived as text become files of this device.
    void restoreItemPhotos();
    // Photos of items saved before photos travelled are encoded and queued.
    void backupOldPhotos();
    // The time of the last complete sync ("last_backup_ms"), none when there was none.
    std::optional<qint64> lastBackup() const;
    // A linked, first-synced device that no complete sync has reached for 48 hours.
    bool backupWarning() const;
    static constexpr qint64 backupWarningMs = 48LL * 60 * 60 * 1000;
    int outboxCount();
    int rejectedCount();
    // The synchroniser's last failure, none when it has none.
    std::optional<QString> syncError() const;
    bool syncBusy() const;

    // Set after a sign-out this device did not ask for; cleared by every sign-in.
    const std::optional<QString>& signedOutNote() const { return m_signedOutNote; }

    // Staff phone logins, the owner's side: the server's status object by staff uid (empty
    // when not linked or on any failure), and handing out a login with a starting PIN.
    void staffLoginStatus(std::function<void(QMap<QString, Json>)> done);
    void setStaffLogin(const Staff& staff, const QString& login, const QString& startPin,
                       Answer done);

    // A staff member's own phone.
    void staffSignIn(const QString& login, const QString& pin,
                     std::function<void(StaffSignIn)> done);
    void staffChangePin(const QString& next, Answer done);
    // Ends the staff sign-in of this phone; a note says why when the phone did not ask for it.
    void staffSignOut(const std::optional<QString>& note = std::nullopt);
    // The signed-in staff member of a phone becomes the user and the whole staff list.
    void applyStaffSession();
    // Empties the settings of a phone's staff sign-in; a store failure reaches the caller.
    void clearStaffSession();

    // The update check: only with a server address; any failure leaves things as they were.
    // Its finding is kept as the properties "newVersion", "updateUrl" and "updateNotes".
    void checkForUpdate(std::function<void()> done = {});
    std::optional<QString> newVersion() const;

    // Customer directory: stores a name for a 10-digit phone number (replacing the name saved
    // before), writes "Customer saved" to the audit log and notifies.
    Refusal saveCustomer(const QString& name, const QString& phone);

    // The amounts of a place's order with its discount, the service charge and its GST rule.
    Totals totalsOf(qint64 place) const;

    const std::vector<Staff>& staff() const { return m_staff; }
    const std::optional<Staff>& current() const { return m_current; }
    const std::vector<MenuItem>& menu() const { return m_menu; }
    const std::vector<MenuCategory>& categoryList() const { return m_categoryList; }
    // Changes whenever the menu or the category list is replaced.
    quint64 menuRevision() const { return m_menuRevision; }
    const Settings& settings() const { return m_settings; }
    const Takings& today() const { return m_today; }
    const QTimer* tickTimer() const { return m_tickTimer; }

    Db& db() { return m_db; }
    const Clock& clock() const { return m_clock; }

signals:
    void changed();
    // A slip was queued for its printer; the print queue takes it once its change is committed.
    void slipQueued();

private:
    void tick();
    Refusal checkCategoryName(const QString& name, qint64 exceptId) const;
    Cancellation cancelSentCore(qint64 place, qint64 key, const Staff& approver);
    // The kitchen side of a hold, for whoever the print routes know as `routeBy` ("" on this
    // device itself).
    QueuedSlip sendToKitchen(qint64 place, const QString& routeBy);
    // The slips of a payment, in the bill's transaction: what the kitchen has not had, and the
    // bill.
    QueuedSlip lastKitchenSlip(const WriteTransaction& t, qint64 place, const QString& routeBy);
    QueuedSlip billSlip(const WriteTransaction& t, const BillRecord& bill, const QString& routeBy);
    // A slip for the printer the routes give `routeBy` for `kind` ("kot", "bill"); the
    // cancelled ticket's printer is never routed.
    QueuedSlip queueSlip(const WriteTransaction& t, const QString& kind, const QString& routeBy,
                         const Json& body);
    void claimToken(qint64 place);
    // The way without a token: staff sign-in and the update check.
    ApiLink openApi() const;
    // After a sign-in or registration: takes the token (never a second account's), registers
    // the device and joins the account's data.
    void afterAuth(const Json& answer, const std::optional<QString>& name, Answer done);
    // Tells the server about this device and stores the bill series it hands out; a failure
    // keeps the series the device had.
    void registerDevice(std::function<void()> done);
    // A counter following another main device shows that one's menu and orders; leaving, its
    // own come back from the store.
    void enterViaMain();
    void leaveViaMain();
    // The tick's cloud steps: sample promotion, photo backfill, sync if needed.
    void cloudTick();
    bool syncReady() const;
    // After a payment or a customer save: a sync within seconds on a first-synced device.
    void kickSync();
    // Sends the end of a phone login to the server; a failure changes nothing here.
    void endStaffLogin(const Staff& staff);
    void loadOrderMeta();
    void setState(OpenOrder& order, OrderState state);
    // The effect of a checked command; on a client only on what it shows.
    CommandResult effect(const OrderCommand& command, const Actor& actor);
    // The order a command names at its place, opened under the command's uid when new.
    OpenOrder& openFor(const OrderCommand& command);
    // Moves or merges; stores both tables when this device holds the orders. True: merged.
    bool moveEffect(qint64 from, qint64 to, bool holds);
    // On becoming a client: its own menu leaves the screens.
    void dropOwnMenu();
    void storeCart(qint64 place);
    // An order left without items has ended: its details go with it.
    void endIfEmpty(qint64 place);
    void readToday();
    // Today's figures follow a paid bill in memory; on another day they are read again. Answers
    // what failed, if anything.
    Refusal addToToday(const BillRecord& bill);
    // pay, also answering what failed after the bill was stored.
    struct StoredPayment {
        BillRecord bill;
        Refusal afterwards;
        QueuedSlip lastTicket;
        QueuedSlip billPrint;
    };
    StoredPayment storePayment(qint64 place, const QString& mode, const QString& by,
                               const QString& routeBy);
    qint64 storedToken(qint64 base) const;
    QString todayText() const;
    void reloadMenu();
    // The menu and the search names that go with it.
    void setMenuItems(std::vector<MenuItem> items);
    void setCategoryList(std::vector<MenuCategory> categories);
    // Reads the stored open orders and their details, leaving out empty carts.
    void loadOrders();
    void saveOrderMeta();
    // The "ometa" text of every open order, leaving one place out when asked.
    QString orderMetaText(std::optional<qint64> without = std::nullopt) const;
    const Staff* staffWithHash(const QString& hash) const;
    void reloadStaffKeepingCurrent();

    Db& m_db;
    const Clock& m_clock;

    std::vector<Staff> m_staff;
    std::optional<Staff> m_current;
    std::vector<MenuItem> m_menu;
    int m_unreadableItems = 0;
    std::vector<MenuCategory> m_categoryList;
    quint64 m_menuRevision = 0;
    OrderBook m_orders;
    Settings m_settings;
    Takings m_today{{"total", 0}, {"count", 0}, {"Cash", 0},
                    {"UPI", 0},   {"Card", 0},  {"Online", 0}};
    QDate m_todayDate; // the day m_today was read for
    QTimer* m_tickTimer = nullptr;
    bool m_online = true;
    CloudClient* m_cloud = nullptr;
    std::function<void(std::function<void()>)> m_joinCloud;
    CloudSync* m_sync = nullptr;
    std::optional<QString> m_signedOutNote;
    LiveDevices* m_live = nullptr;
    KeepAlive* m_keepAlive = nullptr;
    bool m_viaMain = false;
    std::optional<QString> m_otherMain;
    bool m_keepScreenOn = false;
    const Actor* m_acting = nullptr; // while a command is applied: whom it acts for
    // The last store write of the open orders that failed, while a command is applied.
    std::optional<QString> m_storeFailure;

    // Lower-case names, their words and code texts, in menu order, for searchItems.
    struct SearchName {
        QString lower;
        QStringList words;
        QString code;
    };
    std::vector<SearchName> m_searchNames;
};
