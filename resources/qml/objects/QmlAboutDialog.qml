import QtQuick
import mqmlinterface

// The about element: the product logo, the title, the version text and the
// maker's logo. Any click ends it. Run by DoModal it ends with Qt.quit();
// the setup menu shows it in place and only hides it.
QmlDialogFrame {
    id: about
    objectName: "aboutDialog"

    property string button
    property string text
    property bool cancel: false
    property bool quitOnClose: true

    signal closed()

    // The logos are drawn in the skin's foreground: the box takes the skin's
    // canvas colour behind them.
    boxColor: intrf.canvasColor
    textColor: intrf.textColor

    function finish() {
        visible = false
        closed()
        if (quitOnClose)
            Qt.quit()
    }

    onCancelChanged: if (cancel) finish()
    onOutsideClicked: finish()
    onBoxClicked: finish()
    onBackRequested: finish()

    header: [
        Image {
            objectName: "productLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(about.contentWidth * 0.7, about.height * 0.4)
            height: width / 4
            source: intrf.sraLogo
            sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    ]

    Text {
        objectName: "aboutText"
        width: about.contentWidth
        text: about.text
        font.family: "Helvetica"
        font.pixelSize: Math.max(intrf.minimumTextSize, intrf.dialogTextSize)
        color: about.textColor
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Image {
        objectName: "makerLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(about.contentWidth * 0.45, about.height * 0.25)
        height: width / 4
        source: intrf.tarvikLogo
        sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
