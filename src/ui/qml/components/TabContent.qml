import QtQuick
import Kelvora

// The screen of the selected tab.
Loader {
    property string tab
    sourceComponent: placeholder
    Component { id: placeholder; TabScreen { title: tab } }
}
