#include "rigserver/RigProcesses.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

RigProcesses::RigProcesses(QObject* parent) : QObject(parent) {}

RigProcesses::~RigProcesses()
{
    stop();
}

QString RigProcesses::findRigctld()
{
    return QStandardPaths::findExecutable(QStringLiteral("rigctld"));
}

QString RigProcesses::findRigsim()
{
    const QString name = QStringLiteral("kestrune-rigsim");
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {dir + '/' + name, dir + QStringLiteral("/../rigsim/") + name}) {
            if (QFileInfo(candidate).isExecutable())
                return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return QStandardPaths::findExecutable(name);
}

QString RigProcesses::rigsimPath() const
{
    return m_rigsimPath.isEmpty() ? findRigsim() : m_rigsimPath;
}

QString RigProcesses::rigctldPath() const
{
    return m_rigctldPath.isEmpty() ? findRigctld() : m_rigctldPath;
}

bool RigProcesses::canStart(const RigServerConfig& config, QString* why) const
{
    if (rigctldPath().isEmpty()) {
        *why = QStringLiteral("rigctld is not installed");
        return false;
    }
    if (config.usesSimulatedRig() && rigsimPath().isEmpty()) {
        *why = QStringLiteral("The simulated rig (kestrune-rigsim) is not installed");
        return false;
    }
    return true;
}

void RigProcesses::start(const RigServerConfig& config)
{
    m_config = config;
    m_started = true;
    if (!config.usesSimulatedRig()) {
        endProcess(m_rigctld);
        startRigctld(config.device);
        return;
    }
    if (m_rigsim && m_rigsim->state() != QProcess::NotRunning && !m_rigsimDevice.isEmpty()) {
        endProcess(m_rigctld);
        startRigctld(m_rigsimDevice);
        return;
    }
    endProcess(m_rigctld);
    endProcess(m_rigsim);
    m_rigsimDevice.clear();
    m_rigsim = std::make_unique<QProcess>();
    m_rigsim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_rigsim.get(), &QProcess::readyReadStandardOutput, this, &RigProcesses::readRigsimDevice);
    m_rigsim->start(rigsimPath(), QStringList());
}

void RigProcesses::readRigsimDevice()
{
    if (!m_rigsimDevice.isEmpty()) {
        m_rigsim->readAllStandardOutput(); // control-channel answers; nothing to do with them
        return;
    }
    if (!m_rigsim->canReadLine())
        return;
    m_rigsimDevice = QString::fromLocal8Bit(m_rigsim->readLine()).trimmed();
    startRigctld(m_rigsimDevice);
}

void RigProcesses::startRigctld(const QString& devicePath)
{
    m_rigctld = std::make_unique<QProcess>();
    m_rigctld->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_rigctld->setStandardOutputFile(QProcess::nullDevice());
    m_rigctld->start(rigctldPath(), m_config.rigctldArguments(devicePath));
    emit rigctldStarted();
}

bool RigProcesses::rigctldRunning() const
{
    return m_rigctld && m_rigctld->state() != QProcess::NotRunning;
}

void RigProcesses::endProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        // rigctld closes the rig and ends at once on SIGTERM; do not hold up the program.
        if (!process->waitForFinished(300)) {
            process->kill();
            process->waitForFinished(100);
        }
    }
    process.reset();
}

void RigProcesses::stop()
{
    endProcess(m_rigctld);
    endProcess(m_rigsim);
    m_rigsimDevice.clear();
    m_started = false;
}
