#include "power/PowerController.h"

#include "platform/Accessibility.h"
#include "platform/IntConversion.h"
#include "platform/LogCategories.h"
#include "platform/ReadingBar.h"
#include "platform/Timer.h"
#include "power/ByteConversion.h"
#include "power/PowerBar.h"
#include "power/PowerCommand.h"
#include "power/PowerSpeech.h"
#include "power/ReplyMatch.h"
#include "riglink/IOmniRigX.h"
#include "settings/RigSettings.h"

#include <QPushButton>

namespace {

// Delays of the next power query, in the query-delay timer's interval.
constexpr int kFirstQueryDelayMs = 300; // after start
constexpr int kPollIntervalMs = 2000;   // the 2 s ticks
constexpr int kTickQueryDelayMs = 2;    // at each tick: at once
constexpr int kReadBackDelayMs = 200;   // after a set command
constexpr int kUnansweredDelayMs = 300; // after a reply that does not answer its command

constexpr int kFirstPowerTag = 1;
constexpr int kLastPowerTag = 7;

// The power button index a control carries in its Tag, or 0 when it is no power button.
int powerButtonTag(const QObject* control)
{
    bool ok = false;
    const int tag = control->property("Tag").toInt(&ok);
    return ok && tag >= kFirstPowerTag && tag <= kLastPowerTag ? tag : 0;
}

} // namespace

PowerController::PowerController(IOmniRigX& rigServer, const TRigSettings& rigSettings, const Widgets& widgets)
    : m_rigServer(rigServer), m_rigSettings(rigSettings), m_widgets(widgets)
{
    // A step presses a preset button, so it runs exactly as the operator's click on it does.
    m_widgets.powerBar->setSteps(
        [this] { stepPower(int(PowerStep::Up)); }, QStringLiteral("Sets the power of the next higher preset button"),
        [this] { stepPower(int(PowerStep::Down)); }, QStringLiteral("Sets the power of the next lower preset button"));
    speakPower();
}

void PowerController::stepPower(int step)
{
    const int tag = presetTagForStep(GetCurrentPwr(), m_rigSettings.PwrButtons, PowerStep(step));
    if (tag != 0 && m_widgets.powerButtons[tag])
        m_widgets.powerButtons[tag]->click();
}

void PowerController::speakPower()
{
    const QByteArray currentPwr = GetCurrentPwr();
    m_widgets.powerBar->setReading(strToIntDef(currentPwr, 0), highestPresetWatts(m_rigSettings.PwrButtons),
                                   currentPwr.isEmpty() ? QString() : spokenWatts(currentPwr));
    setSpokenName(m_widgets.powerBar, spokenPowerBar(currentPwr));
}

void PowerController::startPolling()
{
    m_widgets.queryDelayTimer->setInterval(kFirstQueryDelayMs);
    m_widgets.pollTimer->setInterval(kPollIntervalMs);
}

void PowerController::SendGetTxPwr(const QByteArray& header, std::int32_t replyLength, const QByteArray& endString)
{
    const ByteArrayVariant replyEnd = StrToBytes(endString);
    const ByteArrayVariant command = StrToBytes(powerQueryCommand(header, endString));
    m_rigServer.FirstRig()->SendRigCommand(command, replyLength, replyEnd);
}

void PowerController::SendSetTxPwr(const QByteArray& header, const QByteArray& value, const QByteArray& endString)
{
    // Until the rig has reported a power, the width of its values is unknown.
    const QByteArray currentPwr = GetCurrentPwr();
    if (currentPwr.isEmpty())
        return;
    const ByteArrayVariant replyEnd = StrToBytes(endString);
    const ByteArrayVariant command = StrToBytes(powerSetCommand(header, value, currentPwr, endString));
    m_rigServer.FirstRig()->SendRigCommand(command, m_rigSettings.StrLen, replyEnd);
    m_widgets.queryDelayTimer->setInterval(kReadBackDelayMs);
}

void PowerController::RigCustomReply(int RigNumber, const ByteArrayVariant& Command, const ByteArrayVariant& Reply)
{
    if (RigNumber != 1)
        return;
    const std::optional<QByteArray> value =
        replyPowerValue(BytesToStr(Command), BytesToStr(Reply), m_rigSettings.Terminator);
    if (!value) {
        qCDebug(lcPower) << "Reply" << BytesToStr(Reply) << "to" << BytesToStr(Command) << "holds no power value";
        m_widgets.queryDelayTimer->setInterval(kUnansweredDelayMs);
        return;
    }
    if (*value == GetCurrentPwr())
        return;
    // A value that is no number is stored all the same; the bar's conversion then raises
    // before the bar or its hint change.
    qCDebug(lcPower) << "The rig's power is" << *value;
    SetCurrentPwr(*value);
    m_widgets.powerBar->setToolTip(QString::fromLatin1(GetCurrentPwr() + " W"));
}

void PowerController::SetCurrentPwr(const QByteArray& value)
{
    CurrentPwr = value;
    speakPower();
    UpdatePwrBar();
}

void PowerController::OnStartDelayedAskTxPWR()
{
    // Idle before the query goes out: a query that fails is tried again at the next 2 s tick,
    // not again and again at this timer's short delay.
    m_widgets.queryDelayTimer->setInterval(0);
    SendGetTxPwr(m_rigSettings.GetHeader, m_rigSettings.StrLen, m_rigSettings.Terminator);
}

void PowerController::OnCustomValidTimer()
{
    m_widgets.queryDelayTimer->setInterval(kTickQueryDelayMs);
}

void PowerController::Button1Click(QObject* Sender)
{
    const int tag = Sender ? powerButtonTag(Sender) : 0;
    if (tag == 0)
        return;
    SendSetTxPwr(m_rigSettings.SetHeader, m_rigSettings.PwrButtons[tag], m_rigSettings.Terminator);
}

void PowerController::UpdatePwrButtons()
{
    for (int tag = kFirstPowerTag; tag <= kLastPowerTag; ++tag) {
        if (QPushButton* button = m_widgets.powerButtons[tag]) {
            button->setText(QString::fromLatin1(m_rigSettings.PwrButtons[tag] + "W"));
            setSpokenName(button, spokenPresetName(m_rigSettings.PwrButtons[tag]));
            setSpokenDescription(button, spokenPresetDescription(m_rigSettings.PwrButtons[tag]));
        }
    }
}

void PowerController::presetsChanged()
{
    speakPower();
    if (!GetCurrentPwr().isEmpty())
        UpdatePwrBar();
}

void PowerController::UpdatePwrBar()
{
    ReadingBar* bar = m_widgets.powerBar;
    runPowerBarPasses(GetCurrentPwr(), m_rigSettings.PwrButtons, bar->maximum(), [bar](std::int32_t position) {
        // QProgressBar ignores a value outside its range; the panel's bar shows it as the nearer end.
        bar->setValue(clampBarPosition(position, bar->minimum(), bar->maximum()));
        // A QProgressBar repaints only for a change larger than one of its chunks: the panel's
        // bar always shows the power last reported.
        bar->update();
    });
}
