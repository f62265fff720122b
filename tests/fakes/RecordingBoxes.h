#pragma once

#include "platform/ErrorReporter.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records the message boxes the program shows, instead of showing them.
//
// The program shows its boxes from the event loop once the failed handler has returned.
// Looking at the boxes (shown(), texts()) first lets the event loop show those that wait,
// so a test sees what the operator sees once the click or tick is over; recordedSoFar()
// looks without that.
class RecordingBoxes : public MessageBoxes {
public:
    struct Box {
        QString caption;
        QString text;
        Icon icon;
    };

    void show(const QString& caption, const QString& text, Icon icon) override;
    void closeOpenBox() override;

    QList<Box> shown();
    QStringList texts();
    const QList<Box>& recordedSoFar() const { return m_boxes; }
    void clear();

    // Runs while a box is open, as a modal box's own event loop would run; the box closes
    // when it returns.
    std::function<void()> whileOpen;
    // How many times the program asked for the open box to be closed.
    int closeRequests = 0;

private:
    QList<Box> m_boxes;
};
