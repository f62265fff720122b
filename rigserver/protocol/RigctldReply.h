#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// One finished request, as the reply parser hands it back.
struct RigctldReply {
    quint64 id = 0;           // the id the request was queued with
    QByteArray name;          // the request's long name ("get_freq")
    bool answered = false;    // a reply came; false: rigctld skipped or lost it
    int result = 0;           // the RPRT code (0: success, negative: Hamlib error)
    QList<QByteArray> fields; // the reply's fields after the echo, "RPRT n" excluded

    // chk_vfo: whether rigctld runs in VFO mode.
    bool vfoMode = false;

    // send_cmd_rx: the rig's answer, byte for byte; empty when the rig did not answer.
    bool hasRigReply = false;
    QByteArray rigReply;

    bool ok() const { return answered && result == 0; }
    // The value of a "Key: value" field, or an empty array.
    QByteArray value(const QByteArray& key) const;
};
