#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The rig's serial port: the master side of a pseudo-terminal in raw mode. A rig-control
// program opens slavePath() as if it were the radio's serial device.
//
// The port keeps its own descriptor on the slave open, so the master never sees a hang-up
// between one program closing the device and the next opening it.
class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(QObject* parent = nullptr);
    ~PtyPort() override;

    // Opens the pseudo-terminal; on failure returns false and sets errorString().
    bool open();
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);

private:
    void readAvailable();
    bool fail(const QString& what);

    int m_masterFd = -1;
    int m_slaveFd = -1;
    QString m_slavePath;
    QString m_error;
    QSocketNotifier* m_notifier = nullptr;
};
