/*
 * Escapes each byte outside printable ASCII as \xNN in lowercase hex, padded to two digits, and
 * leaves printable bytes, backslash included, as they are.
 */
#include "rigserver/protocol/PrintableBytes.h"

QByteArray printableBytes(const QByteArray& bytes)
{
    QByteArray text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    }
    return text;
}
