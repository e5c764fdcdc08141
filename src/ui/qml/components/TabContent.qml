import QtQuick
import Kelvora

// The screen of the selected tab; tabs whose screens are not built yet show their title.
Loader {
    property string tab
    sourceComponent: tab === "Tables" ? tablesScreen : tab === "Kitchen" ? kitchenScreen : placeholder
    Component { id: tablesScreen; TablesScreen {} }
    Component { id: kitchenScreen; KitchenScreen {} }
    Component { id: placeholder; TabScreen { title: tab } }
}
