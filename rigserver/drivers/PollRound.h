#pragma once

#include "rigserver/protocol/RigReading.h"

#include <QtGlobal>

// One poll round as it is read: how many of its requests are answered, and the reading it
// builds from the cache's last report.
struct PollRound {
    quint64 serial = 0;
    quint64 firstId = 0;
    qint64 lastSentinelMs = 0; // when the round began, or its last sentinel went out
    int expected = 0;
    int answered = 0;
    bool failed = false;
    bool probe = false; // offline: one request that only tells whether the rig answers
    RigReading reading;
    bool readAgain = false; // read the rig again as soon as this round ends
    bool unused = false;    // the round read too little for its reading to be used
};
