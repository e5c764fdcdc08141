#pragma once

#include "db/writetransaction.h"
#include "models/bill.h"
#include "models/business.h"
#include "models/cart.h"
#include "models/category.h"
#include "models/clock.h"
#include "models/json.h"
#include "models/menuitem.h"
#include "models/staff.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <QMap>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <string>
#include <unordered_map>
#include <vector>

// Today's takings: "total", "count", "Cash", "UPI", "Card", "Online", and any other mode seen.
using Takings = QMap<QString, double>;
// Adds bills of a mode: "Online (Swiggy)" and "Online (Zomato)" count as "Online".
void addTakings(Takings& takings, const QString& mode, double total, double count = 1);

// A store that cannot be opened or upgraded.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one object that reads and writes the database file. Every write of a synchronised record
// is one transaction together with its outbox row.
class Db {
public:
    static constexpr int schemaVersion = 18;
    static constexpr const char* fileName = "tarvik_pos.db";

    // Opens (creating or upgrading) the file in the data folder. Throws DbError; a failed
    // upgrade is rolled back, so the file stays as it was.
    static std::unique_ptr<Db> open(const QString& folder, const Clock& clock);

    QString path() const { return m_path; }
    const Clock& clock() const { return m_clock; }

    long long _now() const { return m_clock.nowMs(); }
    // 16 lowercase hexadecimal characters from 8 secure random bytes.
    static QString newUid();

    // Start-up reads and the settings write.
    Settings loadSettings();
    void saveSetting(const QString& key, const QString& value);
    // The menu items that can be read; see readMenu.
    std::vector<MenuItem> menuItems();
    // The menu, and how many stored rows could not be read as items (add-ons that are not a
    // JSON list, a price that is NULL or a text ...). Such a row is left out with a log line and
    // left as it is in the file, so that one bad row never keeps the counter from starting.
    struct MenuRead {
        std::vector<MenuItem> items;
        int unreadable = 0;
    };
    MenuRead readMenu();
    std::vector<MenuCategory> categories();
    std::vector<Staff> staff();
    Carts loadCarts();
    Takings todaySummary();

    // Menu items and categories.
    qint64 insertItem(const MenuItem& item);
    void updateItem(const MenuItem& item);
    void deleteItem(qint64 id);
    qint64 insertCategory(const QString& name);
    void renameCategory(qint64 id, const QString& name);
    void setCategoryHidden(qint64 id, bool hidden);
    void reorderCategories(const std::vector<qint64>& ids);
    void deleteCategory(qint64 id);
    int itemCountInCategory(const QString& name);

    // Staff.
    qint64 insertStaff(const QString& name, Role role, const QString& pinHash);
    void updateStaffPin(qint64 id, const QString& pinHash);
    void deleteStaff(qint64 id);

    // Customers.
    void saveCustomer(const QString& phone, const QString& name);
    std::optional<QString> customerName(const QString& phone);
    std::vector<Row> customerStats();
    // Customers with bills (latest first), then saved customers without bills:
    // "phone", "name", "bills", "spent", "last_visit".
    std::vector<Row> customerDirectory();
    std::vector<Row> billsOfCustomer(const QString& phone);

    // Open orders; never recorded for the cloud.
    void saveCart(qint64 place, const Cart& cart);
    // Several open orders and the order meta in one transaction, so that a move or a merge is
    // never half done: the dishes are on one table or the other, never on both.
    void saveCarts(const std::vector<std::pair<qint64, Cart>>& carts, const QString& orderMeta);

    // Bills. The number is taken inside the bill's own transaction; a failing insert is rolled
    // back and thrown to the caller. The same transaction closes the place's stored order (and,
    // when given, rewrites the order meta without it), so that after a crash an order is either
    // still open and unbilled or billed and gone, never both.
    BillRecord saveBill(const Customer& customer, const std::vector<BillLine>& lines,
                        const QString& mode, const QString& platformId, const QString& staff,
                        double commissionPercent, qint64 place, const Totals& totals,
                        const std::optional<QString>& orderMetaAfter = std::nullopt);
    void voidBill(qint64 id, const QString& reason, const QString& by);
    std::vector<Row> todayBills();
    // The stored bill with this id, every column; none when there is no such bill.
    std::optional<Row> billById(qint64 id);

