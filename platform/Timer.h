#pragma once

#include <QObject>

#include <memory>

class Clock;
class ClockTimer;

// A timer with the interval rules the panel's schedules rely on:
// - an interval of 0 stops it;
// - assigning a different non-zero interval starts a new count from that moment;
// - assigning the interval it already has changes nothing (a running count goes on);
// - it repeats once per interval until the interval changes.
// (QTimer::setInterval restarts a running timer even for the same value, hence this class.)
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    Timer(Clock& clock, QObject* parent);
    ~Timer() override;

    int interval() const { return m_intervalMs; }
    void setInterval(int intervalMs);

signals:
    void timeout();

private:
    std::unique_ptr<ClockTimer> m_timer;
    int m_intervalMs = 0;
};
