/*
 * fromBytes is withShape with one dimension and lower bound 0: five bytes give bounds 0 to 4.
 */
#include "platform/ByteArrayVariant.h"

ByteArrayVariant ByteArrayVariant::fromBytes(const QByteArray& bytes)
{
    return withShape(1, 0, bytes);
}

ByteArrayVariant ByteArrayVariant::withShape(int dimensions, int lowerBound, const QByteArray& bytes)
{
    ByteArrayVariant variant;
    variant.m_dimensions = dimensions;
    variant.m_lowerBound = lowerBound;
    variant.m_bytes = bytes;
    return variant;
}
