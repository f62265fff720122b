#pragma once

#include "rigserver/power/RfPowerCommand.h"

#include <QByteArray>
#include <QObject>

#include <deque>

class RigCache;
class RigctldRequests;

// Power commands answered through Hamlib's RF power level, for any rig whose backend can read
// and set it. A query reads the level ("l RFPOWER"), converts it to watts with "\power2mW" at
// the transmitting VFO's frequency and the mode, rounds to whole watts and answers with
// replied(): the header, the watts (three digits or more) and the reply end. A set converts
// the watts with "\mW2power" and writes the level ("L RFPOWER"); it answers nothing, as a rig
// gives no answer to a set. Where "\mW2power" fails, the level is the watts' share of what
// "\power2mW" makes of the full level. Where Hamlib cannot convert at all (the frequency is
// outside the backend's ranges, the mode is unknown), the level counts as a share of the full
// power the operator set. 0 W is the level 0 (Hamlib converts no 0 mW).
//
// The commands are carried out one after another in the order given, so a query after a set
// reads the level the set wrote. A level Hamlib cannot read gives no answer, as a rig that
// does not answer, and is written once to the standard error stream.
class HamlibPower : public QObject {
    Q_OBJECT
public:
    HamlibPower(RigctldRequests& rigctld, const RigCache& cache, QObject* parent = nullptr);

    void setFullPowerW(int fullPowerW) { m_fullPowerW = fullPowerW; }
    // command: the bytes the panel sent, handed back with the answer.
    void send(const QByteArray& command, const RfPowerCommand& power);
    // The connection was lost: the requests in flight will get no reply.
    void drop();

signals:
    void replied(const QByteArray& command, const QByteArray& reply);

private:
    struct Request {
        QByteArray command;
        RfPowerCommand power;
    };

    void startNext();
    void query(const Request& request);
    void set(const Request& request);
    void writeLevel(double level);
    void finish();
    void warnOnce(const QString& problem);
    // Where the power is converted: the transmitting VFO's frequency, the receiving VFO's
    // mode (the one the rig reports), "NONE" when it is not known.
    qint64 transmitFreqHz() const;
    QByteArray modeName() const;

    RigctldRequests& m_rigctld;
    const RigCache& m_cache;
    int m_fullPowerW = 100;
    std::deque<Request> m_queue;
    bool m_busy = false;
    quint64 m_generation = 0; // replies to requests of a lost connection are not used
    QString m_lastWarning;
};
