#pragma once

#include "platform/ErrorReporter.h"

#include <QList>

// Records the message boxes the program shows, instead of showing them.
class RecordingBoxes : public MessageBoxes {
public:
    struct Box {
        QString caption;
        QString text;
        Icon icon;
    };

    void show(const QString& caption, const QString& text, Icon icon) override;

    QList<Box> boxes;
    QStringList texts() const;
    void clear() { boxes.clear(); }
};
