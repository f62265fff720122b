#pragma once

#include <QColor>

class QWidget;

// The panel's colours and the two colour properties of its labels.
namespace PanelColors {

inline const QColor Lime{0x00, 0xFF, 0x00};
inline const QColor Yellow{0xFF, 0xFF, 0x00};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Black{0x00, 0x00, 0x00};

void setTextColor(QWidget* widget, const QColor& color);

// A label's own background colour. The panel's labels are transparent, so it is kept but
// never painted: what shows on screen is the text colour over the window's black.
void setBackgroundColor(QWidget* widget, const QColor& color);

} // namespace PanelColors
