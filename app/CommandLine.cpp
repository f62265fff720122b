/*
 * Reads the command line before any application object exists and turns it into an Outcome.
 * parse() registers the program's own options, then Qt's options hidden from the help, on a
 * QCommandLineParser. It then picks exactly one result, in a fixed order. handle() builds the
 * argument list from argv, runs parse(), prints the texts it gives, and passes back the exit
 * status and the trace file.
 */
#include "app/CommandLine.h"

#include "platform/AppTitle.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// Exit status for a command line the program does not take, as shells and getopt use it.
constexpr int kUsageError = 2;

// Options that QGuiApplication and QApplication take out of the command line themselves.
constexpr const char* kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger",
};
// Qt's options that take no value; they are registered like the others so the parser accepts them
// instead of reporting an unknown option.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// An empty text writes nothing, so an outcome that only runs the program prints nothing on either
// stream.
void print(FILE* stream, const QString& text)
{
    if (text.isEmpty())
        return;
    // The local 8-bit encoding is used for output, matching the way handle() decodes argv.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed at once so the text is out before the program ends with the returned status.
    std::fflush(stream);
}

} // namespace

namespace CommandLine {

Outcome parse(const QStringList& arguments)
{
    // Only the file name of the first argument is used, so "/usr/local/bin/panel" gives "panel";
    // the fallback name covers an empty list.
    const QString program = arguments.isEmpty() ? QStringLiteral("kestrune") : QFileInfo(arguments.first()).fileName();

    QCommandLineParser parser;
    // Qt's own options are single words after one dash ("-platform xcb"), so every option
    // is read that way; "--help" and "-h" both work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A small panel for the rig: VFO A and B, split and its offset, transmit power.\n"
                       "It talks to the rig through Hamlib's rigctld; with no rig configured it runs on\n"
                       "the simulated transceiver kestrune-rigsim. Right-click the panel for its menu.\n"
                       "Qt's own options (-platform, -style, -display, ...) are taken as well."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and end."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the program's version and end."));
    const QCommandLineOption traceOption(
        QStringLiteral("trace"),
        QStringLiteral("Write the conversation with rigctld, with times to the millisecond, to <file>\n"
                       "(emptied first), to send with a report of a problem."),
        QStringLiteral("file"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(traceOption);
    // Registering Qt's options keeps parse() from failing on them, and a value name makes the
    // parser consume the next word, so "-platform xcb" does not leave "xcb" as a stray positional
    // argument.
    const auto addQtOption = [&parser](const char* name, bool takesValue) {
        QCommandLineOption option(QString::fromLatin1(name));
        if (takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    for (const char* name : kQtOptionsWithValue)
        addQtOption(name, true);
    for (const char* name : kQtFlags)
        addQtOption(name, false);

    Outcome outcome;
    const QString tryHelp = QStringLiteral("Try '%1 --help' for more information.\n").arg(program);
    // The branches are checked in this order and the first that matches wins: a parse error, then
    // help, then version, then stray arguments, then an empty trace file. For example, "--help
    // --version" prints only the help. Only the last branch leaves exitCode unset, which means the
    // program runs.
    if (!parser.parse(arguments)) {
        outcome.err = QStringLiteral("%1: %2\n").arg(program, parser.errorText()) + tryHelp;
        outcome.exitCode = kUsageError;
    } else if (parser.isSet(helpOption)) {
        // The parser takes the program's name from the application object, which does not
        // exist yet: the usage line is written here.
        const QString help = parser.helpText();
        // Everything from the first newline of Qt's help text is kept, which drops only its own
        // usage line.
        outcome.out = QStringLiteral("Usage: %1 [options]").arg(program) + help.mid(help.indexOf(QLatin1Char('\n')));
        outcome.exitCode = 0;
    } else if (parser.isSet(versionOption)) {
        outcome.out = QString::fromLatin1(kAppTitle) + QLatin1Char('\n');
        outcome.exitCode = 0;
    } else if (!parser.positionalArguments().isEmpty()) {
        outcome.err =
            QStringLiteral("%1: unexpected argument '%2'\n").arg(program, parser.positionalArguments().first())
            + tryHelp;
        outcome.exitCode = kUsageError;
    } else if (parser.isSet(traceOption) && parser.value(traceOption).isEmpty()) {
        outcome.err = QStringLiteral("%1: --trace needs a file name\n").arg(program) + tryHelp;
        outcome.exitCode = kUsageError;
    } else {
        // The path is empty when --trace is absent.
        outcome.tracePath = parser.value(traceOption);
    }
    return outcome;
}

std::optional<int> handle(int argc, char* argv[], QString* tracePath)
{
    QStringList arguments;
    // Every argv entry, the program's own name included, goes into the list, as parse() expects
    // the name first.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Outcome outcome = parse(arguments);
    print(stdout, outcome.out);
    print(stderr, outcome.err);
    // The trace path is written on every outcome; it is empty unless the run branch was taken.
    if (tracePath)
        *tracePath = outcome.tracePath;
    return outcome.exitCode;
}

} // namespace CommandLine
