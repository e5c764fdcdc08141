#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The shell's line icons, drawn so they look the same on every platform without an icon font:
// "home", "table", "chart", "menu", "pot", "lock", "plus", "person", "search", "cloudoff",
// "info", "check", "close", "bag", "scooter", "bike", "back", "trash", "key", "grip", "photo",
// "personadd", "edit", "down".
class IconItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icon)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    explicit IconItem(QQuickItem* parent = nullptr);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QString m_name;
    QColor m_color{0x2B, 0x21, 0x18};
};
