#pragma once

#include <QByteArray>
#include <QMetaType>

// An automation variant as the rig server passes byte strings: either no array at all, or
// an array of bytes with a number of dimensions and a lower bound. The panel only ever makes
// one-dimensional, zero-based arrays; the other shapes exist so that what a server hands
// back can be checked.
class ByteArrayVariant {
public:
    // Holds no array (an empty variant).
    ByteArrayVariant() = default;

    // A one-dimensional, zero-based array of these bytes.
    static ByteArrayVariant fromBytes(const QByteArray& bytes);
    // Any shape; bytes are the elements from the lower bound up.
    static ByteArrayVariant withShape(int dimensions, int lowerBound, const QByteArray& bytes);

    bool isArray() const { return m_dimensions > 0; }
    int dimensions() const { return m_dimensions; }
    int lowerBound() const { return m_lowerBound; }
    int upperBound() const { return m_lowerBound + int(m_bytes.size()) - 1; }
    const QByteArray& bytes() const { return m_bytes; }

    bool operator==(const ByteArrayVariant&) const = default;

private:
    int m_dimensions = 0;
    int m_lowerBound = 0;
    QByteArray m_bytes;
};

Q_DECLARE_METATYPE(ByteArrayVariant)
