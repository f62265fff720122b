#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

std::unique_ptr<QMessageBox> QtMessageBoxes::createBox(const QString& caption, const QString& text, Icon icon) const
{
    // A box owned by a window stays above it: owned by the window the operator works in, or
    // else by the panel.
    QWidget* owner = QApplication::activeWindow();
    if (!owner || !owner->isVisible())
        owner = m_panel && m_panel->isVisible() ? m_panel.data() : nullptr;
    auto box = std::make_unique<QMessageBox>(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                                             text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    // Owned or not, a panel that stays on top of every window would cover it.
    if (m_panel && m_panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

void QtMessageBoxes::show(const QString& caption, const QString& text, Icon icon)
{
    const std::unique_ptr<QMessageBox> box = createBox(caption, text, icon);
    m_openBox = box.get();
    box->exec();
    m_openBox = nullptr;
}

void QtMessageBoxes::closeOpenBox()
{
    if (m_openBox)
        m_openBox->done(QMessageBox::Ok);
}
