#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Timer;

// Hands a changing text on to apply, at most once per interval: the first change at once,
// later changes within the interval held back and the latest of them handed on when it ends,
// so a text that changes many times a second (a frequency while the VFO knob turns) is
// handed on a few times and always ends at its last value. A text equal to the last one
// handed on changes nothing. Runs on the program's timers, so tests drive it in virtual time.
class ThrottledText : public QObject {
    Q_OBJECT
public:
    ThrottledText(int intervalMs, std::function<void(const QString&)> apply, QObject* parent = nullptr);
    ~ThrottledText() override;

    void set(const QString& text);
    // Hands the text on at once, whatever the interval (the first text, before any change).
    void setAtOnce(const QString& text);
    // The text last handed on.
    const QString& applied() const { return m_applied; }

private:
    void intervalEnded();

    std::function<void(const QString&)> m_apply;
    Timer* m_timer = nullptr;
    int m_intervalMs = 0;
    bool m_haveApplied = false;
    QString m_applied;
    QString m_latest;
};
