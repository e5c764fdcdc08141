import QtQuick
import Kelvora

// Screens opened over the shell (an order, a board), each closing back to the one below.
// Plain items rather than a controls stack, so the first screen comes up without loading the
// controls library.
Item {
    id: stack
    property Item base
    property var pages: []

    // Only the top screen takes part: the ones under it are switched off, so that Tab walks
    // the screen in view rather than the shell behind it.
    function push(component, properties) {
        const below = current()
        if (below)
            below.enabled = false
        const page = component.createObject(stack, properties)
        page.closed.connect(pop)
        page.width = Qt.binding(() => stack.width)
        page.height = Qt.binding(() => stack.height)
        pages = pages.concat([page])
        page.forceActiveFocus()
        return page
    }
    // The screen that has the keys when no dialog is open.
    function current() { return pages.length > 0 ? pages[pages.length - 1] : base }
    function pop() {
        if (pages.length === 0)
            return
        const page = pages[pages.length - 1]
        pages = pages.slice(0, pages.length - 1)
        page.destroy()
        if (current()) {
            current().enabled = true
            current().forceActiveFocus()
        }
    }
}
