/*
 * Holds the draft of one menu item while it is edited, then saves or deletes it through the state.
 * load() fills the draft once per item id, the setters change it and signal, and save() has
 * checkItem() turn it into a MenuItem before storing. Picked photos are copied at once, and
 * m_copies tracks the files this form made so that unused ones can be removed on save, delete or
 * destruction. Refusals land in m_error and leave the draft as it is, while success emits
 * finished().
 */
#include "ui/menu/itemformcontroller.h"

#include "models/money.h"
#include "ui/common/storeguard.h"
#include "ui/menu/itemphoto.h"

#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const int gstRates[] = {0, 5, 12, 18, 28};
} // namespace

// Whole amounts lose their decimals, so 120.0 becomes "120", while 99.5 goes to plainReal(). The
// bound keeps the cast within the range of qint64.
QString priceFieldText(double amount) {
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::abs(amount) < 1e15)
        return QString::number(static_cast<qint64>(amount));
    return plainReal(amount);
}

ItemFormController::ItemFormController(QObject* parent) : StateView(parent) {}

ItemFormController::~ItemFormController() {
    // Closing without saving removes the copied pictures. After a save m_copies is already empty,
    // so the saved picture survives.
    forgetCopiesExcept(std::nullopt);
}

void ItemFormController::setItemId(qint64 id) {
    // Setting the same id again must not reload, or it would wipe what has been typed.
    if (m_loaded && id == m_id)
        return;
    m_id = id;
    // Without a state the form stays unloaded, and refresh() does the loading once a state is
    // there.
    m_loaded = false;
    if (m_state)
        load();
    emit formChanged();
    emit choicesChanged();
    emit addonRowsChanged();
}

// Loads only if that has not happened yet. Later changes of the state just renew the choices, so
// an edit in progress keeps its text.
void ItemFormController::refresh() {
    if (!m_loaded && m_state) {
        load();
        emit formChanged();
        emit addonRowsChanged();
    }
    emit choicesChanged();
}

void ItemFormController::load() {
    m_loaded = true;
    m_draft = ItemDraft{};
    m_draft.id = m_id;
    m_error.clear();
    // Null for a new item, whose id is 0, and for an id no longer on the menu; the draft then
    // keeps its defaults and gets only a code.
    const MenuItem* item = m_id ? m_state->menuItem(m_id) : nullptr;
    if (item) {
        m_draft.name = item->name;
        // A category that is no longer listed is left blank, so categoryIndex() gives -1 and
        // nothing appears selected.
        m_draft.category =
            m_state->allCategoryNames().contains(item->category) ? item->category : QString();
        m_draft.price = priceFieldText(item->price);
        m_draft.halfPrice = item->halfPrice ? priceFieldText(*item->halfPrice) : QString();
        m_draft.gst = item->gst;
        m_draft.veg = item->veg;
        m_draft.inStock = item->inStock;
        m_draft.image = item->image;
        m_draft.imageB64 = item->imageB64;
        for (const Addon& a : item->addons)
            m_draft.addons.push_back({a.n, priceFieldText(a.p)});
    }
    // An item without a code is offered the next free one, so that saving gives it a code.
    m_draft.code = item && item->code ? QString::number(*item->code)
                                      : QString::number(m_state->nextFreeCode());
}

QString ItemFormController::title() const {
    return isNew() ? QStringLiteral("Add item") : QStringLiteral("Edit item");
}

