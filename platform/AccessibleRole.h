#pragma once

#include <QAccessible>
#include <QWidget>

// The role a plain widget (a window, a dialog, a group of controls) shows to assistive
// technology, where Qt would call it a mere "filler". Set before anything asks for the
// widget's interface; the program's accessibility factory (installAccessibleFactory) reads it.
inline constexpr const char* kAccessibleRoleProperty = "kestruneAccessibleRole";

inline void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    widget->setProperty(kAccessibleRoleProperty, int(role));
}
