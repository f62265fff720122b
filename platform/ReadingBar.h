#pragma once

#include <QProgressBar>

#include <functional>

// A progress bar that draws a position but tells assistive technology a reading of its own:
// its value (the rig's power in watts, not the drawn position), the largest value the bar
// shows, and a text ("50 watts"); a change of the value is announced. Its accessible actions
// are the steps it is given (Increase, Decrease), so it offers no action that does nothing.
class ReadingBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ReadingBar(QWidget* parent = nullptr);

    void setReading(double value, double maximum, const QString& text);
    double readingValue() const { return m_value; }
    double readingMaximum() const { return m_maximum; }
    const QString& readingText() const { return m_text; }

    // Increase and Decrease: what each does and how it is described.
    void setSteps(std::function<void()> up, const QString& upDescription, std::function<void()> down,
                  const QString& downDescription);
    bool hasSteps() const { return bool(m_stepUp) && bool(m_stepDown); }
    void stepUp();
    void stepDown();
    const QString& stepUpDescription() const { return m_stepUpDescription; }
    const QString& stepDownDescription() const { return m_stepDownDescription; }

private:
    double m_value = 0;
    double m_maximum = 0;
    QString m_text;
    std::function<void()> m_stepUp;
    std::function<void()> m_stepDown;
    QString m_stepUpDescription;
    QString m_stepDownDescription;
};
