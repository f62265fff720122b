/*
 * Parses 32-bit integers written in decimal or hex, and builds the throwing, defaulting and
 * testing forms on that one parser.
 */
#include "platform/IntConversion.h"

#include "platform/KestruneError.h"

#include <QString>

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> parseInt32(const QByteArray& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading spaces are skipped; a trailing space fails the digit loops below.
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    // A "$", "x" or "X" prefix, or "0x", selects hex.
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Text that ends after the sign or prefix ("", "-", "$") gives no value.
    if (i >= n)
        return std::nullopt;

    if (hex) {
        // At most eight digits, leading zeros included: the text is a 32-bit pattern.
        constexpr qsizetype kMaxHexDigits = 8;
        if (n - i > kMaxHexDigits)
            return std::nullopt;
        std::uint32_t value = 0;
        for (; i < n; ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + std::uint32_t(digit);
        }
        // The pattern is taken as two's complement: "$FFFFFFFF" gives -1, and "-$1" also gives -1.
        auto pattern = static_cast<std::uint32_t>(value);
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing; 2147483648 still
        // passes so that "-2147483648" can parse, and the positive form is rejected below.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t strToInt(const QByteArray& text)
{
    if (const auto value = parseInt32(text))
        return *value;
    // The text is quoted back in the message, so "12a" gives "'12a' is not a valid integer value".
    const QString message = QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text));
    throw ConversionError(message.toStdString());
}

std::int32_t strToIntDef(const QByteArray& text, std::int32_t defaultValue)
{
    // Any text the parser rejects gives the default instead of an exception.
    return parseInt32(text).value_or(defaultValue);
}

bool isInteger(const QByteArray& text)
{
    return parseInt32(text).has_value();
}
