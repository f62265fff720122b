// kestrune-rigsim: a simulated transceiver on a pseudo-terminal, speaking the CAT dialect of
// a Kenwood TS-2000 or TS-890S, an Icom IC-7300 or a Yaesu FT-991A, with the variants real
// rigs show.
//
// Prints the pseudo-terminal's device path as the first line of stdout, then answers CAT
// commands on it until it is killed. Drive it with Hamlib's backend for the rig, for example
//   rigctld -m 2014 -r <device> -s 9600     (ts2000)
//   rigctld -m 2041 -r <device> -s 115200   (ts890s)
//   rigctld -m 3073 -r <device> -s 19200    (ic7300)
//   rigctld -m 1035 -r <device> -s 38400    (ft991a)
//
// Options:
//   --rig NAME      the dialect: ts2000 (default), ts890s (its IF carries no receiving VFO:
//                   read FR), ic7300 (CI-V at address 94h, each frame echoed before its
//                   answer) or ft991a
//   --quirk NAME    a way the rig answers differently; repeat for several:
//                   no-echo       (ic7300) the USB port echoes nothing, as with "echo off"
//                   no-25-26      (ic7300) 25h and 26h, read or set, are answered FAh (NG)
//                   no-oi-vs      (ft991a) OI and VS are answered "?;"; the rig receives on
//                                 VFO A only and its A/B key exchanges the VFOs
//                   pc-unclamped  (ts2000, ts890s, ft991a) PC keeps any three digits it is
//                                 sent ("PC255;" reads back 255) instead of clamping or
//                                 refusing them
//                   if-shows-tx   (ts2000) while transmitting in split, IF carries the
//                                 transmitting VFO (frequency, mode, VFO column)
//   --log FILE      append every command received to FILE, one per line, flushed at once:
//                   text commands as received (with their ';'), CI-V frames in hex
//   --silent        answer nothing
//   --slow MS       delay each answer by MS milliseconds
//   --garbage       answer every command (sets too) with noise ending in the dialect's
//                   terminator (';', or FDh for CI-V)
//   --freq-a HZ     VFO A frequency at start (default 14074000)
//   --freq-b HZ     VFO B frequency at start (default 14076000)
//   --power NNN     transmit power at start in watts, 0-999 (default 050), as the TS-2000's
//                   power menu item (EX048) and output power command (PC) read it, the
//                   TS-890S's and FT-991A's PC, and the IC-7300's RF power level (0-255 for
//                   0-100 W)
//
// Control lines on stdin, each answered on stdout by "ok" or by "error: <why>":
//   silent on|off   garbage on|off   slow <ms>
//   freq-a <hz>     freq-b <hz>      rx a|b     tx a|b     (rx and tx are set independently;
//                   rx b is refused by the FT-991A with no-oi-vs, which receives on VFO A only)
//   mode <n>        mode-a <n>       mode-b <n> (mode: the receiving VFO's; 1 LSB, 2 USB, 3 CW,
//                   4 FM, 5 AM, 6 FSK, 7 CW-R, 9 FSK-R)     power <nnn>
//   data-a on|off   data-b on|off    (the VFO's data mode: USB-D and the like)
//   ptt on|off      (the transmitter keyed, as by the microphone)
//   echo on|off     (the IC-7300's echo of each command on its USB port; on at start)
//   press a/b       the operator presses the A/B key: the other VFO receives (in split the
//                   VFO that received transmits); on the FT-991A with no-oi-vs the two VFOs
//                   are exchanged
//   press a=b       the operator presses A=B: the receiving VFO's frequency and mode go to the
//                   other VFO (on the FT-991A, A>B: VFO A's to B)
//   state           prints "freq-a=<hz> freq-b=<hz> rx=a|b tx=a|b mode-a=<n> mode-b=<n> power=<nnn>
//                   data-a=0|1 data-b=0|1 ptt=0|1 echo=0|1" on one line, then "ok"
// When stdin is a pipe and it closes (the program that started the simulator has gone), the
// simulator exits; with stdin on a terminal or /dev/null it runs until it is killed.

#include "ControlChannel.h"
#include "FaultMode.h"
#include "PtyPort.h"
#include "RigDialect.h"
#include "RigSession.h"
#include "SimulatedRig.h"
#include "StdinReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {

void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void failStart(const QString& message)
{
    std::fprintf(stderr, "kestrune-rigsim: %s\n", qPrintable(message));
    std::exit(2);
}

Quirks parseQuirks(const QStringList& names, const QByteArray& rigName)
{
    Quirks quirks;
    for (const QString& name : names) {
        const std::optional<Quirk> quirk = RigQuirks::fromName(name.toLatin1());
        if (!quirk || !RigDialect::quirksOf(rigName).testFlag(*quirk))
            failStart(QStringLiteral("--quirk %1: the %2 takes %3")
                          .arg(name, QString::fromLatin1(rigName),
                               QString::fromLatin1(RigQuirks::names(RigDialect::quirksOf(rigName)))));
        quirks |= *quirk;
    }
    return quirks;
}

