import QtQuick
import Kelvora

// The sign-in header: the logo growing in, then the title (the wordmark when the title is the
// product's name) and the subtitle rising in.
Column {
    id: header
    property string title
    property string subtitle
    property int logoSize: 84
    spacing: 14

    KelvoLogo {
        id: logo
        anchors.horizontalCenter: parent.horizontalCenter
        size: header.logoSize
        animate: true
        opacity: 0
        scale: 0.4
        ParallelAnimation {
            running: true
            NumberAnimation { target: logo; property: "scale"; to: 1; duration: 900; easing.type: Easing.OutElastic; easing.amplitude: 1; easing.period: 0.5 }
            NumberAnimation { target: logo; property: "opacity"; to: 1; duration: 900 }
        }
    }
    Rise {
        delay: 250
        width: header.width
        height: header.title === "kelvora" ? mark.height : titleText.implicitHeight
        KelvoWordmark {
            id: mark
            visible: header.title === "kelvora"
            wordWidth: 170
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            textFormat: Text.PlainText
            id: titleText
            visible: header.title !== "kelvora"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: header.title
            wrapMode: Text.Wrap
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.bold: true
        }
    }
    Rise {
        delay: 400
        width: header.width
        height: subtitleText.implicitHeight
        Text {
            textFormat: Text.PlainText
            id: subtitleText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: header.subtitle
            wrapMode: Text.Wrap
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
    }
}
