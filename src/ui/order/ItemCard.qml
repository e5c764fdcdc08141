import QtQuick
import Kelvora

// One dish of the menu: picture or letter, veg mark and name, price, the half and options chips
// and the stepper of its plain full portion. The image grid stacks them; the list lines them up.
Rectangle {
    id: card
    required property var item
    property bool imageGrid: true
    signal tapped()
    signal halfTapped()
    signal optionsTapped()
    signal minus()
    readonly property var tones: Theme.dishTones
    radius: Theme.cardRadius
    color: Theme.white
    border.width: item.highlighted ? 2 : 1
    border.color: item.highlighted ? Theme.accent : Theme.line
    opacity: item.inStock ? 1 : 0.45
    clip: true

    MouseArea { anchors.fill: parent; enabled: card.item.inStock; onClicked: card.tapped() }

    Rectangle {
        id: picture
        x: card.imageGrid ? 0 : 12
        y: card.imageGrid ? 0 : (card.height - height) / 2
        width: card.imageGrid ? card.width : 48
        height: card.imageGrid ? 76 : 48
        radius: card.imageGrid ? Theme.cardRadius : 10
        color: card.tones[card.item.tone]
        clip: true
        // Only the card's top corners are round in the image grid.
        Rectangle {
            visible: card.imageGrid
            anchors.bottom: parent.bottom
            width: parent.width
            height: Theme.cardRadius
            color: parent.color
        }
        Text {
            textFormat: Text.PlainText
            visible: photo.status !== Image.Ready
            anchors.centerIn: parent
            text: card.item.letter
            color: Theme.white
            font.family: Theme.fontFamily
            font.pointSize: card.imageGrid ? 30 : 20
            font.bold: true
        }
        Image {
            id: photo
            anchors.fill: parent
            visible: source.toString().length > 0
            source: card.item.image
            sourceSize.width: 240
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }

    Column {
        id: details
        x: card.imageGrid ? 10 : picture.x + picture.width + 12
        y: card.imageGrid ? picture.height + 8 : 10
        width: card.imageGrid ? card.width - 20 : card.width - x - stepper.width - 22
        spacing: 4
        Row {
            width: parent.width
            spacing: 6
            VegMark { veg: card.item.veg; y: 3 }
            Text {
                textFormat: Text.PlainText
                width: parent.width - 18
                text: card.item.title
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Text {
            textFormat: Text.PlainText
            text: card.item.inStock ? card.item.price : "Out of stock"
            color: card.item.inStock ? Theme.ink : Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: !card.item.inStock
        }
        Row {
            visible: card.item.inStock && (card.item.half.length > 0 || card.item.hasOptions)
            spacing: 6
            Rectangle {
                objectName: "halfChip"
                visible: card.item.half.length > 0
                width: halfText.implicitWidth + 14; height: 24; radius: 12
                color: card.item.halfCount > 0 ? Theme.accent : Theme.tint
                Text {
                    textFormat: Text.PlainText
                    id: halfText
                    anchors.centerIn: parent
                    text: "Half " + card.item.half + (card.item.halfCount > 0 ? " × " + card.item.halfCount : "")
                    color: card.item.halfCount > 0 ? Theme.white : Theme.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                }
                MouseArea { anchors.fill: parent; onClicked: card.halfTapped() }
            }
            Rectangle {
                objectName: "optionsChip"
                visible: card.item.hasOptions
                width: optionsText.implicitWidth + 14; height: 24; radius: 12
                color: Theme.page
                border.color: Theme.line
                Text {
                    textFormat: Text.PlainText
                    id: optionsText
                    anchors.centerIn: parent
                    text: "Options"
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                }
                MouseArea { anchors.fill: parent; onClicked: card.optionsTapped() }
            }
        }
    }

    Stepper {
        id: stepper
        visible: card.item.inStock
        qty: card.item.qty
        x: card.width - width - 10
        y: card.imageGrid ? card.height - height - 10 : (card.height - height) / 2
        onPlus: card.tapped()
        onMinus: card.minus()
    }
}
