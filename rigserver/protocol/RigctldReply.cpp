/*
 * Looks up a reply's "Key: value" field; the first match wins, and a missing key gives empty.
 */
#include "rigserver/protocol/RigctldReply.h"

QByteArray RigctldReply::value(const QByteArray& key) const
{
    const QByteArray prefix = key + ": ";
    for (const QByteArray& field : fields) {
        if (field.startsWith(prefix))
            return field.mid(prefix.size());
    }
    return {};
}
