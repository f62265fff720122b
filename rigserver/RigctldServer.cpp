/*
 * Assembles the rig server from the process manager, the rigctld link, the poller, the writer and
 * the custom-command sender, and turns their signals into this server's status and events.
 * connectToServer or applyConfig loads or takes the settings and opens the link. When the link
 * becomes ready, linkReady picks a driver (probing Hamlib's network rig with Kenwood's info read)
 * and starts the poller on it. refreshStatus recomputes the status and its text and announces only
 * a change, and every event goes out through post() on a later turn of the event loop. Writes need
 * the rig online; custom commands are sent, held while connecting, or refused.
 */
#include "rigserver/RigctldServer.h"

#include "riglink/RigError.h"
#include "rigserver/CustomCommands.h"
#include "rigserver/KenwoodCat.h"
#include "rigserver/KenwoodCatDriver.h"
#include "rigserver/RigDriver.h"
#include "rigserver/RigPoller.h"
#include "rigserver/RigProcesses.h"
#include "rigserver/RigWriter.h"
#include "rigserver/RigctldCommand.h"
#include "rigserver/RigctldDiagnosis.h"
#include "rigserver/RigctldLink.h"
#include "rigserver/RigctldRig.h"

#include <string>

namespace {

bool isOneDimensionalBytes(const ByteArrayVariant& variant)
{
    // Both dimensions and bounds are checked: only a zero-based, one-dimensional array is taken as
    // bytes.
    return variant.isArray() && variant.dimensions() == 1 && variant.lowerBound() == 0;
}

} // namespace

RigctldServer::RigctldServer() : RigctldServer(Options{}) {}

