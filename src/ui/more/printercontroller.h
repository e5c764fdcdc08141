#pragma once

#include "printing/bluetooth.h"
#include "ui/common/printing.h"
#include "ui/common/stateview.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

class PrinterController;

// One printer's card on the printers screen: the connection, its address or chosen printer, the
// paper width and the test print. Every change stores all of the printer's settings at once, so
// leaving the screen needs no Save.
class PrinterCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cards belong to PrinterController")
    Q_PROPERTY(QString prefix READ prefix CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // 0 network, 1 installed in the system (USB), 2 Bluetooth.
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY changed)
    // 0 for 58 mm, 1 for 80 mm.
    Q_PROPERTY(int widthIndex READ widthIndex WRITE setWidthIndex NOTIFY changed)
    Q_PROPERTY(QStringList usbChoices READ usbChoices NOTIFY changed)
    Q_PROPERTY(int usbIndex READ usbIndex NOTIFY changed)
    Q_PROPERTY(QString usbEmptyText READ usbEmptyText NOTIFY changed)
    Q_PROPERTY(QStringList btChoices READ btChoices NOTIFY changed)
    Q_PROPERTY(int btIndex READ btIndex NOTIFY changed)
    Q_PROPERTY(QString btEmptyText READ btEmptyText NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // "busy" (grey), "ok" (green), "error" (red), or empty without a status.
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)

public:
    PrinterCard(PrinterController& owner, const QString& prefix);

    QString prefix() const { return m_prefix; }
    QString title() const;
    QString subtitle() const;
    int typeIndex() const;
    void setTypeIndex(int index);
    QString host() const { return m_host; }
    void setHost(const QString& text);
    QString port() const { return m_port; }
    void setPort(const QString& text);
    int widthIndex() const { return m_width == 58 ? 0 : 1; }
    void setWidthIndex(int index);
    QStringList usbChoices() const;
    int usbIndex() const;
    QString usbEmptyText() const;
    QStringList btChoices() const;
    int btIndex() const;
    QString btEmptyText() const;
    QString status() const { return m_status; }
    QString statusKind() const { return m_statusKind; }

    Q_INVOKABLE void chooseUsb(int index);
    Q_INVOKABLE void chooseBt(int index);
    // Stores the card, then prints the test page; the status follows the answer.
    Q_INVOKABLE void testPrint();

    // Reads the printer's settings, as the screen does when it opens.
    void load(const AppState& state);

signals:
    void changed();

private:
    QList<BtPrinter> btEntries() const;
    bool store();
    void setStatus(const QString& text, const QString& kind);

    PrinterController& m_owner;
    QString m_prefix;
    QString m_type = QStringLiteral("net");
    QString m_host;
    QString m_port = QStringLiteral("9100");
    QString m_usb;
    QString m_btMac;
    QString m_btName;
    int m_width = 80;
    QString m_status;
    QString m_statusKind;
};

// The printers screen: the bill and KOT printer cards and the lists of installed and paired
// printers they choose from.
class PrinterController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Printing* printing READ printing WRITE setPrinting NOTIFY printingChanged)
    Q_PROPERTY(PrinterCard* bill READ bill CONSTANT)
    Q_PROPERTY(PrinterCard* kot READ kot CONSTANT)
    // True while either list is being read; the refresh buttons wait for it.
    Q_PROPERTY(bool loading READ loading NOTIFY listsChanged)
    // Bluetooth printing is for phones; elsewhere its choice is shown but cannot be taken.
    Q_PROPERTY(bool bluetoothAvailable READ bluetoothAvailable CONSTANT)
    // The main device prints for the other devices: on which printer each person's prints go.
    Q_PROPERTY(bool showRoutes READ showRoutes NOTIFY changed)
    // {name, bill, kot} per staff member who is not kitchen; 0 is the bill printer, 1 the KOT
    // printer.
    Q_PROPERTY(QVariantList routes READ routes NOTIFY changed)

public:
    explicit PrinterController(QObject* parent = nullptr);

    Printing* printing() const { return m_printing; }
    // Starts reading both lists.
    void setPrinting(Printing* printing);
    PrinterCard* bill() { return &m_bill; }
    PrinterCard* kot() { return &m_kot; }
    bool loading() const { return m_pending > 0; }
    static bool bluetoothAvailable();

    const QStringList& windowsPrinters() const { return m_windows; }
    const QList<BtPrinter>& bluetoothPrinters() const { return m_bluetooth; }

    // "Refresh list": reads both lists again; ignored while they load.
    Q_INVOKABLE void reloadLists();

    bool showRoutes() const { return m_state && m_state->isMain(); }
    QVariantList routes() const;
    // kind "bill" or "kot"; index 0 the bill printer, 1 the KOT printer.
    Q_INVOKABLE void setRouteOf(const QString& name, const QString& kind, int index);

signals:
    void printingChanged();
    void listsChanged();

protected:
    void refresh() override;

private:
    PrinterCard m_bill;
    PrinterCard m_kot;
    QPointer<Printing> m_printing;
    QStringList m_windows;
    QList<BtPrinter> m_bluetooth;
    int m_pending = 0;
    bool m_cardsLoaded = false;
};
