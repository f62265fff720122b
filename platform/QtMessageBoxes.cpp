#include "platform/QtMessageBoxes.h"

#include <QMessageBox>

void QtMessageBoxes::show(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
}
