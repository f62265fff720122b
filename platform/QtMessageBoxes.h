#pragma once

#include "platform/ErrorReporter.h"

// The program's message boxes: modal QMessageBox dialogs with one "OK" button.
class QtMessageBoxes : public MessageBoxes {
public:
    void show(const QString& caption, const QString& text, Icon icon) override;
};
