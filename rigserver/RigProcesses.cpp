/*
 * Starts and watches the rigctld child and, for the simulated rig, the kestrune-rigsim child that
 * supplies rigctld's device path. start() takes one of three paths: it runs rigctld on the
 * configured device, reuses a simulator that is still running and its known device, or starts a
 * fresh simulator whose first output line makes readRigsimDevice call startRigctld. Each rigctld
 * that starts gets a pid file holding its pid and this program's pid; endLeftoverRigctld reads
 * that file on a later run, and rigctldFinished and stop delete it. rigctld's stderr becomes
 * operator-facing problem text, and start failures or crashes of either child go through
 * processFailed, which limits how often the log repeats them.
 */
#include "rigserver/RigProcesses.h"

#include "platform/LogCategories.h"
#include "rigserver/RigctldDiagnosis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Signal 0 only checks that the pid exists and may be signalled; nothing is delivered. Pids of 0
// or below are refused because kill() reads them as process groups.
bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// /proc/<pid>/comm holds the kernel's short command name followed by a newline, which trimmed()
// removes; the result is empty when the process is gone or the file cannot be opened.
QByteArray processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

} // namespace

RigProcesses::RigProcesses(QObject* parent) : QObject(parent) {}

RigProcesses::~RigProcesses()
{
    // Ends both children and removes the pid file, so neither outlives this object.
    stop();
}

QString RigProcesses::findRigctld()
{
    return QStandardPaths::findExecutable(QStringLiteral("rigctld"));
}

QString RigProcesses::findRigsim()
{
    const QString name = QStringLiteral("kestrune-rigsim");
    // applicationDirPath() needs a running application object; without one, only the PATH is
    // searched.
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        // Tried in order: beside the program, then in a sibling rigsim folder. canonicalFilePath()
        // resolves the ".." in the second path.
        for (const QString& candidate : {dir + '/' + name, dir + QStringLiteral("/../rigsim/") + name}) {
            if (QFileInfo(candidate).isExecutable())
                return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return QStandardPaths::findExecutable(name);
}

QString RigProcesses::rigsimPath() const
{
    // A path set by setRigsimPath wins; otherwise the search runs again on every call.
    return m_rigsimPath.isEmpty() ? findRigsim() : m_rigsimPath;
}

QString RigProcesses::rigctldPath() const
{
    return m_rigctldPath.isEmpty() ? findRigctld() : m_rigctldPath;
}

bool RigProcesses::canStart(const RigServerConfig& config, QString* why) const
{
    // why must not be null, because it is written without a check whenever the answer is false.
    if (rigctldPath().isEmpty() || !QFileInfo(rigctldPath()).isExecutable()) {
        *why = RigctldDiagnosis::rigctldNotInstalled();
        return false;
    }
    // The simulator is checked only when the configuration asks for the simulated rig.
    if (config.usesSimulatedRig() && (rigsimPath().isEmpty() || !QFileInfo(rigsimPath()).isExecutable())) {
        *why = RigctldDiagnosis::rigsimNotInstalled();
        return false;
    }
    return true;
}

QString RigProcesses::pidFilePath(const RigServerConfig& config)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QStringLiteral("%1/kestrune-rigctld-%2-%3.pid").arg(folder, config.loopbackAddress()).arg(config.port);
}

bool RigProcesses::endLeftoverRigctld(const RigServerConfig& config)
{
    QFile file(pidFilePath(config));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file reads "rigctldPid ownerPid". A missing or unreadable field becomes 0 through
    // value() and toLongLong(), and processAlive() counts 0 as not running.
    const QList<QByteArray> pids = file.readAll().simplified().split(' ');
    file.close();
    const qint64 rigctldPid = pids.value(0).toLongLong();
    const qint64 ownerPid = pids.value(1).toLongLong();
    // Ours only while the run that started it is gone and the process is still a rigctld
    // (a pid the system has given to another program is left alone).
    if (processAlive(ownerPid) || !processAlive(rigctldPid) || processName(rigctldPid) != "rigctld") {
        // A record whose owner is gone is stale and is deleted. It is kept while the owning run is
        // alive, because that run's rigctld is still in use.
        if (!processAlive(ownerPid))
            file.remove();
        return false;
    }
    ::kill(pid_t(rigctldPid), SIGTERM);
    for (int i = 0; i < 50 && processAlive(rigctldPid) && processName(rigctldPid) == "rigctld"; ++i)
        QThread::msleep(10);
    // SIGKILL is sent only if the same pid is still a rigctld after the wait.
    if (processAlive(rigctldPid) && processName(rigctldPid) == "rigctld")
        ::kill(pid_t(rigctldPid), SIGKILL);
    file.remove();
    return true;
}

// The modifier runs in the child between fork and exec. The parent pid is captured before the
// fork, so if the child's parent is already a different process, this program died before the
// death signal was armed, and the child exits at once.
std::unique_ptr<QProcess> RigProcesses::childProcess()
{
    auto process = std::make_unique<QProcess>();
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        // Ends the child when this program ends, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
    return process;
}

