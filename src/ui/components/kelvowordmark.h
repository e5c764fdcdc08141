#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The product name drawn with round-capped strokes: "kel" in ink, "vora" in the accent, with a
// small sparkle above. Its height is 150/500 of its width.
class KelvoWordmarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KelvoWordmarkPainter)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit KelvoWordmarkItem(QQuickItem* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    QColor m_color{0x2B, 0x21, 0x18};
};
