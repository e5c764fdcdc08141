#pragma once

#include "ui/components/qrmatrix.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A QR code of the text, black on white with a quiet zone of four modules, centred in the item.
// Each module is a whole number of device pixels, so the edges stay sharp for a phone camera.
// The implicit size gives four pixels a module.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    static constexpr int quietZone = 4;

    explicit QrCodeItem(QQuickItem* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    const QrMatrix& matrix() const { return m_matrix; }
    // Device pixels per module when painted at the given device pixel ratio; 0 when there is
    // no symbol or the item is too small to hold one pixel a module.
    int modulePixels(qreal devicePixelRatio) const;
    void paint(QPainter* painter) override;

signals:
    void textChanged();

private:
    QString m_text;
    QrMatrix m_matrix;
};
