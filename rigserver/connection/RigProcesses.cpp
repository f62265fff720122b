#include "rigserver/connection/RigProcesses.h"

#include "platform/LogCategories.h"
#include "rigserver/protocol/RigctldDiagnosis.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

QByteArray processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// The state letter of a process ('R', 'S', 'T' stopped, 'Z' ended, ...); 0 when unknown.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.read(512);
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < text.size() ? text.at(nameEnd + 2) : char(0);
}

// A process asked to end that has not is killed after this long.
constexpr int KillAfterMs = 300;
// When the program ends, how long the processes asked to end get before they are killed
// (rigctld ends within a few milliseconds of SIGTERM).
constexpr int GraceAtExitMs = 30;
// rigctld's error lines kept for the operator, and how much of each.
constexpr int KeptErrorLines = 2;
constexpr int KeptErrorLineChars = 200;

} // namespace

RigProcesses::RigProcesses(QObject* parent) : QObject(parent) {}

RigProcesses::~RigProcesses()
{
    stop();
    const QList<QProcess*> ending = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    QElapsedTimer grace;
    grace.start();
    for (QProcess* process : ending) {
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(int(std::max<qint64>(1, GraceAtExitMs - grace.elapsed())));
    }
    // What is left is killed by QProcess's destructor, which ends a killed child at once.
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

bool RigProcesses::canStart(QString* why) const
{
    if (rigctldPath().isEmpty() || !QFileInfo(rigctldPath()).isExecutable()) {
        *why = RigctldDiagnosis::rigctldNotInstalled();
        return false;
    }
    if (!m_simulatedRig.isEmpty() && (rigsimPath().isEmpty() || !QFileInfo(rigsimPath()).isExecutable())) {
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

qint64 RigProcesses::endLeftoverRigctld(const RigServerConfig& config)
{
    QFile file(pidFilePath(config));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pids = file.read(256).simplified().split(' ');
    file.close();
    const qint64 rigctldPid = pids.value(0).toLongLong();
    const qint64 ownerPid = pids.value(1).toLongLong();
    // Ours only while the run that started it is gone and the process is still a rigctld
    // (a pid the system has given to another program is left alone).
    if (processAlive(ownerPid) || rigctldGone(rigctldPid)) {
        if (!processAlive(ownerPid))
            file.remove();
        return 0;
    }
    ::kill(pid_t(rigctldPid), SIGTERM);
    file.remove();
    return rigctldPid;
}

bool RigProcesses::rigctldGone(qint64 pid)
{
    return !processAlive(pid) || processName(pid) != "rigctld" || processState(pid) == 'Z';
}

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
    m_config = config;
    m_started = true;
    if (m_simulatedRig.isEmpty()) {
        endProcess(m_rigctld);
        startRigctld(config.device);
        return;
    }
    const QString& rigName = m_simulatedRig;
    if (m_rigsim && m_rigsim->state() != QProcess::NotRunning && !m_rigsimDevice.isEmpty() && m_rigsimName == rigName) {
        endProcess(m_rigctld);
        startRigctld(m_rigsimDevice);
        return;
    }
    endProcess(m_rigctld);
    endProcess(m_rigsim);
    m_rigsimDevice.clear();
    m_rigsim = childProcess();
    m_rigsim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_rigsim.get(), &QProcess::readyReadStandardOutput, this, &RigProcesses::readRigsimDevice);
    connect(m_rigsim.get(), &QProcess::finished, this, &RigProcesses::rigsimFinished);
    connect(m_rigsim.get(), &QProcess::errorOccurred, this,
            [this, process = m_rigsim.get()](QProcess::ProcessError error) {
                processFailed(QStringLiteral("kestrune-rigsim"), error, process->errorString());
            });
    // A process that could not be started never finishes: it counts as ended, once start() has returned.
    connect(
        m_rigsim.get(), &QProcess::errorOccurred, this,
        [this, process = m_rigsim.get()](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && process == m_rigsim.get())
                rigsimFinished();
        },
        Qt::QueuedConnection);
    m_rigsimName = rigName;
    m_rigsim->start(rigsimPath(), {QStringLiteral("--rig"), rigName});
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

void RigProcesses::rigsimFinished()
{
    if (!m_rigsim)
        return;
    QProcess* ended = m_rigsim.release();
    ended->disconnect(this);
    ended->setParent(this); // deleted with this object should the event loop not turn again
    ended->deleteLater();
    m_rigsimDevice.clear();
    m_rigctldDeferred = false;
    setProblem(QStringLiteral("The simulated rig ended: starting it again"));
    // Our rigctld drives a device that is gone: it goes too, and rigctldEnded follows.
    if (rigctldRunning()) {
        m_rigctldKilled = true;
        m_rigctld->kill();
    } else {
        emit rigctldEnded();
    }
}

void RigProcesses::startRigctld(const QString& devicePath)
{
    m_rigctldDevice = devicePath;
    if (ending()) {
        // The rigctld before it may still hold the port: start once it is gone.
        m_rigctldDeferred = true;
        return;
    }
    m_rigctldDeferred = false;
    m_lastErrorLines.clear();
    m_rigctld = childProcess();
    m_rigctld->setStandardOutputFile(QProcess::nullDevice());
    m_rigctld->setReadChannel(QProcess::StandardError);
    connect(m_rigctld.get(), &QProcess::readyReadStandardError, this, &RigProcesses::readRigctldErrors);
    connect(m_rigctld.get(), &QProcess::finished, this, &RigProcesses::rigctldFinished);
    m_rigctldKilled = false;
    connect(m_rigctld.get(), &QProcess::errorOccurred, this,
            [this, process = m_rigctld.get()](QProcess::ProcessError error) {
                // Killed on purpose: the reason given for it stands.
                if (!(error == QProcess::Crashed && m_rigctldKilled))
                    processFailed(QStringLiteral("rigctld"), error, process->errorString());
            });
    // A process that could not be started never finishes: it counts as ended, once start() has returned.
    connect(
        m_rigctld.get(), &QProcess::errorOccurred, this,
        [this, process = m_rigctld.get()](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && process == m_rigctld.get())
                rigctldFinished();
        },
        Qt::QueuedConnection);
    m_rigctld->start(rigctldPath(), m_config.rigctldArguments(devicePath));
    if (m_rigctld->state() != QProcess::NotRunning) {
        m_rigctldPid = m_rigctld->processId();
        m_pidFile = pidFilePath(m_config);
        QFile file(m_pidFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(m_rigctld->processId()) + ' ' + QByteArray::number(::getpid()) + '\n');
    }
    emit rigctldStarted();
}

