/*
 * Owns the parts of the rigctld rig server (processes, connection, poller, writer, cache, custom
 * commands, driver) and wires their signals together. When the link becomes ready a driver is
 * chosen, possibly later through a callback, and then handed to both the writer and the poller.
 * Connection problems, link loss and the poller's status all lead to refreshStatus, which
 * announces only real changes. Events for the program are emitted through post, so they come from
 * the event loop and not from inside the call that caused them. Writes check the value, then
 * require the rig online, then go to the writer; custom commands are sent, held while connecting,
 * or refused.
 */
#include "rigserver/server/RigctldServer.h"

#include "riglink/RigError.h"
#include "rigserver/connection/RigProcesses.h"
#include "rigserver/connection/RigctldConnection.h"
#include "rigserver/drivers/RigDriverFactory.h"
#include "rigserver/drivers/RigModels.h"
#include "rigserver/power/CustomCommands.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldDiagnosis.h"
#include "rigserver/server/RigPoller.h"
#include "rigserver/server/RigWriter.h"
#include "rigserver/server/RigctldRig.h"

#include <string>

namespace {

// Accepts only an array with one dimension whose first index is zero.
bool isOneDimensionalBytes(const ByteArrayVariant& variant)
{
    return variant.isArray() && variant.dimensions() == 1 && variant.lowerBound() == 0;
}

} // namespace

RigctldServer::RigctldServer() : RigctldServer(Options{}) {}

// Each part takes references to parts built before it: the connection uses the processes, the
// poller uses the connection and cache, the writer uses the cache and poller, and the rig gets
// this server as its RigAccess.
RigctldServer::RigctldServer(const Options& options)
    : m_options(options), m_processes(std::make_unique<RigProcesses>()),
      m_connection(std::make_unique<RigctldConnection>(*m_processes)),
      m_poller(std::make_unique<RigPoller>(*m_connection, m_cache)),
      m_writer(std::make_unique<RigWriter>(m_cache, *m_poller)), m_rig(std::make_shared<RigctldRig>(this))
{
    // The driver is chosen, and the poller started, before held custom commands go out.
    connect(m_connection.get(), &RigctldConnection::becameReady, this, &RigctldServer::linkReady);
    m_custom = std::make_unique<CustomCommands>(*m_connection, m_cache);
    connect(m_connection.get(), &RigctldConnection::becameReady, m_custom.get(), &CustomCommands::linkReady);
    connect(m_connection.get(), &RigctldConnection::lost, m_custom.get(), &CustomCommands::linkLost);
    m_processes->setRigsimPath(options.rigsimPath);
    m_processes->setRigctldPath(options.rigctldPath);
    m_connection->setTrace(options.trace);
    m_connectingTimer.setSingleShot(true);
    // When the connecting window runs out, held custom commands are dropped with a reason, and the
    // status is refreshed because connecting() has turned false.
    connect(&m_connectingTimer, &QTimer::timeout, this, [this] {
        m_custom->dropHeld(QStringLiteral("the rig did not come online within %1 s").arg(ConnectingMs / 1000));
        refreshStatus();
    });
    connect(m_connection.get(), &RigctldConnection::problemChanged, this, &RigctldServer::refreshStatus);
    connect(m_connection.get(), &RigctldConnection::lost, this, &RigctldServer::refreshStatus);
    connect(m_poller.get(), &RigPoller::statusMayHaveChanged, this, &RigctldServer::refreshStatus);
    // Re-posted so paramsChange for rig 1 is emitted from the event loop and not inside the
    // poller's finishRound.
    connect(m_poller.get(), &RigPoller::paramsChanged, this,
            [this](int params) { post([this, params] { emit paramsChange(1, params); }); });
    connect(this, &RigControlServer::statusChange, this, [this] {
        if (m_window)
            m_window->statusChanged();
    });
    connect(m_custom.get(), &CustomCommands::replied, this, [this](const QByteArray& command, const QByteArray& reply) {
        post([this, command, reply] {
            emit customReply(1, ByteArrayVariant::fromBytes(command), ByteArrayVariant::fromBytes(reply));
        });
    });
}

RigctldServer::~RigctldServer()
{
    // Detached first, so a RigctldRig still held by the program raises RigError instead of
    // reaching a server being destroyed.
    m_rig->detach();
    m_window.reset();
    // The parts go before the processes they use.
    m_custom.reset();
    m_writer.reset();
    m_poller.reset();
    m_connection.reset();
    // The driver goes last, after the poller and the writer, which both hold it.
    m_driver.reset();
}

std::shared_ptr<IRigX> RigctldServer::FirstRig()
{
    return m_rig;
}

bool RigctldServer::ownsRigctld() const
{
    return m_processes->started();
}