// Each part takes references to the ones built before it, so this order is needed; the destructor
// takes them down in reverse.
RigctldServer::RigctldServer(const Options& options)
    : m_options(options), m_processes(std::make_unique<RigProcesses>()),
      m_link(std::make_unique<RigctldLink>(*m_processes)), m_poller(std::make_unique<RigPoller>(*m_link, m_cache)),
      m_writer(std::make_unique<RigWriter>(m_cache, *m_poller)), m_rig(std::make_shared<RigctldRig>(this))
{
    // The driver is chosen, and the poller started, before held custom commands go out.
    connect(m_link.get(), &RigctldLink::becameReady, this, &RigctldServer::linkReady);
    // It is created only after the connection above, so any slot it connects to becameReady runs
    // after linkReady, since Qt calls a signal's slots in the order they were connected.
    m_custom = std::make_unique<CustomCommands>(*m_link, m_cache);
    m_processes->setRigsimPath(options.rigsimPath);
    m_processes->setRigctldPath(options.rigctldPath);
    m_link->setTrace(options.trace);
    m_connectingTimer.setSingleShot(true);
    // When the connecting window ends, commands still held are dropped with a reason. connecting()
    // is false by then, so the status is refreshed.
    connect(&m_connectingTimer, &QTimer::timeout, this, [this] {
        m_custom->dropHeld(QStringLiteral("the rig did not come online within %1 s").arg(ConnectingMs / 1000));
        refreshStatus();
    });
    connect(m_link.get(), &RigctldLink::problemChanged, this, &RigctldServer::refreshStatus);
    connect(m_link.get(), &RigctldLink::lost, this, &RigctldServer::refreshStatus);
    connect(m_poller.get(), &RigPoller::statusMayHaveChanged, this, &RigctldServer::refreshStatus);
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
    // FirstRig hands out m_rig as a shared pointer that can outlive this server, so it is detached
    // before anything else goes.
    m_rig->detach();
    m_window.reset();
    // The parts go before the processes they use.
    m_custom.reset();
    m_writer.reset();
    m_poller.reset();
    m_link.reset();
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
    // A queued call runs on a later turn of the event loop, so no event fires inside a caller's
    // write or status request.
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

// ---- connection and status --------------------------------------------------------------

void RigctldServer::connectToServer()
{
    m_config = RigServerConfig::load(m_options.configPath, &m_configProblem);
    m_poller->setPollInterval(m_config.pollIntervalMs);
    m_custom->setPowerCommands(m_config.power, m_config.fullPowerW);
    // load() fills m_configProblem when it refuses the settings.
    if (!m_configProblem.isEmpty()) {
        // No rig is started or used on settings that were refused: offline until the
        // operator corrects them (the settings window shows why).
        m_link->close();
        refreshStatus();
        return;
    }
    // The deadline drives connecting() and the status text, and the timer drops held commands when
    // it passes.
    m_connectingUntilMs = m_link->nowMs() + ConnectingMs;
    m_connectingTimer.start(ConnectingMs);
    const QString problem = m_link->open(m_config);
    if (!problem.isEmpty()) {
        m_link->close();
        // A failure to open here reaches the caller as an exception, unlike applyConfig, which
        // only shows it in the status.
        throw RigError(problem.toStdString());
    }
    refreshStatus();
}

void RigctldServer::linkReady()
{
    // Every time the link becomes ready, the old driver goes. The poller stops and the writer lets
    // go before the reset, so neither uses a destroyed driver.
    m_unsupported.clear();
    m_poller->stop();
    m_writer->setDriver(nullptr);
    m_driver.reset();
    if (m_link->rigModel() != NetworkRigModel) {
        startDriver(RigDriver::forModel(m_link->rigModel(), *m_link));
        return;
    }
    // Hamlib's network rig (rigctld relaying to another rigctld) answers every read of VFO B
    // with VFO A's frequency when the rigctld it relays to runs without VFO mode, but it passes
    // the rig's own commands through unchanged: a rig that answers Kenwood's "IF;" is read
    // with its own commands. Any other is refused, rather than shown with a wrong frequency.
    // (It relays a raw request's reply length, but not a ';' end: a reply is read by length.)
    const auto probe = RigctldCommands::sendRaw(KenwoodCat::readInfo, false, KenwoodCat::InfoLength);
    m_link->send(probe, [this](const RigctldReply& reply) {
        // The network rig is accepted only when the request succeeded, the rig's bytes came back,
        // and they parse as Kenwood's info answer.
        if (reply.ok() && reply.hasRigReply && KenwoodCat::parseInfo(reply.rigReply)) {
            startDriver(std::make_unique<KenwoodCatDriver>(*m_link));
            return;
        }
        m_unsupported = QStringLiteral("rigctld at %1:%2 drives Hamlib's network rig (model 2), which reports VFO "
                                       "A's frequency for VFO B when the rigctld it relays to runs without VFO "
                                       "mode: for a rig that does not speak Kenwood's commands that chain is not "
                                       "supported. Set the host and port of that rigctld here instead.")
                            .arg(m_config.host)
                            .arg(m_config.port);
        refreshStatus();
    });
    // This runs before the probe's answer; until then no driver runs and the rig stays offline.
    refreshStatus();
}

void RigctldServer::startDriver(std::unique_ptr<RigDriver> driver)
{
    // The writer and the poller keep a plain pointer to the driver owned here, which linkReady
    // clears before it resets it.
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
    // refreshStatus zeroes the deadline once online, so a later silence shows as an offline rig
    // rather than as connecting.
    return !online() && m_link->nowMs() < m_connectingUntilMs;
}

RigSnapshot RigctldServer::snapshot() const
{
    return m_cache.view().snapshot();
}

std::int32_t RigctldServer::status() const
{
    return online() ? RigStatus::Online : RigStatus::NotResponding;
}

QString RigctldServer::statusText() const
{
    if (!m_configProblem.isEmpty())
        return m_configProblem;
    if (online())
        return QStringLiteral("Rig online");
    if (!m_link->ready()) {
        const QString problem = m_link->problem();
        // While connecting, a link problem is hidden when none is known, or when this server
        // started rigctld itself.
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
    // A rigctld problem is shown only when this server started that rigctld.
    if (!m_processes->problem().isEmpty() && m_processes->started())
        return m_processes->problem();
    return RigctldDiagnosis::rigDoesNotAnswer();
}

void RigctldServer::refreshStatus()
{
    const std::int32_t nowStatus = status();
    const QString nowText = statusText();
    // Many signals call this; the server announces only when the status or its text really
    // changes.
    if (nowStatus == m_announcedStatus && nowText == m_announcedText)
        return;
    m_announcedStatus = nowStatus;
    m_announcedText = nowText;
    if (online()) {
        m_connectingUntilMs = 0; // connected: from now on a silence is an offline rig
        // A rigctld problem from before coming online is cleared, so it cannot come back as the
        // reason for a later outage.
        m_processes->clearProblem();
    }
    post([this] { emit statusChange(1); });
}

QString RigctldServer::applyConfig(const RigServerConfig& config)
{
    // A failed save does not stop the settings from being applied; it is only returned.
    const QString saveError =
        config.save(m_options.configPath)
            ? QString()
            : QStringLiteral("The rig server settings could not be saved to %1").arg(m_options.configPath);
    // Held commands were meant for the old settings.
    m_custom->dropHeld(QStringLiteral("the rig server settings changed"));
    m_config = config;
    m_configProblem.clear();
    m_poller->setPollInterval(config.pollIntervalMs);
    m_custom->setPowerCommands(config.power, config.fullPowerW);
    m_connectingUntilMs = m_link->nowMs() + ConnectingMs;
    m_connectingTimer.start(ConnectingMs);
    m_link->open(config); // a reason why nothing can serve these settings shows in the status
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
    // Examples: VfoAB gives receive A and transmit B, so setVfos(A, B) runs. SelectVfoB sets only
    // the receive VFO, so selectVfo(B) runs. The state is checked before the online check, so an
    // invalid value is reported as such even when the rig is offline.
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
    // Split on means transmitting on VFO B, off means VFO A; the receive VFO is left as it is.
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
    // replyEnd may be absent as a non-array; only when it is an array must it be one-dimensional
    // bytes.
    if (!isOneDimensionalBytes(command) || (replyEnd.isArray() && !isOneDimensionalBytes(replyEnd)))
        throw RigError("The command is not a one-dimensional byte array");
    const QByteArray bytes = command.bytes();
    if (bytes.size() > RigctldCommands::MaxRawCommandBytes)
        throw RigError("The command is longer than " + std::to_string(RigctldCommands::MaxRawCommandBytes) + " bytes");
    // An empty command is accepted and does nothing; the length check comes first.
    if (bytes.isEmpty())
        return;
    // The check runs before any of the paths below, so a bad command is refused even when it would
    // be held.
    m_custom->check(bytes, replyLength, replyEnd.bytes());
    // Sent at once when the rig is online, or when the link is ready while still connecting. Held
    // until the deadline when the link is not ready yet. Refused otherwise.
    if (online() || (connecting() && m_link->ready()))
        m_custom->send(bytes, replyLength, replyEnd.bytes());
    else if (connecting())
        m_custom->hold(bytes, replyLength, replyEnd.bytes(), m_connectingUntilMs);
    else
        throw RigError("Rig is not responding");
}

// ---- the settings window ----------------------------------------------------------------

void RigctldServer::windowVisibilityChanged()
{
    post([this] { emit visibleChange(); });
}

bool RigctldServer::ServerDialogVisible()
{
    // A window not yet made counts as hidden.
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
        // The window is made once, on the first request to show it, and is kept for later
        // showings.
        m_window = m_options.windowFactory(*this);
    }
    m_window->showWindow();
}
