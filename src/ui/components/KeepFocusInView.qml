import QtQuick

// Scrolls a Flickable so that the item the keys moved to (by Tab, say) is in view.
Item {
    id: keeper
    property Flickable flickable
    visible: false

    function reveal(item) {
        const f = flickable
        if (!f || !item || f.contentHeight <= f.height)
            return
        let inside = false
        for (let p = item.parent; p; p = p.parent)
            if (p === f.contentItem) { inside = true; break }
        if (!inside)
            return
        const top = item.mapToItem(f.contentItem, 0, 0).y
        const most = f.contentHeight - f.height
        if (top < f.contentY)
            f.contentY = Math.max(0, top - 12)
        else if (top + item.height > f.contentY + f.height)
            f.contentY = Math.min(most, top + item.height - f.height + 12)
    }
    Connections {
        target: keeper.Window.window
        function onActiveFocusItemChanged() { keeper.reveal(keeper.Window.window.activeFocusItem) }
    }
}
