#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One rig model as "rigctl -l" lists it.
struct RigModel {
    int number = 0;
    QString maker;
    QString name;

    QString label() const { return QStringLiteral("%1 %2 (%3)").arg(maker, name).arg(number); }
    bool operator==(const RigModel&) const = default;
};

// Reads the table "rigctl -l" prints: a header line, then one model a line in columns
// (number, maker, model, version, status, macro) separated by runs of spaces.
QList<RigModel> parseRigModelList(const QByteArray& text);
