#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Which of Qt's window-system plugins the panel runs on, decided before the application
// object exists.
//
// Qt picks its Wayland plugin on a Wayland session whenever it is installed, also when
// DISPLAY is set too. There Qt can neither place a top-level window nor keep it on top, and
// reads its place back as 0,0. So on a Wayland session with an X server at hand (Xwayland) the
// panel runs on the X11 plugin, unless the operator chose a platform (QT_QPA_PLATFORM, or
// -platform on the command line).
namespace PlatformChoice {

struct DisplayEnvironment {
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray display;        // DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray qtPlatform;     // QT_QPA_PLATFORM

    static DisplayEnvironment current();
};

enum class Outcome {
    QtDecides,     // leave the choice to Qt
    UseXwayland,   // a Wayland session with DISPLAY: run on the X11 plugin
    OperatorChose, // QT_QPA_PLATFORM or -platform: as the operator said
    NoDisplay,     // nothing to show a window on: say so and end
};

// arguments: as the program received them, its own name first.
Outcome decide(const DisplayEnvironment& environment, const QStringList& arguments);

// The plugin name to set for an outcome (empty: set none).
QByteArray platformFor(Outcome outcome);

// Whether a window's place, as the panel reads it, is where the window is: not on native
// Wayland, where the desktop alone places windows.
bool placeReadsBack(const QString& platformName);

// Said once, on the standard error stream, when the panel runs on native Wayland.
QString nativeWaylandNotice();

// Said when there is no display: nothing is set to reach one, or it cannot be opened.
QString noDisplayMessage(const QString& program, const DisplayEnvironment& environment);

} // namespace PlatformChoice
