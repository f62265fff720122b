#pragma once

#include "FaultMode.h"
#include "RigDialect.h"
#include "SimulatedRig.h"

#include <QByteArray>
#include <QList>

// The simulator's run-time control: one text line in, the lines to print back out.
// Every line is answered by "ok" (after the state line for "state") or by "error: <why>",
// so a test can wait for one of those after each line it sends.
//
//   silent on|off    garbage on|off    slow <ms>
//   freq-a <hz>      freq-b <hz>       rx a|b     tx a|b
//   mode <n>         mode-a <n>        mode-b <n>  power <nnn>   state
//   data-a on|off    data-b on|off     ptt on|off   echo on|off
//   press a/b|a=b
//   (mode: the receiving VFO's; 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK, 7 CW-R, 9 FSK-R;
//   data: the VFO's data mode, USB-D and the like, on the rigs that have one;
//   echo: the IC-7300's echo of each command on its USB port, on at start;
//   press: the operator presses the rig's A/B or A=B key, which does what that rig's key does;
//   rx b is refused for a rig that receives on VFO A only)
class ControlChannel {
public:
    // dialect: the rig's dialect, for what its front panel does; without it "press" is refused.
    ControlChannel(SimulatedRig& rig, FaultMode& faults, RigDialect* dialect = nullptr);

    QList<QByteArray> execute(const QByteArray& line);

    // "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1"
    QByteArray stateLine() const;

private:
    QByteArray apply(const QByteArray& verb, const QByteArray& argument);
    QByteArray applyVfo(const QByteArray& verb, const QByteArray& argument);
    QByteArray applyMode(const QByteArray& verb, const QByteArray& argument);
    QByteArray applySwitch(const QByteArray& verb, const QByteArray& argument);
    QByteArray press(const QByteArray& argument);

    SimulatedRig& m_rig;
    FaultMode& m_faults;
    RigDialect* m_dialect;
};
