#pragma once

#include <QByteArray>
#include <QList>

// Orders the power values of the settings dialog so that they never decrease from left to
// right, the way the dialog does when a power field loses the focus: going from the second
// value on, a value greater than its right neighbour takes a copy of that neighbour's text
// (the two are not exchanged), and the pass starts again from the second value. So every
// value ends as the smallest of itself and all values to its right, and no value is raised.
//
// The values are compared as integers with the strict conversion; a text that is no integer
// raises ConversionError. The texts themselves are kept ("050" stays "050").
QList<QByteArray> orderedPowerValues(QList<QByteArray> values);
