.pragma library

// Colours and sizes shared by the dashboard's pieces. The colours of the
// states and of the rows' indicators come with the models; these are the
// dashboard's own, each text colour readable on the page and the panel.
var page = "#eef1f4"
var panel = "#ffffff"
var text = "#1f2a33"
var muted = "#5b6670"
var line = "#dde3e8"
var accent = "#1f73a8"
var warningText = "#a8480a"
