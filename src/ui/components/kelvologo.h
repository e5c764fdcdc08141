#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The brand mark: an accent tile with a paper receipt and a sparkle that can turn.
class KelvoLogoItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KelvoLogoPainter)
    Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY angleChanged)

public:
    explicit KelvoLogoItem(QQuickItem* parent = nullptr);
    qreal angle() const { return m_angle; }
    // Repaints only when the angle really changes.
    void setAngle(qreal angle);
    int paintCount() const { return m_paints; }
    void paint(QPainter* painter) override;

signals:
    void angleChanged();

private:
    qreal m_angle = 0;
    int m_paints = 0;
};

// The four-pointed sparkle of the logo, centred on (0, 0) with the given outer radius.
QPainterPath sparklePath(qreal radius);
