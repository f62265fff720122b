#include "app/TForm1.h"

#include "display/DisplayRefreshController.h"
#include "display/PanelColors.h"
#include "platform/Accessibility.h"
#include "platform/AppTitle.h"
#include "platform/ClickableLabel.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "platform/ReadingBar.h"
#include "platform/Timer.h"
#include "power/PowerController.h"
#include "power/PowerSpeech.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "tuning/StepSpeech.h"
#include "tuning/TuningController.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <exception>

namespace {

using namespace PanelColors;

// The thin dialog frame around the 281 x 73 client area.
constexpr int kFrameWidth = 3;
constexpr int kClientWidth = 281;
constexpr int kClientHeight = 73;
// How far the pointer goes with the button held before a press on the background becomes a
// drag: a hand's tremble during a click moves nothing.
constexpr int kDragStartPixels = 3;
constexpr QPoint kDesignedPosition{TForm1::kDesignedLeft, TForm1::kDesignedTop};

const char* const kFontResource = ":/FONT_LCD/MY_FONT";
const char* const kLcdFamily = "VerODU_ZIZ";
const char* const kCaptionFamily = "Segoe UI";

// The keys that do what a click on a caption does.
const QKeySequence kVfoAKeys(Qt::ALT | Qt::Key_A);
const QKeySequence kVfoBKeys(Qt::ALT | Qt::Key_B);
const QKeySequence kSplitOffKeys(Qt::ALT | Qt::Key_S);

// The panel's keys, as assistive technology tells them when the panel takes the focus.
QString panelKeysDescription()
{
    return QStringLiteral("%1: receive on VFO A; %2: receive on VFO B; %3: split off; Tab: the buttons; "
                          "Shift+F10: the menu")
        .arg(kVfoAKeys.toString(QKeySequence::NativeText), kVfoBKeys.toString(QKeySequence::NativeText),
             kSplitOffKeys.toString(QKeySequence::NativeText));
}

QFont pixelFont(const char* family, int pixelSize, bool bold)
{
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

TForm1::TForm1(TRigSettings& rigSettings, RigControlServerFactory serverFactory, const QString& settingsPath)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_rigSettings(rigSettings), m_settingsPath(settingsPath)
{
    installAccessibleFactory();
    setAccessibleRole(this, QAccessible::Window);
    setObjectName("Form1");
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setFixedSize(kClientWidth + 2 * kFrameWidth, kClientHeight + 2 * kFrameWidth);
    move(kDesignedPosition);
    QFont windowFont{"MS Sans Serif"};
    windowFont.setPixelSize(11);
    setFont(windowFont);

    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/kestrune-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // The LCD font comes from the program's own data (no file is written anywhere). It is
    // registered before the controls are made, so the self-sizing labels are measured once,
    // in their own face.
    QFile lcdFont(QString::fromLatin1(kFontResource));
    lcdFont.open(QIODevice::ReadOnly);
    m_lcdFont.registerFontData(lcdFont.readAll());

    createControls();
    RigServer = new TOmniRigX(std::move(serverFactory), this);
    createControllers(rigSettings);
    wireEvents();
    runGuarded("FormCreate", Trigger::Operator, [this] { FormCreate(); });
    m_client->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1()
{
    endSession();
}

bool TForm1::endSession()
{
    if (!m_destroyed)
        m_saved = runGuarded("FormDestroy", Trigger::Operator, [this] { FormDestroy(); });
    return m_saved;
}

void TForm1::stopTimersAndRigLink()
{
    // The four timers, and those that hand changed names on to assistive technology.
    for (Timer* timer : findChildren<Timer*>())
        timer->setInterval(0);
    // The rig link ends before the controllers its events would reach: nothing polls or
    // redraws the panel while the end is reported.
    if (RigServer) {
        disconnect(RigServer, nullptr, this, nullptr);
        delete RigServer;
        RigServer = nullptr;
    }
}

void TForm1::createControls()
{
    createClientArea();
    createLabels();
    createButtons();
    createPowerBar();
    createPopupMenu();
    createTimers();
}

void TForm1::createClientArea()
{
    m_client = new QWidget(this);
    m_client->setObjectName("ClientArea");
    m_client->setGeometry(kFrameWidth, kFrameWidth, kClientWidth, kClientHeight);
    m_client->setAutoFillBackground(true);
    QPalette clientPalette = m_client->palette();
    clientPalette.setColor(QPalette::Window, Black);
    m_client->setPalette(clientPalette);
    // The keyboard focus starts here, on the black background, where a stray key does nothing
    // (on a preset button a stray Space would set the power). Tab goes on to the buttons, in
    // their order; a click on the background comes back here.
    m_client->setFocusPolicy(Qt::ClickFocus);
    setAccessibleRole(m_client, QAccessible::Grouping);
    m_client->setAccessibleName(QStringLiteral("Rig display"));
    m_client->setAccessibleDescription(panelKeysDescription());
}

void TForm1::createLabels()
{
    auto makeLabel = [this](const char* name, QRect geometry, const char* text, QFont font, QColor color) {
        auto* label = new ClickableLabel(QString::fromLatin1(text), m_client);
        label->setObjectName(name);
        label->setGeometry(geometry);
        label->setFont(font);
        setTextColor(label, color);
        return label;
    };
    Label2 = makeLabel("Label2", {40, 30, 120, 25}, "00.000.00", pixelFont(kLcdFamily, 29, true), Lime);
    Label2->setAutoSize(ClickableLabel::AutoSize::KeepLeft);
    Label6 = makeLabel("Label6", {200, 40, 81, 15}, "00.000.00", pixelFont(kLcdFamily, 17, true), Lime);
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label6->setAutoSize(ClickableLabel::AutoSize::KeepLeft);
    Label7 = makeLabel("Label7", {200, 27, 81, 9}, "UNKNOWN", pixelFont(kLcdFamily, 11, true), Lime);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundColor(Label7, Black);
    Label8 = makeLabel("Label8", {164, 43, 32, 13}, "VFO-B", pixelFont(kCaptionFamily, 11, true), Red);
    Label8->setAutoSize(ClickableLabel::AutoSize::KeepLeft);
    Label1 = makeLabel("Label1", {164, 25, 28, 13}, "SPLIT", pixelFont(kCaptionFamily, 11, true), Lime);
    Label1->setAutoSize(ClickableLabel::AutoSize::KeepLeft);
    setBackgroundColor(Label1, Black);
    Label3 = makeLabel("Label3", {0, 43, 33, 13}, "VFO-A", pixelFont(kCaptionFamily, 11, true), White);
    Label3->setAutoSize(ClickableLabel::AutoSize::KeepLeft);

    // What each label is to assistive technology, what its action does and its keys.
    struct Spoken {
        ClickableLabel* label;
        QAccessible::Role role;
        const char* action;
        QKeySequence keys;
    };
    const Spoken spoken[] = {
        {Label3, QAccessible::RadioButton, "Makes VFO A the receiving VFO", kVfoAKeys},
        {Label2, QAccessible::StaticText, "Makes VFO A the receiving VFO", kVfoAKeys},
        {Label8, QAccessible::RadioButton, "Makes VFO B the receiving VFO", kVfoBKeys},
        {Label6, QAccessible::StaticText, "Makes VFO B the receiving VFO", kVfoBKeys},
        {Label1, QAccessible::CheckBox, "Turns split off", kSplitOffKeys},
        {Label7, QAccessible::StaticText, "Turns split off", kSplitOffKeys},
    };
    for (const Spoken& row : spoken) {
        row.label->setAccessibleRole(row.role);
        row.label->setAccessibleDescription(QString::fromLatin1(row.action));
        row.label->setKeyBinding(row.keys.toString(QKeySequence::NativeText));
    }
}

void TForm1::createButtons()
{
    struct ButtonRow {
        QPushButton** field;
        const char* name;
        int tag;
        QRect geometry;
        const char* caption;
        int stepHz; // step buttons: the step they make
    };
    const ButtonRow buttons[] = {
        {&Button1, "Button1", 1, {0, 8, 41, 17}, "5W", 0},
        {&Button2, "Button2", 2, {40, 8, 41, 17}, "10W", 0},
        {&Button3, "Button3", 3, {80, 8, 41, 17}, "20W", 0},
        {&Button4, "Button4", 4, {120, 8, 41, 17}, "40W", 0},
        {&Button5, "Button5", 5, {160, 8, 41, 17}, "60W", 0},
        {&Button6, "Button6", 6, {200, 8, 41, 17}, "80W", 0},
        {&Button7, "Button7", 7, {240, 8, 41, 17}, "100W", 0},
        {&Button8, "Button8", 0, {0, 56, 73, 17}, "<< -1kHz", -1000},
        {&Button9, "Button9", 0, {72, 56, 65, 17}, "< -100 Hz", -100},
        {&Button10, "Button10", 0, {136, 56, 73, 17}, "100Hz+ >", 100},
        {&Button11, "Button11", 0, {208, 56, 73, 17}, "1kHz+ >>", 1000},
    };
    const QFont buttonFont = pixelFont(kCaptionFamily, 11, false);
    QWidget* previous = nullptr;
    for (const ButtonRow& row : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(row.caption), m_client);
        button->setObjectName(row.name);
        button->setProperty("Tag", row.tag);
        button->setGeometry(row.geometry);
        button->setFont(buttonFont);
        if (row.tag != 0) {
            button->setProperty("Hint", QStringLiteral("PWR"));          // carried, never shown
            const QByteArray watts = QByteArray(row.caption).chopped(1); // "5W": 5
            button->setAccessibleName(spokenPresetName(watts));
            button->setAccessibleDescription(spokenPresetDescription(watts));
        } else {
            button->setAccessibleName(spokenStepName(row.stepHz));
            button->setAccessibleDescription(spokenStepDescription(row.stepHz));
        }
        button->installEventFilter(this);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
        *row.field = button;
    }
}

void TForm1::createPowerBar()
{
    ProgressBar1 = new ReadingBar(m_client);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(0, 0, 281, 9);
    ProgressBar1->setRange(0, 10000);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setToolTip(QStringLiteral("Hint"));
    ProgressBar1->setAccessibleDescription(QStringLiteral("The power the rig reports, read every 2 seconds"));
    ProgressBar1->setAttribute(Qt::WA_NoMousePropagation);
    // The bar's hint shows when the pointer rests on it, also while the panel is not the
    // active window (the panel usually sits beside the program the operator works in).
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setTabOrder(Button11, ProgressBar1);
}

void TForm1::createPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto addItem = [this](const char* name, const char* caption) {
        QAction* action = PopupMenu1->addAction(QString::fromLatin1(caption));
        action->setObjectName(name);
        return action;
    };
    OnTop1 = addItem("OnTop1", "Always on top");
    OnTop1->setCheckable(true);
    // Opens the rig-control server's own window, which has this title.
    OmniRigsettings1 = addItem("OmniRigsettings1", "Rig server settings");
    Settings1 = addItem("Settings1", "Settings");
    PopupMenu1->addSeparator();
    // What a click on a caption does, from the keyboard; the keys work wherever the panel has
    // the keyboard focus, and the menu shows them.
    VfoA1 = addItem("VfoA1", "Receive on VFO A");
    VfoA1->setShortcut(kVfoAKeys);
    VfoB1 = addItem("VfoB1", "Receive on VFO B");
    VfoB1->setShortcut(kVfoBKeys);
    SplitOff1 = addItem("SplitOff1", "Split off");
    SplitOff1->setShortcut(kSplitOffKeys);
    for (QAction* action : {VfoA1, VfoB1, SplitOff1})
        addAction(action);
    ColourCue1 = addItem("ColourCue1", "Colour-blind cue");
    ColourCue1->setCheckable(true);
    PopupMenu1->addSeparator();
    close1 = addItem("close1", "Exit");
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The labels and the bar keep mouse presses from the window (they do not drag it), which
    // also keeps a right-click from reaching it: they open the menu themselves.
    const QList<QWidget*> mouseKeepers = {ProgressBar1, Label2, Label6, Label7, Label8, Label1, Label3};
    for (QWidget* control : mouseKeepers) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& pos) { PopupMenu1->popup(control->mapToGlobal(pos)); });
    }
}

