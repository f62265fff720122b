/*
 * Chooses Qt's window-system plugin from the display environment variables and the command line,
 * and supplies the texts said about that choice. decide() classifies the situation, platformFor()
 * turns the result into a plugin name to set, and the remaining functions give the notices.
 */
#include "app/PlatformChoice.h"

namespace PlatformChoice {

namespace {

// Scanning starts after the program's name. Only the exact words "-platform" and "--platform"
// count; a joined form such as "-platform=xcb" does not.
bool choosesPlatform(const QStringList& arguments)
{
    // Qt takes its options with one dash or two.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return true;
    }
    return false;
}

} // namespace

DisplayEnvironment DisplayEnvironment::current()
{
    return {qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("XDG_SESSION_TYPE"), qgetenv("QT_QPA_PLATFORM")};
}

Outcome decide(const DisplayEnvironment& environment, const QStringList& arguments)
{
    // An operator's choice wins over everything, even when no display is set. A QT_QPA_PLATFORM
    // made only of spaces does not count as a choice.
    if (!environment.qtPlatform.trimmed().isEmpty() || choosesPlatform(arguments))
        return Outcome::OperatorChose;
    const bool hasX11 = !environment.display.isEmpty();
    // For example, XDG_SESSION_TYPE " Wayland " counts as a Wayland session, even when
    // WAYLAND_DISPLAY is unset.
    const bool waylandSession =
        !environment.waylandDisplay.isEmpty() || environment.sessionType.trimmed().toLower() == "wayland";
    if (waylandSession && hasX11)
        return Outcome::UseXwayland;
    // With DISPLAY and WAYLAND_DISPLAY both empty, the result is NoDisplay whatever the session
    // type. WAYLAND_DISPLAY alone leads to QtDecides.
    if (!hasX11 && environment.waylandDisplay.isEmpty())
        return Outcome::NoDisplay;
    return Outcome::QtDecides;
}

QByteArray platformFor(Outcome outcome)
{
    // Only UseXwayland names a plugin; every other outcome sets none.
    return outcome == Outcome::UseXwayland ? QByteArray("xcb") : QByteArray();
}

bool placeReadsBack(const QString& platformName)
{
    // This is a prefix test, so any plugin name that starts with "wayland" counts as native
    // Wayland.
    return !platformName.startsWith(QLatin1String("wayland"));
}

QString nativeWaylandNotice()
{
    return QStringLiteral("On native Wayland the desktop decides where the panel goes and whether it stays on top: "
                          "its place is kept as it was in the settings file. To place it and keep it on top, run it "
                          "through Xwayland (QT_QPA_PLATFORM=xcb).");
}

QString noDisplayMessage(const QString& program, const DisplayEnvironment& environment)
{
    // When neither variable is set the message names no values. Otherwise it lists each variable
    // that was set, with its value.
    if (environment.display.isEmpty() && environment.waylandDisplay.isEmpty())
        return QStringLiteral("%1: there is no display to show the panel on (neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set).")
            .arg(program);
    QStringList reached;
    if (!environment.display.isEmpty())
        reached << QStringLiteral("DISPLAY=%1").arg(QString::fromLocal8Bit(environment.display));
    if (!environment.waylandDisplay.isEmpty())
        reached << QStringLiteral("WAYLAND_DISPLAY=%1").arg(QString::fromLocal8Bit(environment.waylandDisplay));
    return QStringLiteral("%1: the display could not be opened (%2).").arg(program, reached.join(QStringLiteral(", ")));
}

} // namespace PlatformChoice