    // Audit.
    void logAudit(const QString& user, const QString& action, const QString& detail);
    std::vector<Row> auditLogs();

    // Reports and day close.
    // Every bill, voided ones included, created in [from, to) by the stored local text; newest
    // first by creation time.
    std::vector<Row> billsBetween(const QDateTime& from, const QDateTime& to);
    // The columns of a bill that the reports read, as stored. Reports run over a year of bills
    // on every redraw, which full rows are too heavy for.
    struct ReportBill {
        qint64 id = 0;
        QString createdAt;
        bool voided = false;    // "voided" is 1
        double total = 0;       // NULL as 0
        bool wholeTotal = true; // "total" is stored as an integer (or NULL)
        double sub = 0;         // these four: NULL as 0
        double tax = 0;
        double discount = 0;
        double commission = 0;
        QString mode; // these three: NULL as empty
        QString staff;
        QString branch;
        std::optional<QString> source;
        std::optional<QByteArray> lines; // the JSON text, UTF-8
        QString fy;
        QString series; // NULL as empty
        qint64 seq = 0;
    };
    // The same bills as billsBetween, in the same order. A number column holding a text throws
    // RecordError.
    std::vector<ReportBill> reportBillsBetween(const QDateTime& from, const QDateTime& to);
    // What changes when the bills of [from, to) change: a new bill takes a new id, a void, here
    // or pulled from another device, marks the bill and moves its "updated_at". Read through
    // indexes, without decoding a bill.
    struct BillsStamp {
        qint64 topId = 0;
        qint64 count = 0;
        qint64 voided = 0;
        qint64 changed = 0;
        bool operator==(const BillsStamp&) const = default;
    };
    BillsStamp billsStamp(const QDateTime& from, const QDateTime& to);
    // Bills created since local midnight and voided: "count" and "total" (0 and 0 for none).
    QMap<QString, double> todayVoids();
    // The 30 most recent day closes, newest first.
    std::vector<Row> dayCloses();
    // Inserts a day_close row from the values (column name to value; "uid" and "updated_at" are
    // added here) and queues it for the cloud in the same transaction. Answers the new id.
    qint64 saveDayClose(const Row& values);

    // Keys that travel to the other devices of the restaurant.
    static bool syncableSetting(const QString& key);

    // Queues one change for the cloud; only inside the transaction of the change itself.
    void _enqueue(const WriteTransaction& inTransaction, const QString& collection,
                  const QString& uid, long long updatedAt, const Json& data, bool deleted = false);

    void _enqueueCategory(const WriteTransaction& inTransaction, qint64 id, bool deleted = false);
    void _enqueueItem(const WriteTransaction& inTransaction, qint64 id, bool deleted = false);
    // The synchronised members of a row of each collection.
    static Json _itemSyncData(const Row& row);
    static Json _categorySyncData(const Row& row);
    static Json _staffSyncData(const Row& row);
    // Every column but "id" and "uid".
    static Json _plainRow(const Row& row);

    // The commands a client device has made for the main device: kept, with the staff member
    // they act for and the sign-in that sends them, until the main device has applied them.
    struct QueuedCommand {
        qint64 seq = 0;
        qint64 place = 0;
        QString actor;     // the staff uid ("" for the owner)
        QString token;     // the sign-in that made it sends it, whoever is signed in by then
        QString body;      // the command's JSON text
        bool sent = false; // the relay has it
    };
    void queueCommand(const QueuedCommand& command);
    std::vector<QueuedCommand> queuedCommands(); // oldest first
    void markCommandSent(qint64 seq);
    void removeCommand(qint64 seq);

    // Slips waiting for their printer, oldest first. A slip is queued only inside the
    // transaction of what it prints, and leaves the queue when the printer has it.
    struct PrintRow {
        qint64 id = 0;
        QString kind;         // "kot", "cancel" or "bill"
        QString by;           // whose slip: the print routes choose its printer by this name
        QString body;         // JSON: what to print
        bool sending = false; // its bytes may be on their way
        bool reprint = false;
        int attempts = 0;
        qint64 nextAt = 0; // ms since the epoch; not tried before
        QString problem;   // why the last try failed
    };
    qint64 _queuePrint(const WriteTransaction& inTransaction, const QString& kind,
                       const QString& by, const Json& body);
    std::vector<PrintRow> printQueue();
    // Stored before the bytes go: a slip found so after a restart may be on paper already.
    void printStarting(qint64 id);
    void printDone(qint64 id);
    void printFailed(qint64 id, const QString& problem, qint64 nextAt);
    // A slip that may be on paper already, from another device: it prints marked as a reprint.
    void markReprint(qint64 id);
    // The slips a crash interrupted while sending print again, marked as reprints.
    int markInterruptedPrints();
    void retryPrintsNow();