void TForm1::createTimers()
{
    DelayedAskTxPWR = new Timer(this);
    DelayedAskTxPWR->setObjectName("DelayedAskTxPWR");
    CustomValidTimer = new Timer(this);
    CustomValidTimer->setObjectName("CustomValidTimer");
    Timer1 = new Timer(this);
    Timer1->setObjectName("Timer1");
    Timer2 = new Timer(this);
    Timer2->setObjectName("Timer2");
}

void TForm1::createControllers(TRigSettings& rigSettings)
{
    DisplayRefreshController::Widgets display;
    display.vfoAReadout = Label2;
    display.vfoBReadout = Label6;
    display.splitOffset = Label7;
    display.vfoBCaption = Label8;
    display.splitCaption = Label1;
    display.vfoACaption = Label3;
    display.panelBackground = m_client;
    display.blinkTimer = Timer1;
    display.blinkPhaseTimer = Timer2;

    PowerController::Widgets power;
    power.powerBar = ProgressBar1;
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6, Button7})
        power.powerButtons[button->property("Tag").toInt()] = button;
    power.queryDelayTimer = DelayedAskTxPWR;
    power.pollTimer = CustomValidTimer;

    m_power = std::make_unique<PowerController>(*RigServer, rigSettings, power);
    m_tuning = std::make_unique<TuningController>(*RigServer, rigSettings);
    // The refresh's last step is the power buttons' captions.
    m_display =
        std::make_unique<DisplayRefreshController>(*RigServer, display, [this] { m_power->UpdatePwrButtons(); });
}

