#include "display/SplitText.h"

#include <cstdlib>

namespace {
constexpr std::int64_t kCrossBandHz = 2'000'000;
constexpr std::int64_t kFirstGroupHz = 1'000;
} // namespace

QString splitText(std::int32_t offsetHz)
{
    // In 64 bits, so the magnitude of the most negative offset is representable.
    const std::int64_t magnitudeHz = std::llabs(static_cast<std::int64_t>(offsetHz));
    if (magnitudeHz > kCrossBandHz)
        return QStringLiteral("Cross Band!");

    QString text = QString::number(offsetHz);
    if (magnitudeHz >= kFirstGroupHz) {
        const qsizetype length = text.size(); // 4 to 8 characters, the sign counted
        text.insert(length - 3, QLatin1Char('.'));
        // The millions dot goes before the last seven characters (three digits, a dot,
        // three digits). A minus sign and six digits have no millions: no dot after the sign.
        const bool signAndSixDigits = offsetHz < 0 && length == 7;
        if (length >= 7 && !signAndSixDigits)
            text.insert(length - 6, QLatin1Char('.'));
    }
    return text + QStringLiteral(" Hz");
}
