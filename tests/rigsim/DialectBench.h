#pragma once

#include "rigsim/ControlChannel.h"
#include "rigsim/RigDialect.h"

#include <QList>
#include <QTest>

#include <memory>

// One simulated rig speaking a dialect, with the control channel an operator (the front panel)
// or a test drives it through: the dialect tests' table rows run on it.
struct DialectBench {
    explicit DialectBench(const QByteArray& rigName, Quirks quirks = {})
        : dialect(RigDialect::create(rigName, rig, quirks)), control(rig, faults, dialect.get())
    {
    }

    // Each line to the control channel, where it must be taken ("ok").
    bool controlAll(const QList<QByteArray>& lines)
    {
        for (const QByteArray& line : lines) {
            const QList<QByteArray> answer = control.execute(line);
            if (answer != QList<QByteArray>{"ok"}) {
                qWarning("control line \"%s\": %s", line.constData(), answer.last().constData());
                return false;
            }
        }
        return true;
    }

    SimulatedRig rig;
    FaultMode faults;
    std::unique_ptr<RigDialect> dialect;
    ControlChannel control;
};

// The quirks of the names ("no-echo"); a name that is none fails the test calling it.
inline Quirks quirksNamed(const QList<QByteArray>& names)
{
    Quirks quirks;
    for (const QByteArray& name : names) {
        const std::optional<Quirk> quirk = RigQuirks::fromName(name);
        if (!quirk)
            qFatal("no quirk named %s", name.constData());
        quirks |= *quirk;
    }
    return quirks;
}
