/*
 * Drives the simulator as a child process over its standard input and output. start reads the
 * device path the simulator prints first. control sends one line and collects output until ok or
 * an error line. closeControlAndWait closes input so the simulator can exit. Each wait gives up
 * after waitMs.
 */
#include "SimulatorProcess.h"

namespace {
const int waitMs = 5000;
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(waitMs);
    }
}

bool SimulatorProcess::start(const QStringList& arguments)
{
    m_process.setProgram(QStringLiteral(KESTRUNE_RIGSIM_PATH));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(waitMs))
        return false;
    m_device = QString::fromLocal8Bit(readLine()).trimmed();
    return m_device.startsWith(QLatin1String("/dev/"));
}

QByteArray SimulatorProcess::control(const QByteArray& line)
{
    m_process.write(line + '\n');
    QByteArray printed;
    for (;;) {
        const QByteArray answer = readLine().trimmed();
        if (answer == "ok")
            return printed;
        if (answer.isEmpty())
            return "<no answer>";
        if (answer.startsWith("error"))
            return answer;
        // Printed lines are joined without separators, so lines ab and cd return abcd; a timeout
        // reads as an empty line and ends the loop.
        printed += answer;
    }
}

bool SimulatorProcess::closeControlAndWait()
{
    m_process.closeWriteChannel();
    return m_process.waitForFinished(waitMs) && m_process.exitStatus() == QProcess::NormalExit;
}

QByteArray SimulatorProcess::readLine()
{
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(waitMs))
            return {};
    }
    return m_process.readLine();
}
