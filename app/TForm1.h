#pragma once

#include "platform/FontRegistration.h"
#include "riglink/RigControlServer.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class ClickableLabel;
class DisplayRefreshController;
class PowerController;
class QAction;
class QMenu;
class QPushButton;
class ReadingBar;
class TOmniRigX;
class Timer;
class TuningController;
struct TRigSettings;

// The panel: a borderless black window with a thin frame. It keeps the controls and their
// layout, the popup menu, the four timers and RigServer (the link to the rig-control server),
// runs the creation and destruction sequences, lets the operator drag it, and wires each
// control's event to its handler on one of the three controllers: the display refresh, the
// tuning controls and the power controls.
//
// Every entry point (clicks, menu, timer ticks, server events) runs through the error guard,
// so handlers may raise. Controls carry their given names as objectName ("Label7",
// "DelayedAskTxPWR"), so tests find them with findChild.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The place in the window's definition, kept until the settings give another.
    static constexpr int kDesignedLeft = 958;
    static constexpr int kDesignedTop = 220;

    // Builds the layout, then runs the creation sequence (FormCreate): loads rigSettings from
    // the file at settingsPath and connects to the server that serverFactory makes.
    TForm1(TRigSettings& rigSettings, RigControlServerFactory serverFactory, const QString& settingsPath);
    // Runs the destruction sequence (FormDestroy) unless endSession() ran it already.
    ~TForm1() override;

    // The end of the panel's work, in order: the timers and the rig link stop, so nothing
    // polls or redraws any more, then the settings are written back, then a failure is
    // reported. Runs once; returns false when the settings could not be written.
    bool endSession();
    // Closing was asked for (by "Exit", the window manager, a failed start or a signal).
    bool closeRequested() const { return m_closeRequested; }
    // False where the window's place cannot be read back (native Wayland): the end then keeps
    // the place the settings file held instead of writing one that is not the window's.
    void setPlaceReadsBack(bool readsBack) { m_placeReadsBack = readsBack; }

    // The settings dialog shown by "Settings" (created after the main window).
    void setSettingsDialog(QWidget* dialog) { m_settingsDialog = dialog; }
    // The settings dialog's "Ok" stored a whole settings record: it is written back at the
    // end, also when the file could not be loaded, and the power bar follows the new presets.
    void onSettingsApplied();
    // The check mark of "Always on top", the one source of truth of the stay-on-top state.
    bool onTopChecked() const { return m_onTopChecked; }
    // The area the controls are laid out on (281 x 73), inside the thin frame.
    QWidget* clientArea() const { return m_client; }
    TOmniRigX& rigServer() const { return *RigServer; }

    DisplayRefreshController& display() const { return *m_display; }
    TuningController& tuning() const { return *m_tuning; }
    PowerController& power() const { return *m_power; }

protected:
    void mousePressEvent(QMouseEvent* event) override;          // FormMouseDown
    void mouseMoveEvent(QMouseEvent* event) override;           // manual drag
    void mouseReleaseEvent(QMouseEvent* event) override;        // manual drag
    void keyPressEvent(QKeyEvent* event) override;              // Shift+F10 opens the menu
    bool eventFilter(QObject* watched, QEvent* event) override; // Enter presses a button
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override; // the thin frame

private:
    void createControls();
    void createClientArea();
    void createLabels();
    void createButtons();
    void createPowerBar();
    void createPopupMenu();
    void createTimers();
    void createControllers(TRigSettings& rigSettings);
    void wireEvents();
    void FormCreate();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void OnTop1Click();
    void ColourCue1Click();
    void OmniRigsettings1Click();
    void Settings1Click();
    void Close1Click();
    void FormMouseDown(QMouseEvent* event);
    void applyStayOnTop(bool onTop);
    void stopTimersAndRigLink();
    void openMenuFromKeyboard();

    // --- controls (objectName = the name) ---
    ReadingBar* ProgressBar1 = nullptr;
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
    QAction* VfoA1 = nullptr;      // what a click on "VFO-A" does, from the keyboard
    QAction* VfoB1 = nullptr;      // what a click on "VFO-B" does
    QAction* SplitOff1 = nullptr;  // what a click on "SPLIT" does
    QAction* ColourCue1 = nullptr; // the colour-blind cue, stored with the panel's settings
    QAction* close1 = nullptr;
    Timer* DelayedAskTxPWR = nullptr;
    Timer* CustomValidTimer = nullptr;
    Timer* Timer1 = nullptr;
    Timer* Timer2 = nullptr;
    // Connected in the creation sequence; until then (or when that failed) every call on it
    // raises "Not connected to the rig-control server".
    TOmniRigX* RigServer = nullptr;

    std::unique_ptr<DisplayRefreshController> m_display;
    std::unique_ptr<TuningController> m_tuning;
    std::unique_ptr<PowerController> m_power;

    TRigSettings& m_rigSettings;
    const QString m_settingsPath;
    FontRegistration m_lcdFont;
    QWidget* m_client = nullptr;
    QWidget* m_settingsDialog = nullptr;
    bool m_onTopChecked = false;
    // False while the record is only partly loaded (the file could not be read): the
    // operator's file is then not overwritten with it. The dialog's "Ok" makes it whole.
    bool m_settingsWhole = false;
    bool m_destroyed = false;
    bool m_saved = true;
    bool m_closeRequested = false;
    bool m_placeReadsBack = true;
    QPoint m_loadedPlace{kDesignedLeft, kDesignedTop};
    // A press on the background starts a drag only once the pointer has moved with the
    // button held: a window manager asked to move the window at a mere click may go on
    // moving it with the pointer after the button is up.
    enum class Drag {
        None,
        Pending, // pressed, the pointer has not gone far yet
        Manual,  // no window manager moves it: it follows the pointer to the release
    };
    Drag m_drag = Drag::None;
    QPoint m_pressGlobalPos;
    QPoint m_dragOffset; // from the window's place to the point pressed
};
