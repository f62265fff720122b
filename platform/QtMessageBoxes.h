#pragma once

#include "platform/ErrorReporter.h"

#include <QPointer>

#include <memory>

class QMessageBox;
class QWidget;

// The program's message boxes: modal QMessageBox dialogs with one "OK" button, showing their
// text as plain text (a rig reply or a settings value may hold markup), and always above the
// panel, also while the panel stays on top of other windows.
class QtMessageBoxes : public MessageBoxes {
public:
    // The panel the boxes belong to (null: none yet).
    void setPanel(QWidget* panel) { m_panel = panel; }

    void show(const QString& caption, const QString& text, Icon icon) override;
    void closeOpenBox() override;

    // The box show() opens, not yet shown: owned by the active window of the program, or by
    // the panel, and on top of other windows while the panel is.
    std::unique_ptr<QMessageBox> createBox(const QString& caption, const QString& text, Icon icon) const;

private:
    QPointer<QWidget> m_panel;
    QPointer<QMessageBox> m_openBox;
};
