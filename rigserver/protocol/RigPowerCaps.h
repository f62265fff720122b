#pragma once

#include <QByteArray>

// What a Hamlib backend says of its RF power level, from "rigctl -m N --dump-caps" (or
// rigctld's "\dump_caps"): whether it reads and sets the level, and whether it converts
// between the level and milliwatts itself ("Can get power2mW"; without it Hamlib converts
// from the rig's power ranges where it can, and the server falls back to the full power the
// operator sets).
struct RigPowerCaps {
    bool known = false; // the text was a capabilities dump
    bool readsLevel = false;
    bool setsLevel = false;
    bool convertsToWatts = false;

    // Power commands can be handled through Hamlib's RF power level on this rig.
    bool hamlibPowerWorks() const { return readsLevel && setsLevel; }

    static RigPowerCaps fromDumpCaps(const QByteArray& text);
    bool operator==(const RigPowerCaps&) const = default;
};
