.pragma library

// Colours and sizes shared by the dashboard's pieces.
var page = "#eef1f4"
var panel = "#ffffff"
var text = "#1f2a33"
var muted = "#6b7782"
var line = "#dde3e8"
var accent = "#1d98d5"

function indicator(name) {
    switch (name) {
    case "red": return "#cf000f"
    case "orange": return "#f0541e"
    case "yellow": return "#f5c122"
    case "gray": return "#b4bcc3"
    case "green": return "#009944"
    default: return "#000000"
    }
}

// The contrast of a colour (sRGB parts 0..1) with the panel, which is white:
// 1 for white itself, 21 for black.
function contrastWithPanel(r, g, b) {
    function linear(part) {
        return part <= 0.04045 ? part / 12.92 : Math.pow((part + 0.055) / 1.055, 2.4)
    }
    var luminance = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)
    return 1.05 / (luminance + 0.05)
}
