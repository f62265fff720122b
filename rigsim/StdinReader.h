#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class ControlChannel;

// Feeds the control lines arriving on stdin to the control channel and prints its answers
// on stdout. When stdin is a pipe and closes, the program that started the simulator has
// gone, so the application quits; a terminal or /dev/null at its end just stops the reading.
class StdinReader : public QObject {
public:
    explicit StdinReader(ControlChannel& channel);

private:
    void readAvailable();

    ControlChannel& m_channel;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};
