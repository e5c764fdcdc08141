pragma Singleton
import QtQuick

// The one palette, radii and type of every screen.
QtObject {
    readonly property color accent: "#E8590C"
    readonly property color ink: "#2B2118"
    readonly property color muted: "#8A7F74"
    readonly property color line: "#EFE6DC"
    readonly property color page: "#FAF7F3"
    readonly property color tint: "#FFF0E6"
    readonly property color green: "#2F9E6B"
    readonly property color blue: "#3B6FE0"
    readonly property color red: "#D63B3B"
    readonly property color paleRed: "#FDECEA"
    readonly property color amber: "#9A5B00"
    readonly property color paleAmber: "#FFF4E0"
    readonly property color peach: "#FFD9C2"
    readonly property color white: "#FFFFFF"
    readonly property color focusRing: "#3B6FE0"
    readonly property color hover: "#FBF6F1"
    readonly property color dimDot: "#D9CFC4"
    readonly property color paper: "#FFFDF9"
    readonly property color paperRule: "#CFC5BA"
    readonly property color runningTile: "#FFFAF6"
    readonly property color warmHeader: "#FFF8F2"
    readonly property color backdrop: "#FDF3EA"
    readonly property color backdropLow: "#FBEADB"
    readonly property color upi: "#E67700"
    // The colours a dish without a photo is drawn in, picked by its name.
    readonly property var dishTones: ["#E8590C", "#2F9E6B", "#8A5A44", "#D63B3B", "#A98240", "#6B4630"]

    readonly property string fontFamily: "Segoe UI"
    readonly property string monoFamily: Qt.platform.os === "windows" ? "Consolas" : "DejaVu Sans Mono"
    readonly property int fieldRadius: 14
    readonly property int buttonRadius: 14
    readonly property int cardRadius: 16
    readonly property int dialogRadius: 20
    readonly property int animationMs: 200
    readonly property int desktopBreakpoint: 900
    // The most characters a one-line field takes.
    readonly property int fieldLength: 120

    function isDesktop(width) { return width >= desktopBreakpoint }

    // The colour of an order state on every screen; anything unknown reads like "cooking".
    function stateColor(state) {
        switch (state) {
        case "new": return muted
        case "ready": return green
        case "served": return blue
        case "billreq": return red
        default: return accent
        }
    }
}
