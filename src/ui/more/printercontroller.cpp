/*
 * Runs the printers screen: two cards, one for bills and one for kitchen tickets, edit and store
 * their own settings, while their owner holds the printer lists both choose from. A card setter
 * checks its input, changes the field, stores the whole card and then signals the change. The
 * owner loads the cards once, when state is first there, and reads both lists again whenever it is
 * given other printers or asked to refresh. A finished list reaches the screen through the owner's
 * signal, which each card passes on as its own. Test prints and list reads answer later, through
 * callbacks tied to the object that asked.
 */
#include "ui/more/printercontroller.h"

#include "printing/printtest.h"
#include "state/printerconfig.h"
#include "state/printroutes.h"
#include "ui/common/onanswer.h"

namespace {
// The position is the typeIndex the screen uses and the text is what gets stored, so the order
// must match the property's numbering.
const QStringList types{QStringLiteral("net"), QStringLiteral("usb"), QStringLiteral("bt")};

QString btLabel(const BtPrinter& p) {
    return QStringLiteral("%1  (%2)").arg(p.name, p.mac);
}
} // namespace

PrinterCard::PrinterCard(PrinterController& owner, const QString& prefix)
    : m_owner(owner), m_prefix(prefix) {
    // The lists live in the owner, but the card's choices, indexes and empty texts are computed
    // from them and notify through changed, so the signal is passed on.
    connect(&owner, &PrinterController::listsChanged, this, &PrinterCard::changed);
}

QString PrinterCard::title() const {
    return m_prefix == QLatin1String("kot") ? QStringLiteral("Kitchen (KOT) printer")
                                            : QStringLiteral("Bill printer");
}

QString PrinterCard::subtitle() const {
    return m_prefix == QLatin1String("kot")
               ? QStringLiteral("Leave empty if you do not use a kitchen printer")
               : QStringLiteral("Counter printer for customer bills");
}

// Fills the fields directly instead of through the setters, which would store the card again after
// each one. One signal at the end covers them all.
void PrinterCard::load(const AppState& state) {
    const PrinterConfig c = printerConfig(state, m_prefix);
    m_type = c.type;
    m_host = c.host;
    m_port = QString::number(c.port);
    m_usb = c.usb;
    m_btMac = c.btMac;
    m_btName = state.s(m_prefix + QStringLiteral("_btname"));
    m_width = c.width;
    emit changed();
}

int PrinterCard::typeIndex() const {
    // Any other stored kind prints to the network, so it reads as the network choice.
    return std::max(0, static_cast<int>(types.indexOf(m_type)));
}

void PrinterCard::setTypeIndex(int index) {
    if (index < 0 || index >= types.size())
        return;
    m_type = types[index];
    store();
    emit changed();
}

void PrinterCard::setHost(const QString& text) {
    m_host = text;
    store();
    emit changed();
}

void PrinterCard::setPort(const QString& text) {
    // The text is kept exactly as typed, even when it is not a number; only the stored value is
    // tidied in store().
    m_port = text;
    store();
    emit changed();
}

void PrinterCard::setWidthIndex(int index) {
    if (index != 0 && index != 1)
        return;
    m_width = index == 0 ? 58 : 80;
    store();
    emit changed();
}

QStringList PrinterCard::usbChoices() const {
    QStringList names = m_owner.windowsPrinters();
    // A saved printer that is no longer installed still shows, so the choice is not lost.
    if (!m_usb.isEmpty() && !names.contains(m_usb))
        names << m_usb;
    return names;
}

// An index into usbChoices(), not into the system's list: with A and B installed and C saved, the
// choices are A, B, C and the index is 2. With nothing saved it is -1.
int PrinterCard::usbIndex() const {
    return m_usb.isEmpty() ? -1 : static_cast<int>(usbChoices().indexOf(m_usb));
}

QString PrinterCard::usbEmptyText() const {
    // Looks at the installed printers, not at usbChoices(), so a saved name alone does not hide
    // the hint.
    if (m_owner.loading() || !m_owner.windowsPrinters().isEmpty())
        return {};
    return QStringLiteral("No printers found. Install the printer driver in Windows first.");
}

// The paired printers plus the saved one when it is missing from them. Printers are matched by
// address, so one that was renamed is not listed twice.
QList<BtPrinter> PrinterCard::btEntries() const {
    QList<BtPrinter> entries = m_owner.bluetoothPrinters();
    if (!m_btMac.isEmpty() && std::none_of(entries.begin(), entries.end(),
                                           [this](const auto& p) { return p.mac == m_btMac; }))
        entries << BtPrinter{m_btName, m_btMac};
    return entries;
}

QStringList PrinterCard::btChoices() const {
    QStringList labels;
    for (const BtPrinter& p : btEntries())
        labels << btLabel(p);
    return labels;
}

int PrinterCard::btIndex() const {
    if (m_btMac.isEmpty())
        return -1;
    const QList<BtPrinter> entries = btEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].mac == m_btMac)
            return i;
    return -1;
}

QString PrinterCard::btEmptyText() const {
    if (m_owner.loading() || !btEntries().isEmpty())
        return {};
    return QStringLiteral("No paired printers. Pair the printer in the phone Bluetooth settings "
                          "first, then refresh.");
}

void PrinterCard::chooseUsb(int index) {
    const QStringList names = usbChoices();
    if (index < 0 || index >= names.size())
        return;
    m_usb = names[index];
    store();
    emit changed();
}

void PrinterCard::chooseBt(int index) {
    const QList<BtPrinter> entries = btEntries();
    if (index < 0 || index >= entries.size())
        return;
    m_btMac = entries[index].mac;
    // The name is kept beside the address because btEntries() needs it to label the printer when
    // the list does not hold it.
    m_btName = entries[index].name;
    store();
    emit changed();
}

