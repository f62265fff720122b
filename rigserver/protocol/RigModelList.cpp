/*
 * Picks rig models out of the rigctl -l table line by line, skipping any line the pattern does not
 * match, such as the header.
 */
#include "rigserver/protocol/RigModelList.h"

#include <QRegularExpression>

QList<RigModel> parseRigModelList(const QByteArray& text)
{
    // Columns need two or more spaces between them, so single spaces stay inside a maker or model
    // name.
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+(.+?)\\s{2,}(.+?)\\s{2,}"));
    QList<RigModel> models;
    for (const QByteArray& line : text.split('\n')) {
        const QRegularExpressionMatch match = row.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        models.append({match.captured(1).toInt(), match.captured(2).trimmed(), match.captured(3).trimmed()});
    }
    return models;
}
