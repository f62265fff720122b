// Transmit power: query and set commands, replies, polling, power buttons and bar.
#include "app/TForm1.h"

#include "platform/Timer.h"
#include "power/ByteConversion.h"
#include "power/CurrentPwr.h"
#include "power/PowerBar.h"
#include "power/PowerCommand.h"
#include "power/ReplyMatch.h"
#include "riglink/IRigX.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

// Delays of the next power query, in DelayedAskTxPWR's interval.
constexpr int kTickQueryDelayMs = 2;    // at each CustomValidTimer tick: at once
constexpr int kReadBackDelayMs = 200;   // after a set command
constexpr int kUnansweredDelayMs = 300; // after a reply that does not answer its command

constexpr int kFirstPowerTag = 1;
constexpr int kLastPowerTag = 7;

// Stores the rig's new power and redraws the bar from it.
void SetCurrentPwr(TForm1& form, const QByteArray& value)
{
    CurrentPwr = value;
    form.UpdatePwrBar();
}

// The power button index a control carries in its Tag, or 0 when it is no power button.
int powerButtonTag(const QObject* control)
{
    bool ok = false;
    const int tag = control->property("Tag").toInt(&ok);
    return ok && tag >= kFirstPowerTag && tag <= kLastPowerTag ? tag : 0;
}

} // namespace

void TForm1::SendGetTxPwr(const QByteArray& header, std::int32_t replyLength, const QByteArray& endString)
{
    const ByteArrayVariant replyEnd = StrToBytes(endString);
    const ByteArrayVariant command = StrToBytes(powerQueryCommand(header, endString));
    rigServer().FirstRig()->SendRigCommand(command, replyLength, replyEnd);
}

void TForm1::SendSetTxPwr(const QByteArray& header, const QByteArray& value, const QByteArray& endString)
{
    // Until the rig has reported a power, the width of its values is unknown.
    const QByteArray currentPwr = GetCurrentPwr();
    if (currentPwr.isEmpty())
        return;
    const ByteArrayVariant replyEnd = StrToBytes(endString);
    const ByteArrayVariant command = StrToBytes(powerSetCommand(header, value, currentPwr, endString));
    rigServer().FirstRig()->SendRigCommand(command, RigSettings.StrLen, replyEnd);
    DelayedAskTxPWR->setInterval(kReadBackDelayMs);
}

void TForm1::RigCustomReply(int RigNumber, const ByteArrayVariant& Command, const ByteArrayVariant& Reply)
{
    if (RigNumber != 1)
        return;
    const std::optional<QByteArray> value =
        replyPowerValue(BytesToStr(Command), BytesToStr(Reply), RigSettings.Terminator);
    if (!value) {
        DelayedAskTxPWR->setInterval(kUnansweredDelayMs);
        return;
    }
    if (*value == GetCurrentPwr())
        return;
    // A value that is no number is stored all the same; the bar's conversion then raises
    // before the bar or its hint change.
    SetCurrentPwr(*this, *value);
    ProgressBar1->setToolTip(QString::fromLatin1(GetCurrentPwr() + " W"));
}

void TForm1::OnStartDelayedAskTxPWR()
{
    SendGetTxPwr(RigSettings.GetHeader, RigSettings.StrLen, RigSettings.Terminator);
    // Not reached when the query fails: the timer keeps its interval and tries again.
    DelayedAskTxPWR->setInterval(0);
}

void TForm1::OnCustomValidTimer()
{
    DelayedAskTxPWR->setInterval(kTickQueryDelayMs);
}

void TForm1::Button1Click(QObject* Sender)
{
    const int tag = Sender ? powerButtonTag(Sender) : 0;
    if (tag == 0)
        return;
    SendSetTxPwr(RigSettings.SetHeader, RigSettings.PwrButtons[tag], RigSettings.Terminator);
}

void TForm1::UpdatePwrButtons()
{
    for (QObject* child : clientArea()->children()) {
        auto* button = qobject_cast<QPushButton*>(child);
        if (!button)
            continue;
        if (const int tag = powerButtonTag(button))
            button->setText(QString::fromLatin1(RigSettings.PwrButtons[tag] + "W"));
    }
}

void TForm1::UpdatePwrBar()
{
    runPowerBarPasses(GetCurrentPwr(), RigSettings.PwrButtons, ProgressBar1->maximum(), [this](std::int32_t position) {
        // QProgressBar ignores a value outside its range; the panel's bar shows it as the nearer end.
        ProgressBar1->setValue(clampBarPosition(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
    });
}
