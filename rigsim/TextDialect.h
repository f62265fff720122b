#pragma once

#include "RigDialect.h"

// The part Kenwood's and Yaesu's text CAT share: a command is two letters, its parameters and
// ';'; a command the rig does not take is answered "?;" and a set is never answered. The rig
// tells its identity (ID), is always powered on (PS) and keeps an auto-information level (AI)
// that it reports but never acts on: it sends nothing unasked. Each rig's own commands are
// answered by its dialect.
class TextDialect : public RigDialect {
public:
    char terminator() const final { return ';'; }
    QByteArray handle(const QByteArray& command) final;

protected:
    // What the output power command (PC) does with a value outside the rig's range.
    enum class OutOfRange { Clamp, Refuse };
    struct PowerRange {
        int minWatts;
        int maxWatts;
        OutOfRange outOfRange;
    };

    // identity: the answer to "ID;" ("ID019;"); autoInfoLevels: the AI digits the rig takes
    // ("0123").
    TextDialect(SimulatedRig& rig, Quirks quirks, QByteArray identity, QByteArray autoInfoLevels);

    // The answer to a command of the rig's own: name is its two letters, params what follows
    // them up to the ';'.
    virtual QByteArray answer(const QByteArray& name, const QByteArray& params) = 0;

    // "PC;" reads the power in watts as three digits; "PCnnn;" sets it within the range, or as
    // sent with the quirk UnclampedPower.
    QByteArray answerOutputPower(const QByteArray& params, PowerRange range);

    bool has(Quirk quirk) const { return m_quirks.testFlag(quirk); }

    static const QByteArray unknownReply;
    static bool allDigits(const QByteArray& text);
    static QByteArray zeroPadded(qint64 value, int width);

private:
    QByteArray answerAutoInfo(const QByteArray& params);

    Quirks m_quirks;
    QByteArray m_identity;
    QByteArray m_autoInfoLevels;
    char m_autoInfo = '0';
};
