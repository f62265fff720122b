#pragma once

#include "platform/ByteArrayVariant.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>

class ClickableLabel;
class QAction;
class QMenu;
class QProgressBar;
class QPushButton;
class TOmniRigX;
class Timer;

// The panel: a borderless black window with a thin frame. It owns every control, the popup
// menu, the four timers and RigServer, the link to the rig-control server.
//
// Its methods are spread over the folders of their subsystems: layout and lifecycle here
// (app/), the display refresh in display/, tuning in tuning/, power in power/.
// Every entry point (clicks, menu, timer ticks, server events) is wired through the error
// guard in TForm1.cpp, so handlers may raise.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the layout, then runs the creation sequence (FormCreate).
    explicit TForm1(QWidget* parent = nullptr);
    // Runs the destruction sequence (FormDestroy); RigServer goes with the window.
    ~TForm1() override;

    // The settings dialog shown by "Settings" (created after the main window).
    void setSettingsDialog(QWidget* dialog) { m_settingsDialog = dialog; }
    // The check mark of "Always on top", the one source of truth of the stay-on-top state.
    bool onTopChecked() const { return m_onTopChecked; }
    // The area the controls are laid out on (281 x 73), inside the thin frame.
    QWidget* clientArea() const { return m_client; }
    // RigServer, or RigError when the creation sequence never made it.
    TOmniRigX& rigServer() const;

    // --- controls (objectName = the name) ---
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr; // power buttons, Tag 1..7
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr; // step buttons, Tag 0
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    ClickableLabel* Label2 = nullptr; // VFO A readout
    ClickableLabel* Label6 = nullptr; // VFO B readout
    ClickableLabel* Label7 = nullptr; // split offset
    ClickableLabel* Label8 = nullptr; // "VFO-B"
    ClickableLabel* Label1 = nullptr; // "SPLIT"
    ClickableLabel* Label3 = nullptr; // "VFO-A"
    QMenu* PopupMenu1 = nullptr;
    QAction* OnTop1 = nullptr;
    QAction* OmniRigsettings1 = nullptr;
    QAction* Settings1 = nullptr;
    QAction* close1 = nullptr;
    Timer* DelayedAskTxPWR = nullptr;
    Timer* CustomValidTimer = nullptr;
    Timer* Timer1 = nullptr;
    Timer* Timer2 = nullptr;
    TOmniRigX* RigServer = nullptr;

    // --- lifecycle and settings (app/) ---
    void FormCreate();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void OnTop1Click();
    void OmniRigsettings1Click();
    void Settings1Click();
    void Close1Click();

    // --- display (display/) ---
    void RigStatusChange(int RigNumber);
    void RigParamsChange(int RigNumber, int Params);
    void UpdateRigView();
    void ShowFrequencies();
    void ShowActiveVfo();
    void ShowSplit();
    void Timer1Timer();
    void Timer2Timer();

    // --- tuning (tuning/) ---
    void ShiftTxFreq(std::int32_t step);
    void SendSplit(std::int32_t requested);
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label6Click();
    void Label7Click();
    void Label8Click();

    // --- power (power/) ---
    void SendGetTxPwr(const QByteArray& header, std::int32_t replyLength, const QByteArray& endString);
    void SendSetTxPwr(const QByteArray& header, const QByteArray& value, const QByteArray& endString);
    void RigCustomReply(int RigNumber, const ByteArrayVariant& Command, const ByteArrayVariant& Reply);
    void OnStartDelayedAskTxPWR();
    void OnCustomValidTimer();
    // The one click handler of the seven power buttons; the button's Tag picks the value.
    void Button1Click(QObject* Sender);
    void UpdatePwrButtons();
    void UpdatePwrBar();

protected:
    void mousePressEvent(QMouseEvent* event) override;   // FormMouseDown
    void mouseMoveEvent(QMouseEvent* event) override;    // manual drag
    void mouseReleaseEvent(QMouseEvent* event) override; // manual drag
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override; // the thin frame

private:
    void createControls();
    void wireEvents();
    void FormMouseDown(QMouseEvent* event);
    void applyStayOnTop(bool onTop);

    QWidget* m_client = nullptr;
    QWidget* m_settingsDialog = nullptr;
    bool m_onTopChecked = false;
    // False when the settings could not be read: the operator's file is then never
    // overwritten with a partly loaded record.
    bool m_settingsLoaded = false;
    bool m_destroyed = false;
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};