// The simulator's command-line options.
struct Options {
    QCommandLineOption rig{QStringLiteral("rig"),
                           QStringLiteral("The rig's dialect: ts2000 (default), ts890s, ic7300 or ft991a."),
                           QStringLiteral("name"), QStringLiteral("ts2000")};
    QCommandLineOption quirk{
        QStringLiteral("quirk"),
        QStringLiteral("A way the rig answers differently, repeatable: no-echo, no-25-26 (ic7300), no-oi-vs "
                       "(ft991a), pc-unclamped (ts2000, ts890s, ft991a), if-shows-tx (ts2000)."),
        QStringLiteral("name")};
    QCommandLineOption log{
        QStringLiteral("log"),
        QStringLiteral("Append every command received to <file>, one per line (CI-V frames in hex)."),
        QStringLiteral("file")};
    QCommandLineOption silent{QStringLiteral("silent"), QStringLiteral("Answer nothing.")};
    QCommandLineOption slow{QStringLiteral("slow"), QStringLiteral("Delay each answer by <ms> milliseconds."),
                            QStringLiteral("ms")};
    QCommandLineOption garbage{QStringLiteral("garbage"), QStringLiteral("Answer every command with noise.")};
    QCommandLineOption freqA{QStringLiteral("freq-a"), QStringLiteral("VFO A frequency at start (default 14074000)."),
                             QStringLiteral("hz")};
    QCommandLineOption freqB{QStringLiteral("freq-b"), QStringLiteral("VFO B frequency at start (default 14076000)."),
                             QStringLiteral("hz")};
    QCommandLineOption power{QStringLiteral("power"),
                             QStringLiteral("Transmit power at start in watts, 0-999 (default 050)."),
                             QStringLiteral("nnn")};
};

void describeOptions(QCommandLineParser& parser, const Options& options)
{
    parser.setApplicationDescription(
        QStringLiteral("A simulated transceiver on a pseudo-terminal: a Kenwood TS-2000 or TS-890S, an\n"
                       "Icom IC-7300 (CI-V) or a Yaesu FT-991A.\n"
                       "Prints the device path on the first line, then answers CAT commands on it.\n"
                       "Control lines on stdin (each answered by \"ok\" or \"error: ...\"):\n"
                       "  silent on|off, garbage on|off, slow <ms>, freq-a <hz>, freq-b <hz>,\n"
                       "  rx a|b, tx a|b, mode <n>, mode-a <n>, mode-b <n>, power <nnn>,\n"
                       "  data-a on|off, data-b on|off, ptt on|off, echo on|off (IC-7300),\n"
                       "  press a/b, press a=b (the rig's front-panel keys),\n"
                       "  state (prints freq-a=.. freq-b=.. rx=.. tx=.. mode-a=.. mode-b=.. power=..\n"
                       "  data-a=.. data-b=.. ptt=.. echo=.., then ok).\n"
                       "Exits when stdin is a pipe and it closes."));
    parser.addHelpOption();
    parser.addOptions({options.rig, options.quirk, options.log, options.silent, options.slow, options.garbage,
                       options.freqA, options.freqB, options.power});
}

// The rig's state and faults at start. They go through the control channel, so both check
// values the same way.
void applyStartOptions(const QCommandLineParser& parser, const Options& options, ControlChannel& control,
                       FaultMode& faults)
{
    const auto apply = [&](const QCommandLineOption& option, const QByteArray& verb) {
        if (!parser.isSet(option))
            return;
        const QList<QByteArray> answer = control.execute(verb + ' ' + parser.value(option).toLatin1());
        if (answer.last() != "ok")
            failStart(QStringLiteral("--%1: %2").arg(QString::fromLatin1(verb), QString::fromLatin1(answer.last())));
    };
    apply(options.freqA, "freq-a");
    apply(options.freqB, "freq-b");
    apply(options.power, "power");
    apply(options.slow, "slow");
    faults.silent = parser.isSet(options.silent);
    faults.garbage = parser.isSet(options.garbage);
}

void openLog(const QCommandLineParser& parser, const Options& options, QFile& log)
{
    if (!parser.isSet(options.log))
        return;
    log.setFileName(parser.value(options.log));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        failStart(QStringLiteral("cannot open log %1: %2").arg(log.fileName(), log.errorString()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Started in the background of a shell, reading the terminal must fail rather than stop us.
    std::signal(SIGTTIN, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("kestrune-rigsim"));

    const Options options;
    QCommandLineParser parser;
    describeOptions(parser, options);
    parser.process(app);

    const QByteArray rigName = parser.value(options.rig).toLatin1();
    if (!RigDialect::rigNames().contains(rigName))
        failStart(
            QStringLiteral("--rig: expected one of %1").arg(QString::fromLatin1(RigDialect::rigNames().join(", "))));
    const Quirks quirks = parseQuirks(parser.values(options.quirk), rigName);
    SimulatedRig rig;
    const std::unique_ptr<RigDialect> dialect = RigDialect::create(rigName, rig, quirks);
    FaultMode faults;
    ControlChannel control(rig, faults, dialect.get());
    applyStartOptions(parser, options, control, faults);

    QFile log;
    openLog(parser, options, log);
    PtyPort port;
    if (!port.open())
        failStart(port.errorString());
    RigSession session(port, *dialect, faults, log.isOpen() ? &log : nullptr);
    StdinReader stdinReader(control);

    printLine(port.slavePath().toLocal8Bit());
    return app.exec();
}
