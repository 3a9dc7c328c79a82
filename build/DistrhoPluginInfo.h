// The kit's build settings, shared by the VST3 plug-in and the standalone program.
#ifndef DISTRHO_PLUGIN_INFO_H_INCLUDED
#define DISTRHO_PLUGIN_INFO_H_INCLUDED

#define DISTRHO_PLUGIN_NAME     "TARN VU"
#define DISTRHO_PLUGIN_BRAND    "Quillmere"
#define DISTRHO_PLUGIN_BRAND_ID Qlmr
// The engine overrides getUniqueId; this is only the kit's fallback.
#define DISTRHO_PLUGIN_UNIQUE_ID Tqlx

#define DISTRHO_PLUGIN_NUM_INPUTS  2
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2

#define DISTRHO_PLUGIN_WANT_PROGRAMS   1
#define DISTRHO_PLUGIN_WANT_STATE      0
#define DISTRHO_PLUGIN_WANT_MIDI_INPUT 0

#define DISTRHO_PLUGIN_HAS_UI 1
#define DISTRHO_UI_USE_NANOVG 1
// The window is resizable (the display keeps the aspect); the kit makes it
// fixed-size unless this is on.
#define DISTRHO_UI_USER_RESIZABLE 1

#define DISTRHO_PLUGIN_VST3_CATEGORIES "Fx|Analyzer"

#define TARNVU_HOME_PAGE "https://quillmere.audio/tarn-vu"
// Required by the kit for every build, read by no format built here.
#define DISTRHO_PLUGIN_URI TARNVU_HOME_PAGE

#endif