namespace {
// Reports whether the value really changed, so a setter signals only then. A field that writes
// back the value it was just given ends there instead of raising another signal.
template <typename T> bool assign(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void ItemFormController::setName(const QString& v) {
    if (assign(m_draft.name, v))
        emit formChanged();
}

void ItemFormController::setCode(const QString& v) {
    if (assign(m_draft.code, v))
        emit formChanged();
}

void ItemFormController::setCategory(const QString& v) {
    if (!assign(m_draft.category, v))
        return;
    emit formChanged();
    // The selected index depends on the category as well, so the choices are announced along with
    // the form.
    emit choicesChanged();
}

void ItemFormController::setPrice(const QString& v) {
    if (assign(m_draft.price, v))
        emit formChanged();
}

void ItemFormController::setHalfPrice(const QString& v) {
    if (assign(m_draft.halfPrice, v))
        emit formChanged();
}

void ItemFormController::setGst(int v) {
    if (assign(m_draft.gst, v))
        emit formChanged();
}

void ItemFormController::setVeg(bool v) {
    if (assign(m_draft.veg, v))
        emit formChanged();
}

void ItemFormController::setInStock(bool v) {
    if (assign(m_draft.inStock, v))
        emit formChanged();
}

QString ItemFormController::vegSubtitle() const {
    return m_draft.veg ? QStringLiteral("Green mark") : QStringLiteral("Non-veg (red mark)");
}

QStringList ItemFormController::categoryChoices() const {
    QStringList choices = m_state ? m_state->allCategoryNames() : QStringList();
    // The entry for a new category goes last, so the positions before it match the ones
    // categoryIndex() finds in the same list of names.
    return choices << newCategoryChoice;
}

int ItemFormController::categoryIndex() const {
    if (!m_state || m_draft.category.isEmpty())
        return -1;
    return static_cast<int>(m_state->allCategoryNames().indexOf(m_draft.category));
}

QVariantList ItemFormController::gstChoices() const {
    QVariantList list;
    for (int rate : gstRates)
        list << QVariantMap{{"rate", rate}, {"label", QStringLiteral("%1%").arg(rate)}};
    return list;
}

QVariantList ItemFormController::addons() const {
    QVariantList list;
    for (const ItemDraft::AddonRow& row : m_draft.addons)
        list << QVariantMap{{"name", row.name}, {"price", row.price}};
    return list;
}

void ItemFormController::addAddon() {
    if (!canAddAddon())
        return;
    m_draft.addons.push_back({});
    emit addonRowsChanged();
}

void ItemFormController::removeAddon(int row) {
    if (row < 0 || row >= static_cast<int>(m_draft.addons.size()))
        return;
    m_draft.addons.erase(m_draft.addons.begin() + row);
    emit addonRowsChanged();
}

// Changes the text without a signal, as setAddonPrice() does; addonRowsChanged is kept for rows
// being added, removed or loaded. A row out of range is ignored.
void ItemFormController::setAddonName(int row, const QString& text) {
    if (row >= 0 && row < static_cast<int>(m_draft.addons.size()))
        m_draft.addons[row].name = text;
}

void ItemFormController::setAddonPrice(int row, const QString& text) {
    if (row >= 0 && row < static_cast<int>(m_draft.addons.size()))
        m_draft.addons[row].price = text;
}

QString ItemFormController::addCategory(const QString& name) {
    if (!m_state)
        return {};
    if (const Refusal refusal = guardStore(QStringLiteral("Could not add the category"),
                                           [&] { return m_state->addCategory(name); }))
        return *refusal;
    // The new category becomes the item's category at once, without the spaces typed around it.
    setCategory(name.trimmed());
    return {};
}

QUrl ItemFormController::photoUrl() const {
    // A path whose file has gone gives no picture to show, but the draft keeps the path.
    if (!m_draft.image || !QFileInfo(*m_draft.image).isFile())
        return {};
    return QUrl::fromLocalFile(*m_draft.image);
}

QString ItemFormController::photoButtonText() const {
    return hasPhoto() ? QStringLiteral("Change photo") : QStringLiteral("Add photo");
}

QUrl ItemFormController::pictureFolder() const {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QFileInfo(pictures).isDir() ? pictures
                                                           : QStandardPaths::writableLocation(
                                                                 QStandardPaths::HomeLocation));
}

void ItemFormController::setError(const QString& text) {
    m_error = text;
    emit formChanged();
}

bool ItemFormController::usePhoto(const QUrl& picked) {
    if (!m_state)
        return false;
    QString path;
    if (picked.isLocalFile())
        path = picked.toLocalFile();
    else if (picked.scheme() == QLatin1String("content")) // Android's picker answers these
        path = picked.toString();
    if (path.isEmpty()) {
        setError(QStringLiteral("Could not use that picture: only files on this device can be "
                                "used"));
        return false;
    }
    // The copy goes to the folder that holds the database, so the item no longer depends on the
    // picked file. On a refusal the draft keeps the picture it had.
    const auto copied = copyItemPhoto(path, QFileInfo(m_state->db().path()).absolutePath(),
                                      m_state->clock().nowMs());
    if (const auto* refusal = std::get_if<PhotoRefusal>(&copied)) {
        setError(QStringLiteral("Could not use that picture: ") + refusal->reason);
        return false;
    }
    const QString copy = std::get<QString>(copied);
    // Noted before use, so that the copy can be removed later. An earlier pick stays on disk until
    // the form is saved, deleted or closed.
    m_copies.insert(copy);
    m_draft.image = copy;
    m_error.clear();
    emit formChanged();
    return true;
}

void ItemFormController::removePhoto() {
    if (!m_draft.image)
        return;
    // Only the draft lets go of the picture; a file copied by this form is removed later by
    // forgetCopiesExcept().
    m_draft.image.reset();
    emit formChanged();
}

// Deletes only files this form copied, so a picture the item had before is not touched. With
// copies A and B and B kept, A goes. An empty kept equals no path, so the whole set goes.
void ItemFormController::forgetCopiesExcept(const std::optional<QString>& kept) {
    for (const QString& copy : std::as_const(m_copies))
        if (copy != kept)
            QFile::remove(copy);
    m_copies.clear();
}

QString ItemFormController::deleteText() const {
    // The question names the item as stored, not as retyped in the form; the draft's name serves
    // only when the item cannot be found.
    const MenuItem* item = m_state && m_id ? m_state->menuItem(m_id) : nullptr;
    const QString name = item ? item->name : m_draft.name;
    return QStringLiteral("\"%1\" will be removed from the menu. Old bills are not changed.")
        .arg(name);
}

bool ItemFormController::save() {
    if (!m_state)
        return false;
    // Another device may have removed the item while this form was open.
    if (!isNew() && !m_state->menuItem(m_id)) {
        setError(QStringLiteral("This item is no longer on the menu"));
        return false;
    }
    // The answer is either a message for the user or the finished item, and nothing is stored in
    // the first case.
    const auto checked = checkItem(m_draft, *m_state);
    if (const auto* message = std::get_if<QString>(&checked)) {
        setError(*message);
        return false;
    }
    const MenuItem item = std::get<MenuItem>(checked);
    // A picture copied in stays for another try; the form removes it if it is never saved.
    if (const Refusal failure = guardStore(QStringLiteral("Could not save the item"),
                                           [&] { m_state->saveItem(item, isNew()); })) {
        setError(*failure);
        return false;
    }
    // Runs only after the store has succeeded: the picture the saved item uses stays, and other
    // picks from this session are deleted.
    forgetCopiesExcept(item.image);
    m_error.clear();
    emit formChanged();
    emit finished();
    return true;
}

void ItemFormController::deleteItem() {
    if (!m_state || isNew())
        return;
    // A copy: the state reloads its menu while it deletes.
    if (const MenuItem* item = m_state->menuItem(m_id)) {
        const MenuItem doomed = *item;
        if (const Refusal failure = guardStore(QStringLiteral("Could not delete the item"),
                                               [&] { m_state->deleteItem(doomed); })) {
            setError(*failure);
            return;
        }
    }
    // Also reached when the item was already gone, which counts as deleted. A failed delete
    // returns earlier and keeps the copies, as the form stays in use.
    forgetCopiesExcept(std::nullopt);
    m_error.clear();
    emit formChanged();
    emit finished();
}