void TForm1::wireEvents()
{
    // Each event and the handler it runs, under the handler's name. Every handler runs through
    // the error guard: a failure shows an error box and the panel goes on with the next event.
    // The operator's clicks show their failure every time; timer ticks and rig events, which
    // come again by themselves, show a repeated failure once.
    const auto byOperator = [](const char* name, std::function<void()> handler) {
        return [name, handler = std::move(handler)] { runGuarded(name, Trigger::Operator, handler); };
    };
    const auto bySchedule = [](const char* name, std::function<void()> handler) {
        return [name, handler = std::move(handler)] { runGuarded(name, Trigger::Schedule, handler); };
    };

    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6, Button7})
        connect(button, &QPushButton::clicked, this,
                byOperator("Button1Click", [this, button] { m_power->Button1Click(button); }));
    connect(Button8, &QPushButton::clicked, this, byOperator("Button8Click", [this] { m_tuning->Button8Click(); }));
    connect(Button9, &QPushButton::clicked, this, byOperator("Button9Click", [this] { m_tuning->Button9Click(); }));
    connect(Button10, &QPushButton::clicked, this, byOperator("Button10Click", [this] { m_tuning->Button10Click(); }));
    connect(Button11, &QPushButton::clicked, this, byOperator("Button11Click", [this] { m_tuning->Button11Click(); }));
    connect(Label1, &ClickableLabel::clicked, this, byOperator("Label1Click", [this] { m_tuning->Label1Click(); }));
    connect(Label2, &ClickableLabel::clicked, this, byOperator("Label2Click", [this] { m_tuning->Label2Click(); }));
    connect(Label3, &ClickableLabel::clicked, this, byOperator("Label3Click", [this] { m_tuning->Label3Click(); }));
    connect(Label6, &ClickableLabel::clicked, this, byOperator("Label6Click", [this] { m_tuning->Label6Click(); }));
    connect(Label7, &ClickableLabel::clicked, this, byOperator("Label7Click", [this] { m_tuning->Label7Click(); }));
    connect(Label8, &ClickableLabel::clicked, this, byOperator("Label8Click", [this] { m_tuning->Label8Click(); }));

    connect(OnTop1, &QAction::triggered, this, byOperator("OnTop1Click", [this] { OnTop1Click(); }));
    connect(OmniRigsettings1, &QAction::triggered, this,
            byOperator("OmniRigsettings1Click", [this] { OmniRigsettings1Click(); }));
    connect(Settings1, &QAction::triggered, this, byOperator("Settings1Click", [this] { Settings1Click(); }));
    connect(close1, &QAction::triggered, this, byOperator("Close1Click", [this] { Close1Click(); }));
    connect(VfoA1, &QAction::triggered, this, byOperator("VfoA1Click", [this] { m_tuning->Label3Click(); }));
    connect(VfoB1, &QAction::triggered, this, byOperator("VfoB1Click", [this] { m_tuning->Label8Click(); }));
    connect(SplitOff1, &QAction::triggered, this, byOperator("SplitOff1Click", [this] { m_tuning->Label1Click(); }));
    connect(ColourCue1, &QAction::triggered, this, byOperator("ColourCue1Click", [this] { ColourCue1Click(); }));
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(DelayedAskTxPWR, &Timer::timeout, this,
            bySchedule("OnStartDelayedAskTxPWR", [this] { m_power->OnStartDelayedAskTxPWR(); }));
    connect(CustomValidTimer, &Timer::timeout, this,
            bySchedule("OnCustomValidTimer", [this] { m_power->OnCustomValidTimer(); }));
    connect(Timer1, &Timer::timeout, this, bySchedule("Timer1Timer", [this] { m_display->Timer1Timer(); }));
    connect(Timer2, &Timer::timeout, this, bySchedule("Timer2Timer", [this] { m_display->Timer2Timer(); }));

    connect(RigServer, &TOmniRigX::OnStatusChange, this, [this](int rigNumber) {
        runGuarded("RigStatusChange", Trigger::Schedule, [&] { m_display->RigStatusChange(rigNumber); });
    });
    connect(RigServer, &TOmniRigX::OnParamsChange, this, [this](int rigNumber, int params) {
        runGuarded("RigParamsChange", Trigger::Schedule, [&] { m_display->RigParamsChange(rigNumber, params); });
    });
    connect(RigServer, &TOmniRigX::OnCustomReply, this,
            [this](int rigNumber, const ByteArrayVariant& command, const ByteArrayVariant& reply) {
                runGuarded("RigCustomReply", Trigger::Schedule,
                           [&] { m_power->RigCustomReply(rigNumber, command, reply); });
            });
}

