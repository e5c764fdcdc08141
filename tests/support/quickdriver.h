#pragma once

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Works a Qt Quick window the way a person does: finds visible items by object name through
// the visual tree (items made by repeaters and loaders are not QObject children), clicks them
// and types. Screens under test are looked at through shot().
struct QuickDriver {
    QQuickWindow* window = nullptr;
    QStringList problems; // every QML warning of the engine, once watch() was called

    void watch(QQmlEngine& engine) {
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& w) {
            for (const QQmlError& e : w)
                problems << e.toString();
        });
    }
    QQuickItem* find(const QString& name, QQuickItem* from = nullptr) const {
        if (!from)
            from = window->contentItem();
        if (from->objectName() == name && from->isVisible())
            return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find(name, child))
                return found;
        return nullptr;
    }
    // The visible items whose names start so, in tree order.
    QStringList named(const QString& start, QQuickItem* from = nullptr) const {
        QStringList names;
        if (!from)
            from = window->contentItem();
        if (!from->isVisible())
            return names;
        if (from->objectName().startsWith(start))
            names << from->objectName();
        for (QQuickItem* child : from->childItems())
            names << named(start, child);
        return names;
    }
    QPoint centre(QQuickItem* item, QPointF at = {-1, -1}) const {
        if (at.x() < 0)
            at = QPointF(item->width() / 2, item->height() / 2);
        return item->mapToScene(at).toPoint();
    }
    // Waits for the next frame: items a list rebuilt just now are laid out by then.
    void settle() {
        QSignalSpy frame(window, &QQuickWindow::frameSwapped);
        window->update();
        frame.wait(500);
    }
    void click(const QString& name) {
        settle();
        QQuickItem* item = find(name);
        QVERIFY2(item, qPrintable(name));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(item));
        QTest::qWait(20);
    }
    void keys(const QString& text) {
        for (QChar ch : text)
            QTest::keyClick(window, ch.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, k, modifiers);
        QTest::qWait(20);
    }
    // Clicks into a field, takes what it holds away and types the text.
    void retype(const QString& field, const QString& text) {
        click(field);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        keys(text);
    }
    void type(const QString& field, const QString& text) {
        click(field);
        keys(text);
    }
    // Where the keys are: the object name of the item with the active focus, or of its nearest
    // named ancestor, with "@layer" added when that item is inside a dialog or sheet.
    QString focus() const {
        QQuickItem* item = window->activeFocusItem();
        QString name;
        bool layer = false;
        for (QQuickItem* i = item; i; i = i->parentItem()) {
            if (name.isEmpty())
                name = i->objectName();
            layer = layer || QByteArray(i->metaObject()->className()).startsWith("QQuickPopupItem");
        }
        if (!item)
            return QStringLiteral("<nothing>");
        return name + (layer ? QStringLiteral("@layer") : QString());
    }
    // Waits for the named item of a sheet or dialog to show, then for its entrance to end.
    bool opened(const QString& name, int timeoutMs = 5000) {
        if (!QTest::qWaitFor([&] { return find(name) != nullptr; }, timeoutMs))
            return false;
        QTest::qWait(250);
        return true;
    }
    // The item's rectangle in the window.
    QRectF rect(QQuickItem* item) const {
        return QRectF(item->mapToScene({0, 0}), QSizeF(item->width(), item->height()));
    }
    QString text(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Writes the window as a PNG into KELVORA_SHOTS, when set, for looking at the screens.
    void shot(const QString& name) const {
        const QString folder = qEnvironmentVariable("KELVORA_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(350); // entrance animations
        QDir().mkpath(folder);
        window->grabWindow().save(QStringLiteral("%1/%2-%3x%4.png")
                                      .arg(folder, name)
                                      .arg(window->width())
                                      .arg(window->height()));
    }
};
