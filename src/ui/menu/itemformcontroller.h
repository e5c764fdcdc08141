#pragma once

#include "state/itemcheck.h"
#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QSet>
#include <QUrl>
#include <QVariantList>

// The item form: the fields as typed, the rules of checkItem, the photo copy and the delete.
// The fields are loaded once from the item (or left for a new item) and then belong to the
// person typing; the state's changes only refresh the category choices.
class ItemFormController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // 0 for a new item; set once, after which the fields hold the item's values.
    Q_PROPERTY(qint64 itemId READ itemId WRITE setItemId NOTIFY formChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY formChanged)
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY formChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY formChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY formChanged)
    Q_PROPERTY(QString halfPrice READ halfPrice WRITE setHalfPrice NOTIFY formChanged)
    Q_PROPERTY(int gst READ gst WRITE setGst NOTIFY formChanged)
    Q_PROPERTY(bool veg READ veg WRITE setVeg NOTIFY formChanged)
    Q_PROPERTY(bool inStock READ inStock WRITE setInStock NOTIFY formChanged)
    Q_PROPERTY(QString vegSubtitle READ vegSubtitle NOTIFY formChanged)
    // The category names, then "+ New category..."; categoryIndex is -1 while none is chosen.
    // Both are told together, the list first, so a choice box never keeps the index its new
    // list gave it.
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices NOTIFY choicesChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList gstChoices READ gstChoices CONSTANT)
    // {name, price} per add-on row. Told only when rows come or go, so typing in a row never
    // rebuilds the rows under the cursor.
    Q_PROPERTY(QVariantList addons READ addons NOTIFY addonRowsChanged)
    Q_PROPERTY(bool canAddAddon READ canAddAddon NOTIFY addonRowsChanged)
    Q_PROPERTY(QString image READ image NOTIFY formChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY formChanged)
    // The picture to preview; empty when there is none or its file is missing.
    Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY formChanged)
    Q_PROPERTY(QString photoButtonText READ photoButtonText NOTIFY formChanged)
    // Where the file chooser starts: the person's pictures, else their home folder.
    Q_PROPERTY(QUrl pictureFolder READ pictureFolder CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY formChanged)

public:
    static constexpr int maxAddonRows = 6;
    static inline const QString newCategoryChoice = QStringLiteral("+ New category...");

    explicit ItemFormController(QObject* parent = nullptr);
    // Picture copies this form made and did not save are removed with it.
    ~ItemFormController() override;

    qint64 itemId() const { return m_id; }
    void setItemId(qint64 id);
    bool isNew() const { return m_id == 0; }
    QString title() const;
    QString name() const { return m_draft.name; }
    void setName(const QString& v);
    QString code() const { return m_draft.code; }
    void setCode(const QString& v);
    QString category() const { return m_draft.category; }
    void setCategory(const QString& v);
    QString price() const { return m_draft.price; }
    void setPrice(const QString& v);
    QString halfPrice() const { return m_draft.halfPrice; }
    void setHalfPrice(const QString& v);
    int gst() const { return m_draft.gst; }
    void setGst(int v);
    bool veg() const { return m_draft.veg; }
    void setVeg(bool v);
    bool inStock() const { return m_draft.inStock; }
    void setInStock(bool v);
    QString vegSubtitle() const;
    QStringList categoryChoices() const;
    int categoryIndex() const;
    QVariantList gstChoices() const;
    QVariantList addons() const;
    bool canAddAddon() const { return m_draft.addons.size() < maxAddonRows; }
    QString image() const { return m_draft.image.value_or(QString()); }
    bool hasPhoto() const { return m_draft.image.has_value(); }
    QUrl photoUrl() const;
    QString photoButtonText() const;
    QUrl pictureFolder() const;
    QString error() const { return m_error; }
    QString deleteText() const;
    const ItemDraft& draft() const { return m_draft; }

    Q_INVOKABLE void addAddon();
    Q_INVOKABLE void removeAddon(int row);
    Q_INVOKABLE void setAddonName(int row, const QString& text);
    Q_INVOKABLE void setAddonPrice(int row, const QString& text);
    // Creates the category and chooses it; the refusal message, or empty on success.
    Q_INVOKABLE QString addCategory(const QString& name);
    // Copies the picked file (a local file URL, or a content URI on phones) and makes the copy
    // the item's picture; a failure goes to the error line.
    Q_INVOKABLE bool usePhoto(const QUrl& picked);
    Q_INVOKABLE void removePhoto();
    // Checks the rules in order; the first broken one goes to the error line and nothing is
    // saved. On success the item is stored and finished() follows; a store failure goes to the
    // error line and the form stays as typed.
    Q_INVOKABLE bool save();
    // Deletes the item and finishes; a store failure goes to the error line instead.
    Q_INVOKABLE void deleteItem();

signals:
    void formChanged();
    void choicesChanged();
    void addonRowsChanged();
    // The form is done with: saved or deleted.
    void finished();

protected:
    void refresh() override;

private:
    void load();
    void setError(const QString& text);
    void forgetCopiesExcept(const std::optional<QString>& kept);

    qint64 m_id = 0;
    bool m_loaded = false;
    ItemDraft m_draft;
    QString m_error;
    QSet<QString> m_copies; // pictures this form copied in
};

// The text a price field starts with: whole amounts without decimals (120), others as the
// plain real (120.5).
QString priceFieldText(double amount);
