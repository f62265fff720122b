#pragma once

// One of the rig's two VFOs, or neither when the rig's state does not say.
enum class Vfo { Unknown, A, B };

// The other VFO; Unknown stays Unknown.
constexpr Vfo otherVfo(Vfo vfo)
{
    switch (vfo) {
    case Vfo::A:
        return Vfo::B;
    case Vfo::B:
        return Vfo::A;
    case Vfo::Unknown:
        break;
    }
    return Vfo::Unknown;
}