void RigProcesses::setProblem(const QString& problem)
{
    if (problem.isEmpty() || problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

void RigProcesses::readRigctldErrors()
{
    while (m_rigctld && m_rigctld->canReadLine()) {
        const QByteArray line = m_rigctld->readLine();
        const QString device = m_simulatedRig.isEmpty() ? m_rigctldDevice : QString();
        setProblem(RigctldDiagnosis::fromRigctldLine(line, device, m_config.port));
        const QString text = QString::fromLocal8Bit(line).trimmed().left(KeptErrorLineChars);
        if (!text.isEmpty()) {
            m_lastErrorLines.append(text);
            while (m_lastErrorLines.size() > KeptErrorLines)
                m_lastErrorLines.removeFirst();
        }
    }
    // Lines too long to be of use are not kept.
    if (m_rigctld && m_rigctld->bytesAvailable() > 4096)
        m_rigctld->readAll();
}

void RigProcesses::rigctldFinished()
{
    if (!m_rigctld)
        return;
    readRigctldErrors();
    if (m_rigctld->bytesAvailable() > 0 && m_rigctld->bytesAvailable() <= 4096) {
        // A last line without its line break.
        const QString text = QString::fromLocal8Bit(m_rigctld->readAll()).trimmed().left(KeptErrorLineChars);
        if (!text.isEmpty())
            m_lastErrorLines.append(text);
    }
    // Why it ended, in its own words, unless its output said something the operator can act on.
    if (m_problem.isEmpty() && !m_lastErrorLines.isEmpty())
        setProblem(QStringLiteral("rigctld ended: %1").arg(m_lastErrorLines.join(QLatin1Char(' '))));
    QProcess* ended = m_rigctld.release();
    ended->disconnect(this);
    ended->setParent(this); // deleted with this object should the event loop not turn again
    ended->deleteLater();
    removePidFile(m_rigctldPid);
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
    if (problem != m_failureLogged || !m_sinceFailureLogged.isValid() || m_sinceFailureLogged.hasExpired(60000)) {
        qCWarning(lcRigctld).noquote() << problem;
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

bool RigProcesses::rigctldStopped() const
{
    return rigctldRunning() && processState(m_rigctld->processId()) == 'T';
}

void RigProcesses::killRigctld(const QString& why)
{
    if (!rigctldRunning())
        return;
    setProblem(why);
    m_rigctldKilled = true;
    m_rigctld->kill();
}

bool RigProcesses::ending() const
{
    const QList<QProcess*> ending = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    return std::any_of(ending.begin(), ending.end(),
                       [](const QProcess* process) { return process->state() != QProcess::NotRunning; });
}

void RigProcesses::endProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process.reset();
        return;
    }
    // Asked to end, and killed if it has not after a moment; nothing here waits for it.
    QProcess* ending = process.release();
    ending->setParent(this);
    connect(ending, &QProcess::finished, this, [this, ending] {
        ending->deleteLater();
        if (m_rigctldDeferred && m_started && !this->ending())
            startRigctld(m_rigctldDevice);
    });
    QTimer::singleShot(KillAfterMs, ending, [ending] { ending->kill(); });
    ending->terminate();
}

void RigProcesses::removePidFile(qint64 rigctldPid)
{
    if (m_pidFile.isEmpty())
        return;
    // Another panel's rigctld, started at the same moment on the same port, may have written it
    // since: that record stays.
    QFile file(m_pidFile);
    if (file.open(QIODevice::ReadOnly) && file.read(256).simplified().split(' ').value(0).toLongLong() == rigctldPid) {
        file.close();
        file.remove();
    }
    m_pidFile.clear();
}

void RigProcesses::stop()
{
    removePidFile(m_rigctldPid);
    endProcess(m_rigctld);
    endProcess(m_rigsim);
    m_rigsimDevice.clear();
    m_rigctldDeferred = false;
    m_started = false;
}
