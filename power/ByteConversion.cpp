/*
 * Wraps ByteArrayVariant so texts go to and come from the rig server as byte arrays.
 */
#include "power/ByteConversion.h"

ByteArrayVariant StrToBytes(const QByteArray& text)
{
    return ByteArrayVariant::fromBytes(text);
}

QByteArray BytesToStr(const ByteArrayVariant& variant)
{
    if (variant.dimensions() != 1 || variant.lowerBound() != 0)
        return QByteArray();
    return variant.bytes();
}