void RigctldServer::post(std::function<void()> event)
{
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

// ---- connection and status --------------------------------------------------------------

void RigctldServer::connectToServer()
{
    // A refused file leaves its reason in m_configProblem, yet the poll interval and power
    // commands are still applied from whatever load returned.
    m_config = RigServerConfig::load(m_options.configPath, &m_configProblem);
    m_poller->setPollInterval(m_config.pollIntervalMs);
    m_custom->setPowerCommands(m_config.power, m_config.fullPowerW);
    if (!m_configProblem.isEmpty()) {
        // No rig is started or used on settings that were refused: offline until the
        // operator corrects them (the settings window shows why).
        m_connection->close();
        refreshStatus();
        return;
    }
    // The window opens before open() so statusText can show "Connecting" while the link comes up.
    m_connectingUntilMs = m_connection->nowMs() + ConnectingMs;
    m_connectingTimer.start(ConnectingMs);
    const QString problem = openConnection();
    if (!problem.isEmpty()) {
        // Closed before throwing, so no half-open connection is left behind.
        m_connection->close();
        throw RigError(problem.toStdString());
    }
    refreshStatus();
}

QString RigctldServer::openConnection()
{
    // The simulated rig for this model and device is set before open(), which may start the
    // processes.
    m_processes->setSimulatedRig(RigModels::simulatedRig(m_config.rigModel, m_config.device));
    return m_connection->open(m_config);
}

void RigctldServer::linkReady()
{
    // Any earlier driver is taken out of the poller and the writer before it is destroyed, since
    // both hold it.
    m_unsupported.clear();
    m_poller->stop();
    m_writer->setDriver(nullptr);
    m_driver.reset();
    // The choice may finish later through the callback; with no driver, the reason is kept with
    // the host and port and shown as the status.
    chooseRigDriver(
        m_connection->rigModel(), *m_connection, [this](std::unique_ptr<RigDriver> driver, const QString& unsupported) {
            if (driver) {
                startDriver(std::move(driver));
                return;
            }
            m_unsupported =
                QStringLiteral("rigctld at %1:%2 %3").arg(m_config.host).arg(m_config.port).arg(unsupported);
            refreshStatus();
        });
    // Refreshed now as well, so the status reflects the ready link while the driver is still being
    // chosen.
    refreshStatus();
}

void RigctldServer::startDriver(std::unique_ptr<RigDriver> driver)
{
    m_driver = std::move(driver);
    m_writer->setDriver(m_driver.get());
    m_poller->start(*m_driver);
    refreshStatus();
}

bool RigctldServer::online() const
{
    return m_poller->online();
}

bool RigctldServer::connecting() const
{
    // Only offline rigs inside the window count; refreshStatus sets the window's end to zero once
    // online, so a later silence reads as offline and not as connecting.
    return !online() && m_connection->nowMs() < m_connectingUntilMs;
}

RigSnapshot RigctldServer::snapshot() const
{
    return m_cache.view().snapshot();
}

std::int32_t RigctldServer::status() const
{
    return online() ? RigStatus::Online : RigStatus::NotResponding;
}

// Checked in order: refused settings, online, link not ready, unsupported model, connecting,
// poller problem, problem of processes started here, and lastly a rig that does not answer.
QString RigctldServer::statusText() const
{
    if (!m_configProblem.isEmpty())
        return m_configProblem;
    if (online())
        return QStringLiteral("Rig online");
    if (!m_connection->ready()) {
        const QString problem = m_connection->problem();
        // While connecting, a connection problem is shown only when nothing was started here; with
        // started processes the connecting text wins.
        if (connecting() && (problem.isEmpty() || m_processes->started()))
            return QStringLiteral("Connecting to rigctld at %1:%2").arg(m_config.host).arg(m_config.port);
        return problem.isEmpty() ? RigctldDiagnosis::nothingAnswers(m_config.host, m_config.port) : problem;
    }
    if (!m_unsupported.isEmpty())
        return m_unsupported;
    if (connecting())
        return QStringLiteral("Connecting to rigctld at %1:%2").arg(m_config.host).arg(m_config.port);
    if (!m_poller->problem().isEmpty())
        return m_poller->problem();
    if (!m_processes->problem().isEmpty() && m_processes->started())
        return m_processes->problem();
    return RigctldDiagnosis::rigDoesNotAnswer();
}

void RigctldServer::refreshStatus()
{
    const std::int32_t nowStatus = status();
    const QString nowText = statusText();
    // Nothing is announced unless the status or its text changed.
    if (nowStatus == m_announcedStatus && nowText == m_announcedText)
        return;
    m_announcedStatus = nowStatus;
    m_announcedText = nowText;
    if (online()) {
        m_connectingUntilMs = 0; // connected: from now on a silence is an offline rig
        m_processes->clearProblem();
    }
    post([this] { emit statusChange(1); });
}

QString RigctldServer::applyConfig(const RigServerConfig& config)
{
    // A failed save does not stop the new settings from being applied; the caller gets the reason.
    const QString saveError =
        config.save(m_options.configPath)
            ? QString()
            : QStringLiteral("The rig server settings could not be saved to %1").arg(m_options.configPath);
    // Held commands were meant for the old settings, so they are dropped before the link is
    // reopened.
    m_custom->dropHeld(QStringLiteral("the rig server settings changed"));
    m_config = config;
    m_configProblem.clear();
    m_poller->setPollInterval(config.pollIntervalMs);
    m_custom->setPowerCommands(config.power, config.fullPowerW);
    m_connectingUntilMs = m_connection->nowMs() + ConnectingMs;
    m_connectingTimer.start(ConnectingMs);
    openConnection(); // a reason why nothing can serve these settings shows in the status
    post([this] { emit rigTypeChange(1); });
    refreshStatus();
    return saveError;
}

// ---- writes -----------------------------------------------------------------------------

void RigctldServer::requireOnline() const
{
    if (!online())
        throw RigError("Rig is not responding");
}

void RigctldServer::writeFreq(Vfo vfo, std::int32_t freqHz)
{
    requireOnline();
    m_writer->writeFreq(vfo, freqHz);
}

void RigctldServer::writeVfoState(std::int32_t state)
{
    Vfo rx = Vfo::Unknown;
    Vfo tx = Vfo::Unknown;
    // A select state leaves tx unknown, so the writer keeps split as it is; the paired states set
    // both VFOs.
    switch (state) {
    case RigState::SelectVfoA:
        rx = Vfo::A;
        break;
    case RigState::SelectVfoB:
        rx = Vfo::B;
        break;
    case RigState::VfoAA:
        rx = tx = Vfo::A;
        break;
    case RigState::VfoAB:
        rx = Vfo::A;
        tx = Vfo::B;
        break;
    case RigState::VfoBA:
        rx = Vfo::B;
        tx = Vfo::A;
        break;
    case RigState::VfoBB:
        rx = tx = Vfo::B;
        break;
    default:
        throw RigError("Invalid VFO state: " + std::to_string(state));
    }
    // The value is checked before the online check, so a bad state raises "Invalid" even while
    // offline.
    requireOnline();
    if (tx == Vfo::Unknown)
        m_writer->selectVfo(rx);
    else
        m_writer->setVfos(rx, tx);
}

void RigctldServer::writeSplitState(std::int32_t state)
{
    if (state != RigState::SplitOn && state != RigState::SplitOff)
        throw RigError("Invalid split state: " + std::to_string(state));
    requireOnline();
    // SplitOn sets transmit on B and SplitOff on A; with rx A these turn split on and off.
    m_writer->setTransmitVfo(state == RigState::SplitOn ? Vfo::B : Vfo::A);
}

void RigctldServer::writeRigMode(std::int32_t mode)
{
    requireOnline();
    m_writer->writeMode(mode);
}

void RigctldServer::sendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                                   const ByteArrayVariant& replyEnd)
{
    // A replyEnd that is not an array passes this check.
    if (!isOneDimensionalBytes(command) || (replyEnd.isArray() && !isOneDimensionalBytes(replyEnd)))
        throw RigError("The command is not a one-dimensional byte array");
    const QByteArray bytes = command.bytes();
    if (bytes.size() > RigctldCommands::MaxRawCommandBytes)
        throw RigError("The command is longer than " + std::to_string(RigctldCommands::MaxRawCommandBytes) + " bytes");
    // An empty command is accepted and sends nothing, even offline, because it returns before the
    // online check.
    if (bytes.isEmpty())
        return;
    // Checked before it is sent or held, so a bad command raises in every state.
    m_custom->check(bytes, replyLength, replyEnd.bytes());
    // A ready link inside the connecting window takes the command at once; a link not ready yet
    // holds it until the window ends.
    if (online() || (connecting() && m_connection->ready()))
        m_custom->send(bytes, replyLength, replyEnd.bytes());
    else if (connecting())
        m_custom->hold(bytes, replyLength, replyEnd.bytes(), m_connectingUntilMs);
    else
        throw RigError("Rig is not responding");
}

// ---- the settings window ----------------------------------------------------------------

bool RigctldServer::takesPowerCommandsAsWritten(int hamlibModel) const
{
    return RigModels::takesPowerCommandsAsWritten(hamlibModel);
}

void RigctldServer::windowVisibilityChanged()
{
    post([this] { emit visibleChange(); });
}

bool RigctldServer::ServerDialogVisible()
{
    return m_window && m_window->windowVisible();
}

void RigctldServer::SetServerDialogVisible(bool visible)
{
    // Hiding never creates the window.
    if (!visible) {
        if (m_window)
            m_window->hideWindow();
        return;
    }
    if (!m_window) {
        if (!m_options.windowFactory)
            throw RigError("The rig server has no settings window here");
        // Created on first show; the factory gets this server as its RigServerSettings.
        m_window = m_options.windowFactory(*this);
    }
    m_window->showWindow();
}
