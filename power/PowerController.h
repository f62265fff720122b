#pragma once

#include "platform/ByteArrayVariant.h"

#include <QByteArray>

#include <array>
#include <cstdint>

class IOmniRigX;
class QObject;
class QPushButton;
class ReadingBar;
class Timer;
struct TRigSettings;

// Transmit power: the power query and set commands with their CAT framing, the rig's replies,
// the polling schedule, the seven preset buttons and the power bar.
//
// The schedule lives in the query-delay timer's interval: 0 means no query is due, otherwise
// a query goes out that many milliseconds after the interval last changed. It is set to 2 ms
// at every 2 s tick, 200 ms after a set command, 300 ms after a reply that does not answer
// its command, and back to 0 once a query has gone out.
//
// To assistive technology the bar tells the rig's power in watts ("Transmit power, 50 watts")
// and its Increase and Decrease actions press the next higher or lower preset button; the
// preset buttons are named by their watts and say what they do.
class PowerController {
public:
    struct Widgets {
        ReadingBar* powerBar = nullptr;             // ProgressBar1
        std::array<QPushButton*, 8> powerButtons{}; // Button1..Button7 at their Tag; 0 unused
        Timer* queryDelayTimer = nullptr;           // DelayedAskTxPWR
        Timer* pollTimer = nullptr;                 // CustomValidTimer
    };

    PowerController(IOmniRigX& rigServer, const TRigSettings& rigSettings, const Widgets& widgets);

    // The first query 300 ms from now, then the 2 s ticks.
    void startPolling();

    void SendGetTxPwr(const QByteArray& header, std::int32_t replyLength, const QByteArray& endString);
    void SendSetTxPwr(const QByteArray& header, const QByteArray& value, const QByteArray& endString);
    // The server's custom-reply event.
    void RigCustomReply(int RigNumber, const ByteArrayVariant& Command, const ByteArrayVariant& Reply);
    // DelayedAskTxPWR's tick: the due query.
    void OnStartDelayedAskTxPWR();
    // CustomValidTimer's tick: a query due at once.
    void OnCustomValidTimer();
    // The one click handler of the seven power buttons; the button's Tag picks the value.
    void Button1Click(QObject* Sender);
    // The buttons' captions from the presets (the display refresh's last step).
    void UpdatePwrButtons();
    // The bar's position from CurrentPwr and the presets.
    void UpdatePwrBar();
    // The presets changed (the settings dialog's "Ok"): the bar follows them. Before the
    // rig's first power reading there is nothing to show, and that is no error.
    void presetsChanged();

    // The power value last reported by the rig, exactly as the rig sent it ("050"); empty
    // until the first reply that answers its command.
    QByteArray GetCurrentPwr() const { return CurrentPwr; }
    // Stores the rig's new power and redraws the bar from it.
    void SetCurrentPwr(const QByteArray& value);

private:
    // The bar's reading and name from CurrentPwr and the presets.
    void speakPower();
    void stepPower(int step);

    IOmniRigX& m_rigServer;
    const TRigSettings& m_rigSettings;
    Widgets m_widgets;
    QByteArray CurrentPwr;
};
