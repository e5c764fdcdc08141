/*
 * Serves the customer sheet of one order straight from the Customer record reached through
 * AppState, so a setter writes into the order itself and nothing is buffered here. load() fills
 * m_directory, suggestions() filters it against the typed phone and name at each read, and
 * choose() picks from that same filtered list. Store reads run inside guardStore, whose failure
 * goes out as message() while editing goes on. save() and keep() write no values; they only pass
 * word of the edits to AppState.
 */
#include "ui/order/customereditor.h"

#include "models/places.h"
#include "ui/common/storeguard.h"

CustomerEditor::CustomerEditor(QObject* parent) : StateView(parent) {}

// Looked up afresh at each use because m_place can change between calls. Null without a state, so
// callers test it before they read or write.
Customer* CustomerEditor::customer() const {
    return m_state ? &m_state->customerOf(m_place) : nullptr;
}

void CustomerEditor::load() {
    if (m_state) {
        if (const Refusal failure = guardStore(QStringLiteral("Could not read the customers"), [&] {
                m_directory = m_state->customerDirectory();
            })) {
            m_directory.clear(); // the sheet works without suggestions
            emit message(*failure);
        }
    }
    emit changed();
}

QString CustomerEditor::title() const {
    return sourceOf(m_place) == QLatin1String("Delivery")
               ? QStringLiteral("Customer (required for delivery)")
               : QStringLiteral("Customer (optional)");
}

QString CustomerEditor::phone() const {
    return customer() ? customer()->phone : QString();
}

void CustomerEditor::setPhone(const QString& phone) {
    // An unchanged value ends here, so a field that writes back what it was just given causes no
    // further changed().
    if (!customer() || phone == customer()->phone)
        return;
    customer()->phone = phone;
    // The length counts characters, not digits. Looking up only at exactly ten avoids a store read
    // for each shorter entry. A known number replaces a name already typed; an unknown one leaves
    // it alone.
    if (phone.size() == 10) {
        std::optional<QString> known;
        if (const Refusal failure = guardStore(QStringLiteral("Could not look up the phone number"),
                                               [&] { known = m_state->lookupName(phone); }))
            emit message(*failure);
        else if (known)
            customer()->name = *known;
    }
    emit changed();
}

QString CustomerEditor::name() const {
    return customer() ? customer()->name : QString();
}

void CustomerEditor::setName(const QString& name) {
    if (!customer() || name == customer()->name)
        return;
    customer()->name = name;
    emit changed();
}

bool CustomerEditor::regular() const {
    return customer() && customer()->regular;
}

void CustomerEditor::setRegular(bool regular) {
    if (!customer() || regular == customer()->regular)
        return;
    customer()->regular = regular;
    emit changed();
}

QString CustomerEditor::refLabel() const {
    const std::optional<QString> platform = platformOf(m_place);
    return platform ? *platform + QStringLiteral(" order ID") : QString();
}

QString CustomerEditor::orderRef() const {
    return m_state ? m_state->refOf(m_place) : QString();
}

void CustomerEditor::setOrderRef(const QString& ref) {
    if (m_state && ref != orderRef())
        m_state->setOrderRef(m_place, ref);
}

QVariantList CustomerEditor::suggestions() const {
    QVariantList list;
    const QString typedName = name().trimmed();
    const QString n = typedName.toLower();
    const QString p = phone().trimmed();
    // Two letters of a name or three characters of a phone are needed before anything is offered.
    if (n.size() < 2 && p.size() < 3)
        return list;
    for (const Row& entry : m_directory) {
        const QString entryName = entry.value("name").toString();
        const QString entryPhone = entry.value("phone").toString();
        if (entryPhone == p && entryName == typedName)
            continue; // the one already chosen
        // The phone decides alone once it has three characters: with "987" and "an" typed, an
        // entry must contain "987" and the name is not looked at.
        const bool matches = p.size() >= 3 ? entryPhone.contains(p)
                                           : n.size() >= 2 && entryName.toLower().contains(n);
        if (!matches)
            continue;
        // The shown name may be the phone standing in for a missing one. The stored name travels
        // beside it so that choose() never writes a phone number into the name.
        list << QVariantMap{{"name", entryName.isEmpty() ? entryPhone : entryName},
                            {"phone", entryPhone},
                            {"storedName", entryName}};
        if (list.size() == 4)
            break;
    }
    return list;
}

void CustomerEditor::choose(int index) {
    // The list is built again, so the index fits only while the typed values are those the sheet
    // showed. It must be taken before the phone is written below, since that write changes what
    // suggestions() would return.
    const QVariantList list = suggestions();
    if (!customer() || index < 0 || index >= list.size())
        return;
    const QVariantMap chosen = list[index].toMap();
    customer()->phone = chosen.value("phone").toString();
    customer()->name = chosen.value("storedName").toString();
    emit changed();
}

void CustomerEditor::save() {
    if (m_state)
        m_state->customerChanged(m_place);
}

void CustomerEditor::keep() {
    // The typed values are the order's already; the screens redraw to show them.
    if (m_state)
        m_state->notifyListeners();
}
