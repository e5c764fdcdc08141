/*
 * Holds the business details while they are typed, then checks and stores them. refresh fills
 * m_form once, the setters and useLogo change only m_form, and save writes it to the settings.
 * Refusals of useLogo and save go through setError into m_error, which the next success of either
 * clears.
 */
#include "ui/more/businesscontroller.h"

#include "printing/logo.h"
#include "state/roles.h"
#include "ui/menu/itemphoto.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString defaultFooter = QStringLiteral("Thank you. Visit again.");
}

void BusinessController::refresh() {
    // m_loaded stays false while there is no state, so the first refresh that has one still loads
    // the fields.
    if (m_loaded || !m_state)
        return;
    m_loaded = true;
    const Business b = Business::fromSettings(m_state->settings());
    // The values must follow the member order of BusinessForm. Most are strings, so two swapped
    // entries would still compile and fill the wrong fields.
    m_form = {b.name,    b.gstin,     b.fssai,
              b.address, b.upi,       b.footer,
              b.logo,    b.printLogo, m_state->s(QStringLiteral("branch_name"))};
}

// field refers to a member of m_form. An equal value sends no signal, so a text box writing back
// what it was just given does not start another round.
void BusinessController::setField(QString& field, const QString& value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void BusinessController::setPrintLogo(bool on) {
    if (!hasLogo() || on == m_form.printLogo)
        return;
    m_form.printLogo = on;
    emit changed();
}

void BusinessController::setError(const QString& text) {
    m_error = text;
    emit changed();
}

QUrl BusinessController::logoUrl() const {
    if (!hasLogo())
        return {};
    // The logo is held as base64 already, so one that is picked but not yet saved can be shown
    // without a file.
    return QUrl(QStringLiteral("data:image/png;base64,") + m_form.logo);
}

QString BusinessController::logoButtonText() const {
    return hasLogo() ? QStringLiteral("Change logo") : QStringLiteral("Choose logo");
}

QUrl BusinessController::pictureFolder() const {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The platform may name a pictures folder that does not exist, hence the check before falling
    // back to the home folder.
    return QUrl::fromLocalFile(QFileInfo(pictures).isDir() ? pictures
                                                           : QStandardPaths::writableLocation(
                                                                 QStandardPaths::HomeLocation));
}

bool BusinessController::useLogo(const QUrl& picked) {
    QString path;
    if (picked.isLocalFile())
        path = picked.toLocalFile();
    else if (picked.scheme() == QLatin1String("content")) // Android's picker answers these
        path = picked.toString();
    // Answers false so that each check below can set the message and leave in a single return.
    const auto refuse = [this](const QString& reason) {
        setError(QStringLiteral("Could not read the picture: ") + reason);
        return false;
    };
    // Still empty for a URL that is neither local nor content, such as a web address.
    if (path.isEmpty())
        return refuse(QStringLiteral("only files on this device can be used"));
    QFile file(path);
    // A folder, a pipe or a device would fail or never finish reading; a huge file would fill
    // the memory.
    if (picked.isLocalFile() && QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return refuse(QStringLiteral("it is not a file"));
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    if (file.size() > maxPickedPhotoBytes)
        return refuse(QStringLiteral("the file is larger than 32 MB"));
    // size() can report less than a file delivers, so one byte past the limit is asked for. A
    // result of 33554433 bytes shows that the file is too large, and no more than that is ever
    // held.
    const QByteArray bytes = file.read(maxPickedPhotoBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (bytes.size() > maxPickedPhotoBytes)
        return refuse(QStringLiteral("the file is larger than 32 MB"));
    const std::optional<QByteArray> png = shrinkLogoPng(bytes);
    if (!png) {
        setError(QStringLiteral("Could not use that picture. Try a PNG or JPG file."));
        return false;
    }
    // Reached only after every check has passed, so a refused picture leaves the earlier logo in
    // place.
    m_form.logo = QString::fromLatin1(png->toBase64());
    m_error.clear();
    emit changed();
    return true;
}

void BusinessController::removeLogo() {
    if (!hasLogo())
        return;
    // printLogo keeps its value, so a logo picked later starts with the same switch position.
    m_form.logo.clear();
    emit changed();
}

bool BusinessController::save() {
    if (!m_state)
        return false;
    if (!m_state->current() || !may(m_state->current()->role, Capability::ManageRestaurant)) {
        setError(QStringLiteral("Only an admin or manager can change the business details"));
        return false;
    }
    if (const std::optional<QString> refusal = checkBusiness(m_form)) {
        setError(*refusal);
        return false;
    }
    const QString name = m_form.name.trimmed();
    const QString footer = m_form.footer.trimmed();
    try {
        // The branch stays on this device; the rest travels to the restaurant's other devices.
        const QString branch = m_form.branch.trimmed();
        m_state->saveLocal(QStringLiteral("branch_name"), branch);
        m_state->audit(QStringLiteral("Branch name set"),
                       branch.isEmpty() ? QStringLiteral("(none)") : branch);
        m_state->saveLocal(QStringLiteral("biz_name"), name);
        m_state->saveLocal(QStringLiteral("biz_gstin"), m_form.gstin.trimmed().toUpper());
        m_state->saveLocal(QStringLiteral("biz_fssai"), m_form.fssai.trimmed());
        m_state->saveLocal(QStringLiteral("biz_logo"), m_form.logo);
        m_state->saveLocal(QStringLiteral("logo_print"),
                           m_form.printLogo ? QStringLiteral("1") : QStringLiteral("0"));
        m_state->saveLocal(QStringLiteral("biz_addr"), m_form.address.trimmed());
        m_state->saveLocal(QStringLiteral("biz_upi"), m_form.upi.trimmed());
        // An emptied footer is stored as the default text, not as nothing.
        m_state->saveLocal(QStringLiteral("biz_footer"), footer.isEmpty() ? defaultFooter : footer);
    } catch (const std::exception& e) {
        // Some values may have been stored before the failure, so listeners are told here as well.
        m_state->notifyListeners();
        setError(QStringLiteral("Could not save the business details: %1")
                     .arg(QString::fromUtf8(e.what())));
        return false;
    }
    // Placed after the try block, so a failed save leaves no entry saying that the details were
    // changed.
    m_state->audit(QStringLiteral("Business details changed"), name);
    m_error.clear();
    m_state->notifyListeners();
    emit finished();
    return true;
}
