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
