import QtQuick
import wslider 1.0

// Fader: a knob on a vertical groove, with the level filled in from the
// bottom (or from the centre of a range around zero). Every change of the
// value is reported to the widget, which sends only the user's: one it
// writes itself comes back while its echo guard is on.
Item {
    id: fader
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false

    property string text: ""
    property real value: 0
    property real minimumValue: 0
    property real maximumValue: 100
    property bool bipolar: false
    property color knobColor: "#D9DADB"
    // Where on the knob the press took it, from the knob's centre: the knob
    // keeps that point under the pointer, so a press alone moves nothing.
    property real grabOffset: 0

    // The caption over or under the fader, set by the widget: what it takes
    // of the height for two lines is taken off the fader's track, on the
    // caption's side.
    property QtObject caption: null
    property bool captionBelow: true
    // Kept by the drawing, so that a fader of a page not shown holds no
    // binding for them.
    property real yielded: 0
    property real trackHeight: 0

    readonly property bool toneEq: wwidget.isToneEqControl
    readonly property real range: maximumValue - minimumValue
    // The knob's and the groove's measures follow the fader's size and value
    // only while its page shows: a hidden fader, placed and scaled with its
    // page, works nothing out.
    readonly property real fraction: fader.pageHidden || range <= 0
                                     ? 0 : Math.max(0, Math.min(1, (value - minimumValue) / range))
    readonly property real knobHeight: fader.pageHidden ? 0 : Math.max(8, Math.min(width * 0.5, trackHeight * 0.11))
    readonly property real knobWidth: fader.pageHidden ? 0 : Math.min(width * 0.9, knobHeight * 2.4)
    readonly property real travel: fader.pageHidden ? 0 : Math.max(0, trackHeight - knobHeight)
    readonly property real knobCentre: fader.pageHidden ? 0 : knobHeight / 2 + travel * (1 - fraction)
    readonly property real zeroCentre: fader.pageHidden ? 0 : knobHeight / 2 + travel * (bipolar ? 0.5 : 1)
    readonly property real grooveWidth: fader.pageHidden ? 0 : Math.max(3, width * 0.07)

    // The whole position nearest to a point of the groove.
    function positionAt(y) {
        if (travel <= 0 || range <= 0)
            return minimumValue
        var f = 1 - (y - knobHeight / 2) / travel
        f = Math.max(0, Math.min(1, f))
        return Math.round(minimumValue + f * range)
    }

    // The scale marks' image: the marks' colour and places, the same for
    // every fader of this size and skin. Named only while the fader shows,
    // so hidden pages build no names.
    function scaleMarksSource(shown, grooveX, grooveWidth, colour) {
        if (!shown || width <= 0 || trackHeight <= 0)
            return ""
        var gap = width * 0.06
        return "image://scalemarks/" + [colour, width, trackHeight, knobHeight / 2, travel / 10, 11,
                                         grooveX - gap, grooveX + grooveWidth + gap, width * 0.12, width * 0.2].join("/")
    }

    function dragTo(y) {
        var position = positionAt(y)
        if (position !== value)
            value = position
    }

    // A press on the knob grabs it; a press on the groove beside it puts the
    // knob there.
    function press(y) {
        const onKnob = Math.abs(y - knobCentre) <= knobHeight / 2
        grabOffset = onKnob ? y - knobCentre : 0
        if (!onKnob)
            dragTo(y)
    }

    onValueChanged: wwidget.outputValue(Math.round(value))

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        y: fader.captionBelow ? 0 : fader.yielded
        width: parent.width
        height: fader.trackHeight

        Binding {
            target: fader
            property: "yielded"
            value: fader.caption ? fader.caption.takenHeight : 0
        }
        Binding {
            target: fader
            property: "trackHeight"
            value: Math.max(0, fader.height - fader.yielded)
        }

        Rectangle {
            id: groove
            objectName: "faderGroove"
            x: (fader.width - width) / 2
            y: fader.knobHeight / 2
            width: fader.grooveWidth
            height: fader.travel
            radius: width / 2
            color: fader.toneEq ? intrf.accentColor : intrf.grooveColor1
            opacity: fader.toneEq ? 0.5 : 1.0
        }

        Rectangle {
            objectName: "faderLevel"
            x: groove.x
            width: groove.width
            y: Math.min(fader.zeroCentre, fader.knobCentre)
            height: Math.abs(fader.zeroCentre - fader.knobCentre)
            radius: width / 2
            color: intrf.accentColor
        }

        // Scale marks on both sides of the groove, longer every fifth, eleven
        // a side: one image.
        Image {
            objectName: "faderScale"
            // The colour's hex digits, made once per skin rather than per size.
            readonly property string colour: String(intrf.borderColor).substring(1)
            source: fader.scaleMarksSource(fader.visible, groove.x, groove.width, colour)
            smooth: false
        }

        Rectangle {
            id: knob
            objectName: "faderKnob"
            x: (fader.width - width) / 2
            y: fader.knobCentre - height / 2
            width: fader.knobWidth
            height: fader.knobHeight
            radius: height * 0.2
            border.color: Qt.darker(fader.knobColor, 1.6)
            border.width: 1
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.lighter(fader.knobColor, 1.12) }
                GradientStop { position: 0.5; color: fader.knobColor }
                GradientStop { position: 1.0; color: Qt.darker(fader.knobColor, 1.25) }
            }

            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.8
                height: Math.max(2, parent.height * 0.12)
                color: mouse.pressed ? intrf.accentColor : Qt.darker(fader.knobColor, 2.4)
            }
        }

        MouseArea {
            id: mouse
            objectName: "faderMouseArea"
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            preventStealing: true
            onPressed: (event) => fader.press(event.y)
            onPositionChanged: (event) => fader.dragTo(event.y - fader.grabOffset)
        }
    }

    WSlider {
        id: wwidget
        objectName: "widget"
    }
}
