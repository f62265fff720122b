/*
 * Relays quit signals to the event loop through a connected socket pair. The handler writes the
 * signal number as one byte to one end, and a socket notifier on the other end wakes readSignal,
 * which emits quitRequested. The pair lives in file-scope storage because the handler can reach
 * nothing else. The destructor sets the handled signals back to default handling before closing
 * the pair.
 */
#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A session's end, Ctrl+C, and a terminal that closes (or a logout that hangs it up).
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The sending end is non-blocking, so a full buffer drops the byte instead of stalling the
    // handler, and a failed write is ignored.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    // If the pair cannot be made, no handler is installed and the signals keep their earlier
    // behaviour.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kQuitSignals) {
        // A signal ignored from the start stays ignored: "nohup kestrune" outlives its terminal.
        struct sigaction previous = {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
        m_handled.push_back(signalNumber);
    }
}

QuitSignals::~QuitSignals()
{
    for (int signalNumber : m_handled)
        ::signal(signalNumber, SIG_DFL);
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    if (::read(g_pipe[1], &byte, 1) == 1)
        emit quitRequested(byte);
}
