#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// What the rig's answer to a power query says of its power, and whether that can be its power.
namespace PowerReading {

// The most watts the three digits of a reading hold.
inline constexpr int FieldMaxW = 999;

// The watts of a reading: the query's header, digits, and the reply end (or no end, as the
// panel takes it too). nullopt for an answer of another shape ("?;", an echo, noise).
std::optional<qint64> watts(const QByteArray& answer, const QByteArray& header, const QByteArray& replyEnd);

// Why a reading of these watts cannot be the rig's power, or an empty text when it can: it
// may say no more than the three digits hold, nor more than the rig's full power where that
// is known.
QString refusal(qint64 watts, std::optional<int> fullPowerW);

// Why Hamlib's RF power level cannot be a reading of the rig's power (it is outside 0 to 1),
// or an empty text when it can.
QString levelRefusal(double level);

} // namespace PowerReading