void TForm1::FormCreate()
{
    LoadSettings();
    m_settingsWhole = true;
    applyStayOnTop(m_onTopChecked);

    // Connecting fails only when no rig-control server can exist on this system. Everything
    // else (no rig, a rig that is off, a remote rigctld that is down) runs offline until the
    // rig answers, and the operator can fix it in the rig server's settings.
    QString connectError;
    try {
        RigServer->Connect();
    } catch (const std::exception& error) {
        connectError = QString::fromUtf8(error.what());
    } catch (...) {
        connectError = QStringLiteral("Unknown error");
    }
    if (!connectError.isEmpty()) {
        showPlainMessage(connectError);
        // The program ends once the operator has read the box.
        afterBoxes([panel = QPointer<TForm1>(this)] {
            if (panel)
                panel->close();
        });
    }

    m_power->startPolling();
}

void TForm1::FormDestroy()
{
    m_destroyed = true;
    stopTimersAndRigLink();
    m_lcdFont.unregister();
    if (m_settingsWhole)
        SaveSettings();
}

void TForm1::LoadSettings()
{
    WindowPlacement placement{x(), y(), m_onTopChecked, m_display->colourCue()};
    loadSettings(m_settingsPath, m_rigSettings, placement);
    move(placement.left, placement.top);
    m_loadedPlace = QPoint(placement.left, placement.top);
    m_onTopChecked = placement.onTop;
    OnTop1->setChecked(m_onTopChecked);
    m_display->setColourCue(placement.colourCue);
    ColourCue1->setChecked(placement.colourCue);
}

