#pragma once

#include "ui/common/stateview.h"
#include "ui/more/businesschecks.h"

#include <QQmlEngine>
#include <QUrl>

// The business details screen: the fields as typed, the logo picked and shrunk, the checks and
// the save with its audit entries. The fields are read from the settings once, when the state is
// first given, so that changes elsewhere never overwrite what is being typed.
class BusinessController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString gstin READ gstin WRITE setGstin NOTIFY changed)
    Q_PROPERTY(QString fssai READ fssai WRITE setFssai NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString upi READ upi WRITE setUpi NOTIFY changed)
    Q_PROPERTY(QString footer READ footer WRITE setFooter NOTIFY changed)
    Q_PROPERTY(bool printLogo READ printLogo WRITE setPrintLogo NOTIFY changed)
    Q_PROPERTY(QString branch READ branch WRITE setBranch NOTIFY changed)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY changed)
    Q_PROPERTY(QUrl logoUrl READ logoUrl NOTIFY changed)
    Q_PROPERTY(QString logoButtonText READ logoButtonText NOTIFY changed)
    Q_PROPERTY(QUrl pictureFolder READ pictureFolder CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using StateView::StateView;

    QString name() const { return m_form.name; }
    void setName(const QString& v) { setField(m_form.name, v); }
    QString gstin() const { return m_form.gstin; }
    void setGstin(const QString& v) { setField(m_form.gstin, v); }
    QString fssai() const { return m_form.fssai; }
    void setFssai(const QString& v) { setField(m_form.fssai, v); }
    QString address() const { return m_form.address; }
    void setAddress(const QString& v) { setField(m_form.address, v); }
    QString upi() const { return m_form.upi; }
    void setUpi(const QString& v) { setField(m_form.upi, v); }
    QString footer() const { return m_form.footer; }
    void setFooter(const QString& v) { setField(m_form.footer, v); }
    bool printLogo() const { return m_form.printLogo; }
    // Only while a logo is set: the switch is read-only without one.
    void setPrintLogo(bool on);
    QString branch() const { return m_form.branch; }
    void setBranch(const QString& v) { setField(m_form.branch, v); }

    bool hasLogo() const { return !m_form.logo.isEmpty(); }
    QString logo() const { return m_form.logo; }
    QUrl logoUrl() const;
    QString logoButtonText() const;
    QUrl pictureFolder() const;
    QString error() const { return m_error; }

    // A picked file (a local file URL, or a content URI on phones) becomes the logo, shrunk; it is
    // stored with Save. False, with the error line set, when it cannot be used.
    Q_INVOKABLE bool useLogo(const QUrl& picked);
    Q_INVOKABLE void removeLogo();
    // Runs the checks and stores everything; true, after finished(), when saved.
    Q_INVOKABLE bool save();

signals:
    void finished();

protected:
    void refresh() override;

private:
    void setField(QString& field, const QString& value);
    void setError(const QString& text);

    BusinessForm m_form;
    QString m_error;
    bool m_loaded = false;
};
