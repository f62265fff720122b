#pragma once

#include <QObject>

#include <vector>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event loop (self-pipe), so the
// program can close its main window in order, like "Exit". The signal handler itself only
// writes one byte to a pipe. A signal that is ignored when the program starts (SIGHUP under
// nohup) stays ignored.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    std::vector<int> m_handled; // the signals this object handles, given back at its end
};
