#pragma once

#include "RigDialect.h"
#include "SimulatedRig.h"

// Icom IC-7300 CI-V: binary frames "FE FE <to> <from> <command> [sub-command] [data] FD".
// The rig listens at address 0x94 and answers the controller that wrote, with the data it
// asked for, FB (taken) or FA (not taken). Frequencies travel as 5 BCD bytes, least
// significant first; the RF power level as 4 BCD digits, 0000-0255 for 0-100 W.
//
// The rig's USB port echoes each frame it receives back before its answer, as the rig does
// by default (unless the rig's usbEcho() is off); frames for another address are echoed and
// otherwise ignored.
//
// The selected VFO is the receiving one; in split the other VFO transmits. No command tells
// which of the two is VFO A: after the operator pressed A/B on the front panel, 03h, 25h 00
// and 26h 00 read VFO B.
//
// With the quirk NoUsbEcho the rig starts with its echo off; with No25And26 it answers FAh to
// every frame of 25h and 26h, as a rig whose firmware predates them.
class Ic7300Dialect : public RigDialect {
public:
    static constexpr char rigAddress = char(0x94);

    explicit Ic7300Dialect(SimulatedRig& rig, Quirks quirks = {});

    char terminator() const override { return char(0xFD); }
    QByteArray handle(const QByteArray& command) override;
    QByteArray logLine(const QByteArray& command) const override;

    // The CI-V power level (0-255) for watts and back, for a 100 W transmitter.
    static int levelFromWatts(int watts);
    static int wattsFromLevel(int level);

private:
    // The answer's body (command and data) for a frame's body, or empty for "not taken".
    QByteArray answer(const QByteArray& body);
    QByteArray answerVfoOperation(const QByteArray& data);
    QByteArray answerSplit(const QByteArray& body);
    QByteArray answerPowerLevel(const QByteArray& body);
    QByteArray answerFilterOrDataMode(const QByteArray& body);
    QByteArray answerTransmit(const QByteArray& body);
    QByteArray answerSelectedOrUnselected(const QByteArray& body);
    QByteArray frequencyCommand(char command, SimulatedRig::Vfo vfo, const QByteArray& data);
    QByteArray modeOf(SimulatedRig::Vfo vfo, bool withData) const;
    bool setModeOf(SimulatedRig::Vfo vfo, const QByteArray& data, bool withData);
    int filterWidthIndex(SimulatedRig::Vfo vfo) const;
    SimulatedRig::Vfo unselected() const { return SimulatedRig::other(m_rig.rxVfo()); }

    bool m_has25And26;
    int m_filterA = 1;
    int m_filterB = 1;
    int m_powerLevel = -1;
};
