/*
 * Turns the panel's facts into phrases for a screen reader. Frequencies are spoken in kilohertz
 * with two decimals for the tens of hertz. Offsets are spoken in hertz below 1 kHz and otherwise
 * in kilohertz with trailing zeros dropped. Both separate thousands with spaces through
 * groupedDigits, and the readout and split phrases are built from these pieces.
 */
#include "display/SpokenText.h"

#include <QStringList>

#include <cstdlib>

namespace {

constexpr std::int64_t kCrossBandHz = 2'000'000;
constexpr std::int64_t kHzPerKhz = 1'000;

// Whole digits with a space before each group of three, counted from the right: "14 074".
QString groupedDigits(std::int64_t magnitude)
{
    QString digits = QString::number(magnitude);
    // Spaces go in from the right, so earlier positions keep their index: 1234567 gets a space at
    // 4, then at 1, giving "1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

QString vfoName(Vfo vfo)
{
    return vfo == Vfo::B ? QStringLiteral("VFO B") : QStringLiteral("VFO A");
}

} // namespace

QString spokenFrequency(std::int64_t freqHz)
{
    const std::int64_t magnitude = std::llabs(freqHz);
    // The units digit is cut, not rounded: 14,074,009 Hz gives 9 / 10 = 0 tens and 14074 kHz,
    // spoken "14 074.00 kilohertz".
    const std::int64_t tensOfHz = (magnitude % kHzPerKhz) / 10;
    return QStringLiteral("%1%2.%3 kilohertz")
        .arg(freqHz < 0 ? QStringLiteral("minus ") : QString(), groupedDigits(magnitude / kHzPerKhz))
        .arg(tensOfHz, 2, 10, QLatin1Char('0'));
}

QString spokenVfoReadout(const VfoReadoutFacts& facts)
{
    QStringList parts{vfoName(facts.vfo)};
    // Without a reading only the name is spoken, whatever the other facts say.
    if (!facts.freqHz)
        return parts.first() + QStringLiteral(", not read yet");
    if (facts.receiving)
        parts << QStringLiteral("receiving");
    parts << spokenFrequency(*facts.freqHz);
    if (facts.outOfRange)
        parts << QStringLiteral("out of range");
    if (facts.vfo == Vfo::B && facts.differsFromA)
        parts << QStringLiteral("differs from VFO A");
    return parts.join(QStringLiteral(", "));
}

QString spokenVfoCaption(Vfo vfo)
{
    return vfoName(vfo);
}

QString spokenOffset(std::int32_t offsetHz)
{
    // In 64 bits, so the magnitude of the most negative offset is representable.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(offsetHz));
    if (magnitude > kCrossBandHz)
        return QStringLiteral("cross band");
    if (magnitude == 0)
        return QStringLiteral("same frequency");
    QString amount;
    if (magnitude < kHzPerKhz) {
        amount = QStringLiteral("%1 hertz").arg(magnitude);
    } else {
        // Kilohertz with the hertz as decimals, trailing zeros dropped: "1.5", "12.345", "2 000".
        QString decimals = QStringLiteral("%1").arg(magnitude % kHzPerKhz, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        // With every decimal chopped no dot is added: 2,000 Hz reads "2 kilohertz".
        amount = groupedDigits(magnitude / kHzPerKhz) + (decimals.isEmpty() ? QString() : '.' + decimals)
                 + QStringLiteral(" kilohertz");
    }
    // Zero has already returned, so the sign alone picks the direction.
    return amount + (offsetHz > 0 ? QStringLiteral(" up") : QStringLiteral(" down"));
}

QString spokenSplit(const SplitFacts& facts)
{
    switch (facts.state) {
    case SplitFacts::State::Unknown:
        return QStringLiteral("Split unknown");
    case SplitFacts::State::Off:
        return QStringLiteral("Split off");
    case SplitFacts::State::On:
        break;
    }
    // No offset is spoken without a transmitting VFO.
    if (facts.transmitting == Vfo::Unknown)
        return QStringLiteral("Split on");
    return QStringLiteral("Split on, transmitting on %1, %2")
        .arg(vfoName(facts.transmitting), spokenOffset(facts.offsetHz));
}
