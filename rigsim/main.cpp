// kestrune-rigsim: a simulated Kenwood TS-2000-style transceiver on a pseudo-terminal.
//
// Prints the pseudo-terminal's device path as the first line of stdout, then answers CAT
// commands on it until it is killed. Drive it with Hamlib's TS-2000 backend, for example
//   rigctld -m 2014 -r <device> -s 9600
//
// Options:
//   --log FILE      append every command received to FILE, as received (with its ';'),
//                   one per line, flushed at once
//   --silent        answer nothing
//   --slow MS       delay each answer by MS milliseconds
//   --garbage       answer every command (sets too) with noise ending in ';'
//   --freq-a HZ     VFO A frequency at start (default 14074000)
//   --freq-b HZ     VFO B frequency at start (default 14076000)
//   --power NNN     transmit power at start, 0-999 (default 050), as the power menu item
//                   (EX048) and the output power command (PC) read it; PC sets 000-100
//
// Control lines on stdin, each answered on stdout by "ok" or by "error: <why>":
//   silent on|off   garbage on|off   slow <ms>
//   freq-a <hz>     freq-b <hz>      rx a|b     tx a|b     (rx and tx are set independently)
//   mode <n>        mode-a <n>       mode-b <n> (mode: the receiving VFO's; 1 LSB, 2 USB, 3 CW,
//                   4 FM, 5 AM, 6 FSK, 7 CW-R, 9 FSK-R)     power <nnn>
//   state           prints "freq-a=<hz> freq-b=<hz> rx=a|b tx=a|b mode-a=<n> mode-b=<n> power=<nnn>",
//                   then "ok"
// When stdin is a pipe and it closes (the program that started the simulator has gone), the
// simulator exits; with stdin on a terminal or /dev/null it runs until it is killed.

#include "ControlChannel.h"
#include "FaultMode.h"
#include "PtyPort.h"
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Started in the background of a shell, reading the terminal must fail rather than stop us.
    std::signal(SIGTTIN, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("kestrune-rigsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A simulated Kenwood TS-2000-style transceiver on a pseudo-terminal.\n"
                       "Prints the device path on the first line, then answers CAT commands on it.\n"
                       "Control lines on stdin (each answered by \"ok\" or \"error: ...\"):\n"
                       "  silent on|off, garbage on|off, slow <ms>, freq-a <hz>, freq-b <hz>,\n"
                       "  rx a|b, tx a|b, mode <n>, mode-a <n>, mode-b <n>, power <nnn>,\n"
                       "  state (prints freq-a=.. freq-b=.. rx=.. tx=.. mode-a=.. mode-b=.. power=.., then ok).\n"
                       "Exits when stdin is a pipe and it closes."));
    parser.addHelpOption();
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Append every command received to <file>, one per line."),
                                       QStringLiteral("file"));
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
    const QCommandLineOption slowOption(
        QStringLiteral("slow"), QStringLiteral("Delay each answer by <ms> milliseconds."), QStringLiteral("ms"));
    const QCommandLineOption garbageOption(QStringLiteral("garbage"),
                                           QStringLiteral("Answer every command with noise."));
    const QCommandLineOption freqAOption(
        QStringLiteral("freq-a"), QStringLiteral("VFO A frequency at start (default 14074000)."), QStringLiteral("hz"));
    const QCommandLineOption freqBOption(
        QStringLiteral("freq-b"), QStringLiteral("VFO B frequency at start (default 14076000)."), QStringLiteral("hz"));
    const QCommandLineOption powerOption(QStringLiteral("power"),
                                         QStringLiteral("Transmit power at start (EX048 and PC), 0-999 (default 050)."),
                                         QStringLiteral("nnn"));
    parser.addOptions({logOption, silentOption, slowOption, garbageOption, freqAOption, freqBOption, powerOption});
    parser.process(app);

    SimulatedRig rig;
    FaultMode faults;
    ControlChannel control(rig, faults);

    // Start-up options go through the control channel, so both check values the same way.
    const auto applyStartOption = [&](const QCommandLineOption& option, const QByteArray& verb) {
        if (!parser.isSet(option))
            return;
        const QList<QByteArray> answer = control.execute(verb + ' ' + parser.value(option).toLatin1());
        if (answer.last() != "ok")
            failStart(QStringLiteral("--%1: %2").arg(QString::fromLatin1(verb), QString::fromLatin1(answer.last())));
    };
    applyStartOption(freqAOption, "freq-a");
    applyStartOption(freqBOption, "freq-b");
    applyStartOption(powerOption, "power");
    applyStartOption(slowOption, "slow");
    faults.silent = parser.isSet(silentOption);
    faults.garbage = parser.isSet(garbageOption);

    QFile log;
    if (parser.isSet(logOption)) {
        log.setFileName(parser.value(logOption));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            failStart(QStringLiteral("cannot open log %1: %2").arg(log.fileName(), log.errorString()));
    }

    PtyPort port;
    if (!port.open())
        failStart(port.errorString());
    RigSession session(port, rig, faults, log.isOpen() ? &log : nullptr);
    StdinReader stdinReader(control);

    printLine(port.slavePath().toLocal8Bit());
    return app.exec();
}