void RigProcesses::start(const RigServerConfig& config)
{
    // Kept for startRigctld, which builds the arguments and the pid file name from it.
    m_config = config;
    m_started = true;
    if (!config.usesSimulatedRig()) {
        endProcess(m_rigctld);
        startRigctld(config.device);
        return;
    }
    // The simulator is still running and its device is known, so only rigctld is restarted, on the
    // same device.
    if (m_rigsim && m_rigsim->state() != QProcess::NotRunning && !m_rigsimDevice.isEmpty()) {
        endProcess(m_rigctld);
        startRigctld(m_rigsimDevice);
        return;
    }
    // Both children are ended and the device is cleared, so readRigsimDevice treats the new
    // simulator's first line as its device path.
    endProcess(m_rigctld);
    endProcess(m_rigsim);
    m_rigsimDevice.clear();
    m_rigsim = childProcess();
    // The simulator's stderr goes straight to this program's stderr, while stdout stays readable
    // for the device line.
    m_rigsim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_rigsim.get(), &QProcess::readyReadStandardOutput, this, &RigProcesses::readRigsimDevice);
    connect(m_rigsim.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        processFailed(QStringLiteral("kestrune-rigsim"), error, m_rigsim->errorString());
    });
    m_rigsim->start(rigsimPath(), QStringList());
}

void RigProcesses::readRigsimDevice()
{
    if (!m_rigsimDevice.isEmpty()) {
        m_rigsim->readAllStandardOutput(); // control-channel answers; nothing to do with them
        return;
    }
    // A partial line stays buffered until the rest arrives and this slot runs again.
    if (!m_rigsim->canReadLine())
        return;
    m_rigsimDevice = QString::fromLocal8Bit(m_rigsim->readLine()).trimmed();
    startRigctld(m_rigsimDevice);
}

// stdout is discarded. Only stderr is read, line by line, for diagnosis.
void RigProcesses::startRigctld(const QString& devicePath)
{
    m_rigctldDevice = devicePath;
    m_rigctld = childProcess();
    m_rigctld->setStandardOutputFile(QProcess::nullDevice());
    m_rigctld->setReadChannel(QProcess::StandardError);
    connect(m_rigctld.get(), &QProcess::readyReadStandardError, this, &RigProcesses::readRigctldErrors);
    connect(m_rigctld.get(), &QProcess::finished, this, &RigProcesses::rigctldFinished);
    connect(m_rigctld.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        processFailed(QStringLiteral("rigctld"), error, m_rigctld->errorString());
    });
    m_rigctld->start(rigctldPath(), m_config.rigctldArguments(devicePath));
    // waitForStarted(0) does not block. The state check also accepts a process that is still
    // Starting. The pid file is written only in these cases.
    if (m_rigctld->waitForStarted(0) || m_rigctld->state() != QProcess::NotRunning) {
        m_pidFile = pidFilePath(m_config);
        QFile file(m_pidFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(m_rigctld->processId()) + ' ' + QByteArray::number(::getpid()) + '\n');
    }
    // Emitted whether or not the start succeeded; a failure to start arrives separately through
    // errorOccurred and processFailed.
    emit rigctldStarted();
}

void RigProcesses::readRigctldErrors()
{
    while (m_rigctld && m_rigctld->canReadLine()) {
        const QByteArray line = m_rigctld->readLine();
        // The device is passed only for a real rig, so a diagnosis never names the simulator's
        // device path.
        const QString device = m_config.usesSimulatedRig() ? QString() : m_rigctldDevice;
        const QString problem = RigctldDiagnosis::fromRigctldLine(line, device, m_config.port);
        // Only a new, non-empty diagnosis replaces the problem, so a repeated line does not emit
        // problemChanged again.
        if (!problem.isEmpty() && problem != m_problem) {
            m_problem = problem;
            emit problemChanged();
        }
    }
    // Lines too long to be of use are not kept.
    if (m_rigctld && m_rigctld->bytesAvailable() > 4096)
        m_rigctld->readAll();
}

void RigProcesses::rigctldFinished()
{
    // Drains the last stderr lines first so their diagnosis is not lost when the process ends.
    readRigctldErrors();
    if (!m_pidFile.isEmpty())
        QFile::remove(m_pidFile);
    emit rigctldEnded();
}

void RigProcesses::processFailed(const QString& name, QProcess::ProcessError error, const QString& errorText)
{
    QString problem;
    if (error == QProcess::FailedToStart)
        problem = QStringLiteral("%1 could not be started: %2").arg(name, errorText);
    else if (error == QProcess::Crashed)
        problem = QStringLiteral("%1 crashed").arg(name);
    else
        problem = QStringLiteral("%1: %2").arg(name, errorText);
    // The same text is logged again only after 60000 ms; a different text is logged at once.
    // Example: a child that fails every 5 s with the same error is logged once a minute.
    if (problem != m_failureLogged || !m_sinceFailureLogged.isValid() || m_sinceFailureLogged.hasExpired(60000)) {
        qCWarning(lcRigLink).noquote() << problem;
        m_failureLogged = problem;
        m_sinceFailureLogged.start();
    }
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged();
    }
}

bool RigProcesses::rigctldRunning() const
{
    return m_rigctld && m_rigctld->state() != QProcess::NotRunning;
}

void RigProcesses::endProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    // Disconnecting first keeps finished and errorOccurred from a deliberate end away from
    // rigctldFinished and processFailed. As a result, rigctldEnded reports only a rigctld that
    // ended by itself.
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        // rigctld closes the rig and ends at once on SIGTERM; do not hold up the program.
        if (!process->waitForFinished(300)) {
            // The child gets at most 300 ms after SIGTERM, then SIGKILL and 100 ms more, before
            // the QProcess is destroyed.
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
    if (!m_pidFile.isEmpty())
        QFile::remove(m_pidFile);
    m_pidFile.clear();
    m_rigsimDevice.clear();
    // After this, started() is false until the next start().
    m_started = false;
}