void TForm1::SaveSettings()
{
    const QPoint place = m_placeReadsBack ? pos() : m_loadedPlace;
    saveSettings(m_settingsPath, m_rigSettings,
                 WindowPlacement{place.x(), place.y(), m_onTopChecked, m_display->colourCue()});
}

void TForm1::applyStayOnTop(bool onTop)
{
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show(); // changing the flag hides the window
}

void TForm1::onSettingsApplied()
{
    m_settingsWhole = true;
    runGuarded("UpdatePwrBar", Trigger::Operator, [this] { m_power->presetsChanged(); });
}

void TForm1::OnTop1Click()
{
    m_onTopChecked = !m_onTopChecked;
    applyStayOnTop(m_onTopChecked);
    OnTop1->setChecked(m_onTopChecked);
}

void TForm1::ColourCue1Click()
{
    m_display->setColourCue(!m_display->colourCue());
    ColourCue1->setChecked(m_display->colourCue());
}

void TForm1::OmniRigsettings1Click()
{
    RigServer->SetServerDialogVisible(true);
}

void TForm1::Settings1Click()
{
    if (!m_settingsDialog)
        return;
    // Shown anew, or brought back from the task bar (or from nowhere, where no task bar
    // is): in front and focused either way.
    if (m_settingsDialog->isMinimized())
        m_settingsDialog->setWindowState(m_settingsDialog->windowState() & ~Qt::WindowMinimized);
    m_settingsDialog->show();
    m_settingsDialog->raise();
    m_settingsDialog->activateWindow();
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_closeRequested = true;
    // Closing the main window ends the program, even while the settings dialog is open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::FormMouseDown(QMouseEvent* event)
{
    // Only the left button drags: the right one opens the popup menu.
    if (event->button() != Qt::LeftButton)
        return;
    m_drag = Drag::Pending;
    m_pressGlobalPos = event->globalPosition().toPoint();
    m_dragOffset = m_pressGlobalPos - pos();
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event);
    event->accept();
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pointer = event->globalPosition().toPoint();
    if (m_drag == Drag::Pending && (pointer - m_pressGlobalPos).manhattanLength() >= kDragStartPixels) {
        QWindow* window = windowHandle();
        // No window manager to move us (or it refuses): follow the pointer ourselves.
        m_drag = window && window->startSystemMove() ? Drag::None : Drag::Manual;
    }
    if (m_drag == Drag::Manual)
        move(pointer - m_dragOffset);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::None;
}

void TForm1::openMenuFromKeyboard()
{
    QWidget* at = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : m_client;
    PopupMenu1->popup(at->mapToGlobal(at->rect().center()));
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // The menu key reaches the panel as a context-menu request; Shift+F10 is the other key
    // that opens a context menu, which Qt does not translate.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        openMenuFromKeyboard();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Enter presses the focused button, as Space does.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && enter && modifiers == Qt::NoModifier && !key->isAutoRepeat()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::paintEvent(QPaintEvent*)
{
    // A thin raised dialog frame, as the panel's only border.
    QPainter painter(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
}
