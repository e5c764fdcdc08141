import QtQuick
import Kelvora

// The screen of the selected tab, loaded when first shown; tabs whose screens are not built yet
// show their title.
Loader {
    objectName: "tabContent"
    property string tab
    source: tab === "Tables" ? "TablesScreen.qml" : tab === "Kitchen" ? "KitchenScreen.qml"
          : tab === "More" ? "MoreScreen.qml" : tab === "Home" ? "HomeScreen.qml"
          : tab === "Reports" ? "ReportsScreen.qml" : "TabScreen.qml"
    onLoaded: if (item.hasOwnProperty("title")) item.title = Qt.binding(() => tab)
}
