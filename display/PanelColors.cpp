/*
 * Changes one colour role of a widget's palette, text or background, by editing a copy and setting
 * it back, so other roles keep their values.
 */
#include "display/PanelColors.h"

#include <QPalette>
#include <QWidget>

namespace PanelColors {

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace PanelColors
