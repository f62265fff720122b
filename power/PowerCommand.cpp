/*
 * Builds the power query and set commands by concatenation, with nothing between the parts.
 */
#include "power/PowerCommand.h"

QByteArray powerQueryCommand(const QByteArray& header, const QByteArray& terminator)
{
    return header + terminator;
}

QByteArray padPowerValue(const QByteArray& value, qsizetype width)
{
    if (value.size() >= width)
        return value;
    return QByteArray(width - value.size(), '0') + value;
}

QByteArray powerSetCommand(const QByteArray& header, const QByteArray& value, const QByteArray& currentPwr,
                           const QByteArray& terminator)
{
    // Value "5" with currentPwr "050" is sent as "005", matching the width the rig reported.
    return header + padPowerValue(value, currentPwr.size()) + terminator;
}