    // Cloud synchronisation: the outbox, pulled changes, and changes set aside.
    struct OutboxRow {
        qint64 id = 0;
        QString collection;
        QString uid;
        long long updatedAt = 0;
        bool deleted = false;
        QString json;
    };
    // The oldest queued changes, at most `limit`, in queue order.
    std::vector<OutboxRow> outboxBatch(int limit);
    int outboxCount();
    // Removes exactly these rows; nothing for an empty list.
    void outboxRemove(const std::vector<qint64>& ids);
    // Moves one queued change the server refuses for good into the rejected changes, with the
    // reason, in one transaction.
    void outboxSetAside(qint64 id, const QString& reason);

    // One change as the server sends it.
    struct RemoteChange {
        QString collection;
        QString uid;
        long long updatedAt = 0;
        bool deleted = false;
        Json data = Json::object();
    };
    // Applies one pulled change by its uid, the newer (or equal) change winning. Throws on a
    // change the store cannot take (a broken constraint, a member that is not a plain value).
    void applyRemote(const QString& collection, const QString& uid, long long updatedAt,
                     bool deleted, const Json& data);
    // Applies a pulled page and saves the pull cursor as `next`, all in one transaction. A
    // change that fails is set aside with its reason and the rest of the page is applied.
    struct PageResult {
        int applied = 0;
        int setAside = 0;
    };
    PageResult applyPulledPage(const std::vector<RemoteChange>& changes, long long next);
    // Inserts or updates the row of a program-named table by uid. Only members that are columns
    // of the table reach the statement; "id" never does.
    void _upsertByUid(const char* table, const QString& uid, long long updatedAt, const Json& row,
                      bool immutable = false);
    // Changes the server refused, or pulled changes this store could not take.
    int rejectedCount();
    std::vector<Row> rejectedChanges();

    // The first link: the outbox is replaced by every lasting record of this device.
    void enqueueEverything();
    // Untouched sample items: those a new file is created with, unchanged since.
    int promoteSampleItems();
    void dropUntouchedSampleItemsIfCloudHasMenu();
    // Sets an item's photo path only: no change time, nothing queued (a device-local file).
    void setItemImagePath(qint64 id, const QString& path);

    // Plain query helpers with bound parameters; values are never pasted into SQL text.
    std::vector<Row> rows(const char* sql, std::initializer_list<QVariant> params = {});
    int exec(const char* sql, std::initializer_list<QVariant> params = {});
    // The same with parameters counted at run time (statements built from a program-checked list
    // of column names).
    int execList(const std::string& sql, const std::vector<QVariant>& params);

    SQLite::Database& connection() { return m_db; }
    // The writes of every operation until commit() become one transaction: what must stand or
    // fall together (a command's effect and the record that it was applied) does.
    WriteBatch batch() { return WriteBatch(m_db, m_batchDepth); }
    // One transaction of several writes; inside a batch, a savepoint of it.
    WriteTransaction transaction() { return WriteTransaction(m_db, m_batchDepth); }
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

private:
    // The row of a program-named table; throws DbError when there is none.
    Row rowById(const char* table, qint64 id);
    // The prepared statement of a program-written SQL text, made once and reset for each use:
    // preparing is most of the cost of a small statement.
    SQLite::Statement& prepared(const char* sql);
    // Column names of a program-named table, read from the schema once.
    const QStringList& columnsOf(const char* table);
    void setAside(const char* direction, const QString& collection, const QString& uid,
                  long long updatedAt, bool deleted, const QString& json, const QString& reason);

    Db(const QString& path, const Clock& clock);

    QString m_path;
    const Clock& m_clock;
    SQLite::Database m_db;
    int m_batchDepth = 0;
    // After the connection, so that the statements are finalized before it closes.
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_prepared;
    std::unordered_map<std::string, QStringList> m_columns;
    // Upsert statements by table, the columns present (a bit per column) and immutability.
    std::unordered_map<std::string, std::string> m_upserts;
};
