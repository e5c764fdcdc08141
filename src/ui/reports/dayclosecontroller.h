#pragma once

#include "reports/dayclose.h"

#include <QObject>
#include <QVariantList>

class AppState;

// The day close screen's view model: the day's figures, the cash drawer fields with their result
// line, saving, and the previous closes. Amounts come as rupee texts; the screen only lays them
// out. A store failure never leaves it: it shows as the error line and the screen stays usable.
class DayCloseController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString openingText READ openingText WRITE setOpeningText NOTIFY changed)
    Q_PROPERTY(QString countedText READ countedText WRITE setCountedText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(QString salesText READ salesText NOTIFY changed)
    Q_PROPERTY(QString cashText READ cashText NOTIFY changed)
    Q_PROPERTY(QString upiText READ upiText NOTIFY changed)
    Q_PROPERTY(QString cardText READ cardText NOTIFY changed)
    Q_PROPERTY(bool hasOnline READ hasOnline NOTIFY changed)
    Q_PROPERTY(QString onlineText READ onlineText NOTIFY changed)
    Q_PROPERTY(QString billsText READ billsText NOTIFY changed)
    Q_PROPERTY(QString voidedText READ voidedText NOTIFY changed)
    Q_PROPERTY(QString expectedText READ expectedText NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QString resultLabel READ resultLabel NOTIFY changed)
    Q_PROPERTY(QString resultAmount READ resultAmount NOTIFY changed)
    Q_PROPERTY(bool resultMatches READ resultMatches NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList previousCloses READ previousCloses NOTIFY changed)

public:
    // Reads the day's figures and the previous closes, as the screen does when it opens.
    explicit DayCloseController(AppState& state, QObject* parent = nullptr);

    QString openingText() const { return m_opening; }
    void setOpeningText(const QString& text);
    QString countedText() const { return m_counted; }
    void setCountedText(const QString& text);
    QString noteText() const { return m_note; }
    void setNoteText(const QString& text);

    QString salesText() const;
    QString cashText() const;
    QString upiText() const;
    QString cardText() const;
    bool hasOnline() const;
    QString onlineText() const;
    QString billsText() const;
    QString voidedText() const; // "{count} · {rupees}"
    QString expectedText() const;
    bool hasResult() const;
    QString resultLabel() const;
    QString resultAmount() const;
    bool resultMatches() const;
    QString error() const { return m_error; }
    // One map per close, newest first: "closedAt", "user", "summary", "note" (the note as
    // saved) and "noteText" ("Note: ..." or empty).
    QVariantList previousCloses() const { return m_closes; }

    // Re-reads the day's figures and the previous closes.
    Q_INVOKABLE void reload();
    // "Save day close": true when saved, after which the counted and note fields are clear and
    // message("Day close saved") has been sent. A refusal or a store failure sets the error and
    // leaves the fields as typed.
    Q_INVOKABLE bool save();

signals:
    void changed();
    void message(const QString& text);

private:
    double today(const char* key) const;
    DrawerFigures figures() const;
    // Each answers whether the store could be read; if not, the store's message is the error.
    bool readFigures();
    bool readCloses();

    AppState& m_state;
    QString m_opening = QStringLiteral("0");
    QString m_counted;
    QString m_note;
    QString m_error;
    DayFigures m_day;
    bool m_dayRead = false; // m_day is the store's, not the empty figures of a failed read
    QVariantList m_closes;
};
