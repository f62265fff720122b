#pragma once

#include "platform/AccessibleRole.h"

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

// How the panel's windows show themselves to assistive technology (AT-SPI through Qt's
// accessibility interfaces): the interfaces of the clickable labels and the reading bar, and
// a role for a plain widget that Qt would call a mere "filler" (a window, a dialog, a group).

// Makes Qt ask this program for the interfaces above; the windows call it as they are made
// (once is enough, and more calls change nothing).
void installAccessibleFactory();

// Name and description, with the change event only when the text really changes (Qt raises
// one at every call, and a screen reader speaks each).
void setSpokenName(QWidget* widget, const QString& name);
void setSpokenDescription(QWidget* widget, const QString& description);

// Tells assistive technology that a control's checked state changed.
void notifyCheckedChanged(QWidget* widget);
// Hands an event the program raises on to assistive technology.
void announce(QAccessibleEvent* event);

// Tests: sees every event the program raises (names, descriptions, checked states, values) as
// it raises it. Qt hands events on only where a platform bridge is active (AT-SPI on a
// desktop), so on the offscreen platform this is where they can be seen. Empty: none watched.
void watchAccessibleEvents(std::function<void(QAccessibleEvent*)> watcher);
