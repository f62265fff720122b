#include "display/ReadoutText.h"

#include <limits>

namespace {
// Texts shorter than this get one leading space, so 7- and 8-digit frequencies line up
// (a space is as wide as a digit in the readout font).
constexpr qsizetype kPaddedLength = 8;
} // namespace

QString readoutText(std::int32_t freqHz)
{
    QString text = QString::number(freqHz);
    if (text.size() < kPaddedLength)
        text.prepend(QLatin1Char(' '));
    // The 8th character of a 7- or 8-digit frequency is its units digit.
    if (text.size() >= kPaddedLength)
        text.remove(kPaddedLength - 1, 1);

    const qsizetype length = text.size();
    // The dot before the tens of hertz goes in first; positions count in the text of the moment.
    if (length >= 6)
        text.insert(5, QLatin1Char('.'));
    if (length >= 3)
        text.insert(2, QLatin1Char('.'));
    return text;
}

QString frequencyReadout(std::int64_t freqHz)
{
    using Limits = std::numeric_limits<std::int32_t>;
    if (freqHz > Limits::max() || freqHz < Limits::min())
        return QStringLiteral("OVERRANGE");
    return readoutText(static_cast<std::int32_t>(freqHz));
}