// Writes every setting under the card's prefix, such as kot_port. It is false without a state or
// when a save throws; the fields keep their new values even then. Clearing the status emits
// nothing here, so the caller has to signal afterwards.
bool PrinterCard::store() {
    AppState* state = m_owner.state();
    if (!state)
        return false;
    // A test answer speaks of the settings it was sent with.
    m_status.clear();
    m_statusKind.clear();
    bool isNumber = false;
    const int port = m_port.trimmed().toInt(&isNumber);
    const auto key = [this](const char* suffix) { return m_prefix + QLatin1String(suffix); };
    try {
        state->saveLocal(key("_type"), m_type);
        state->saveLocal(key("_usb"), m_usb);
        state->saveLocal(key("_btmac"), m_btMac);
        state->saveLocal(key("_btname"), m_btName);
        state->saveLocal(key("_host"), m_host.trimmed());
        // Spaces are trimmed and text that is not a whole number is stored as 9100: " 9101 " gives
        // 9101, while an empty field gives 9100.
        state->saveLocal(key("_port"), QString::number(isNumber ? port : 9100));
        state->saveLocal(key("_width"), QString::number(m_width));
    } catch (const std::exception& e) {
        // Saves made before the one that threw may have gone through, so listeners are told on
        // this path too.
        state->notifyListeners();
        setStatus(QStringLiteral("Could not store the printer settings: %1")
                      .arg(QString::fromUtf8(e.what())),
                  QStringLiteral("error"));
        return false;
    }
    state->notifyListeners();
    return true;
}

void PrinterCard::setStatus(const QString& text, const QString& kind) {
    m_status = text;
    m_statusKind = kind;
    emit changed();
}

void PrinterCard::testPrint() {
    AppState* state = m_owner.state();
    Printing* printing = m_owner.printing();
    // store() comes last so that nothing is written when there is nothing to print with. If it
    // fails, the error it has set stays on the card.
    if (!state || !printing || !store())
        return;
    setStatus(QStringLiteral("Sending..."), QStringLiteral("busy"));
    // The answer may come after the screen has closed; it is dropped then.
    onAnswer(printTest(*state, printing->printers(), m_prefix), this,
             [this](const PrintResult& answer) {
                 if (answer)
                     setStatus(*answer, QStringLiteral("error"));
                 else
                     setStatus(QStringLiteral("Test page sent"), QStringLiteral("ok"));
             });
}

// The cards are built before the lists and the pending count, which are declared after them, so a
// card's constructor may keep the reference and connect but must not read the lists through it.
PrinterController::PrinterController(QObject* parent)
    : StateView(parent), m_bill(*this, QStringLiteral("bill")),
      m_kot(*this, QStringLiteral("kot")) {}

void PrinterController::refresh() {
    // The cards keep what is being typed; they read the settings only when the screen opens.
    if (m_cardsLoaded || !m_state)
        return;
    m_cardsLoaded = true;
    m_bill.load(*m_state);
    m_kot.load(*m_state);
}

namespace {
// The position is the index the screen shows and sends back, and the text is the route's target: 0
// is bill, 1 is kot.
const QStringList routeTargets{QStringLiteral("bill"), QStringLiteral("kot")};
} // namespace

QVariantList PrinterController::routes() const {
    QVariantList out;
    if (!showRoutes())
        return out;
    for (const Staff& member : m_state->staff()) {
        if (member.role == Role::Kitchen)
            continue;
        out << QVariantMap{
            {QStringLiteral("name"), member.name},
            {QStringLiteral("bill"),
             routeTargets.indexOf(routeFor(*m_state, member.name, QStringLiteral("bill")))},
            {QStringLiteral("kot"),
             routeTargets.indexOf(routeFor(*m_state, member.name, QStringLiteral("kot")))}};
    }
    return out;
}

void PrinterController::setRouteOf(const QString& name, const QString& kind, int index) {
    // showRoutes() is tested first because it also proves that m_state is not null before it is
    // dereferenced.
    if (showRoutes() && (kind == routeTargets[0] || kind == routeTargets[1]) && index >= 0 &&
        index < routeTargets.size())
        setRoute(*m_state, name, kind, routeTargets[index]);
}

bool PrinterController::bluetoothAvailable() {
#ifdef Q_OS_ANDROID
    return true;
#else
    return false;
#endif
}

void PrinterController::setPrinting(Printing* printing) {
    if (m_printing == printing)
        return;
    m_printing = printing;
    emit printingChanged();
    m_pending = 0; // answers for the printers given before are ignored
    reloadLists();
}

void PrinterController::reloadLists() {
    if (!m_printing || loading())
        return;
    // One for each list: the count goes 2, 1, 0 as they answer, and loading() turns false at 0. It
    // is set before either request so that both answers find it ready.
    m_pending = 2;
    emit listsChanged();
    // The lists may come after the screen has closed (the listing process takes seconds); they
    // are dropped then, or when other printers were given meanwhile.
    Printing* asked = m_printing;
    // Compared only, never dereferenced. If the printers are destroyed meanwhile, m_printing
    // becomes null and no longer matches.
    const auto settled = [this] {
        if (m_pending == 0)
            return;
        --m_pending;
        emit listsChanged();
    };
    onAnswer(m_printing->printers().spooler().installedPrinters(), this,
             [this, asked, settled](const QStringList& names) {
                 if (m_printing != asked)
                     return;
                 m_windows = names;
                 settled();
             });
    onAnswer(m_printing->printers().bluetooth().listBluetoothPrinters(), this,
             [this, asked, settled](const QList<BtPrinter>& found) {
                 if (m_printing != asked)
                     return;
                 m_bluetooth = found;
                 settled();
             });
}
