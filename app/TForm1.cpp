#include "app/TForm1.h"

#include "app/ClickableLabel.h"
#include "app/PanelColors.h"
#include "platform/AppTitle.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "platform/KestruneError.h"
#include "platform/Timer.h"
#include "riglink/RigError.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

namespace {

using namespace PanelColors;

// The thin dialog frame around the 281 x 73 client area.
constexpr int kFrameWidth = 3;
constexpr int kClientWidth = 281;
constexpr int kClientHeight = 73;
constexpr QPoint kDesignedPosition{958, 220};

const char* const kFontFileName = "Font.ks";
const char* const kFontResource = ":/FONT_LCD/MY_FONT";
const char* const kLcdFamily = "VerODU_ZIZ";
const char* const kCaptionFamily = "Segoe UI";

QFont pixelFont(const char* family, int pixelSize, bool bold)
{
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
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

    createControls();
    wireEvents();
    runGuarded("FormCreate", [this] { FormCreate(); });
}

TForm1::~TForm1()
{
    if (!m_destroyed)
        runGuarded("FormDestroy", [this] { FormDestroy(); });
}

void TForm1::createControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName("ClientArea");
    m_client->setGeometry(kFrameWidth, kFrameWidth, kClientWidth, kClientHeight);
    m_client->setAutoFillBackground(true);
    QPalette clientPalette = m_client->palette();
    clientPalette.setColor(QPalette::Window, Black);
    m_client->setPalette(clientPalette);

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

    struct ButtonRow {
        QPushButton** field;
        const char* name;
        int tag;
        QRect geometry;
        const char* caption;
    };
    const ButtonRow buttons[] = {
        {&Button1, "Button1", 1, {0, 8, 41, 17}, "5W"},
        {&Button2, "Button2", 2, {40, 8, 41, 17}, "10W"},
        {&Button3, "Button3", 3, {80, 8, 41, 17}, "20W"},
        {&Button4, "Button4", 4, {120, 8, 41, 17}, "40W"},
        {&Button5, "Button5", 5, {160, 8, 41, 17}, "60W"},
        {&Button6, "Button6", 6, {200, 8, 41, 17}, "80W"},
        {&Button7, "Button7", 7, {240, 8, 41, 17}, "100W"},
        {&Button8, "Button8", 0, {0, 56, 73, 17}, "<< -1kHz"},
        {&Button9, "Button9", 0, {72, 56, 65, 17}, "< -100 Hz"},
        {&Button10, "Button10", 0, {136, 56, 73, 17}, "100Hz+ >"},
        {&Button11, "Button11", 0, {208, 56, 73, 17}, "1kHz+ >>"},
    };
    const QFont buttonFont = pixelFont(kCaptionFamily, 11, false);
    QWidget* previous = nullptr;
    for (const ButtonRow& row : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(row.caption), m_client);
        button->setObjectName(row.name);
        button->setProperty("Tag", row.tag);
        button->setGeometry(row.geometry);
        button->setFont(buttonFont);
        if (row.tag != 0)
            button->setProperty("Hint", QStringLiteral("PWR")); // carried, never shown
        if (previous)
            setTabOrder(previous, button);
        previous = button;
        *row.field = button;
    }

    ProgressBar1 = new QProgressBar(m_client);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(0, 0, 281, 9);
    ProgressBar1->setRange(0, 10000);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setToolTip(QStringLiteral("Hint"));
    ProgressBar1->setAttribute(Qt::WA_NoMousePropagation);
    setTabOrder(previous, ProgressBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto addItem = [this](const char* name, const char* caption) {
        QAction* action = PopupMenu1->addAction(QString::fromLatin1(caption));
        action->setObjectName(name);
        return action;
    };
    OnTop1 = addItem("OnTop1", "Always on top");
    OnTop1->setCheckable(true);
    OmniRigsettings1 = addItem("OmniRigsettings1", "OmniRig settings");
    Settings1 = addItem("Settings1", "Settings");
    close1 = addItem("close1", "Exit");
    setContextMenuPolicy(Qt::CustomContextMenu);

    DelayedAskTxPWR = new Timer(this);
    DelayedAskTxPWR->setObjectName("DelayedAskTxPWR");
    CustomValidTimer = new Timer(this);
    CustomValidTimer->setObjectName("CustomValidTimer");
    Timer1 = new Timer(this);
    Timer1->setObjectName("Timer1");
    Timer2 = new Timer(this);
    Timer2->setObjectName("Timer2");
}

void TForm1::wireEvents()
{
    // Every entry point runs through the error guard: a failure shows an error box and the
    // panel goes on with the next event.
    auto bind = [this](auto* source, auto signal, const char* name, void (TForm1::*handler)()) {
        connect(source, signal, this,
                [this, name, handler] { runGuarded(name, [this, handler] { (this->*handler)(); }); });
    };

    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6, Button7}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { runGuarded("Button1Click", [this, button] { Button1Click(button); }); });
    }
    bind(Button8, &QPushButton::clicked, "Button8Click", &TForm1::Button8Click);
    bind(Button9, &QPushButton::clicked, "Button9Click", &TForm1::Button9Click);
    bind(Button10, &QPushButton::clicked, "Button10Click", &TForm1::Button10Click);
    bind(Button11, &QPushButton::clicked, "Button11Click", &TForm1::Button11Click);
    bind(Label1, &ClickableLabel::clicked, "Label1Click", &TForm1::Label1Click);
    bind(Label2, &ClickableLabel::clicked, "Label2Click", &TForm1::Label2Click);
    bind(Label3, &ClickableLabel::clicked, "Label3Click", &TForm1::Label3Click);
    bind(Label6, &ClickableLabel::clicked, "Label6Click", &TForm1::Label6Click);
    bind(Label7, &ClickableLabel::clicked, "Label7Click", &TForm1::Label7Click);
    bind(Label8, &ClickableLabel::clicked, "Label8Click", &TForm1::Label8Click);

    bind(OnTop1, &QAction::triggered, "OnTop1Click", &TForm1::OnTop1Click);
    bind(OmniRigsettings1, &QAction::triggered, "OmniRigsettings1Click", &TForm1::OmniRigsettings1Click);
    bind(Settings1, &QAction::triggered, "Settings1Click", &TForm1::Settings1Click);
    bind(close1, &QAction::triggered, "Close1Click", &TForm1::Close1Click);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    bind(DelayedAskTxPWR, &Timer::timeout, "OnStartDelayedAskTxPWR", &TForm1::OnStartDelayedAskTxPWR);
    bind(CustomValidTimer, &Timer::timeout, "OnCustomValidTimer", &TForm1::OnCustomValidTimer);
    bind(Timer1, &Timer::timeout, "Timer1Timer", &TForm1::Timer1Timer);
    bind(Timer2, &Timer::timeout, "Timer2Timer", &TForm1::Timer2Timer);
}

void TForm1::FormCreate()
{
    // The LCD font is cosmetic: if the working folder cannot take "Font.ks" the error is
    // shown and the labels fall back to a substitute font, but the rig link still comes up.
    try {
        QFile resource(QString::fromLatin1(kFontResource));
        resource.open(QIODevice::ReadOnly);
        FontRegistration::writeFontFile(QString::fromLatin1(kFontFileName), resource.readAll());
    } catch (const KestruneError& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
    FontRegistration::registerFontFile(QString::fromLatin1(kFontFileName));
    for (ClickableLabel* label : {Label2, Label6, Label7, Label8, Label1, Label3})
        label->setText(label->text()); // fit the self-sizing labels to the registered font

    LoadSettings();
    m_settingsLoaded = true;
    applyStayOnTop(m_onTopChecked);

    try {
        RigServer = new TOmniRigX(this);
        connect(RigServer, &TOmniRigX::OnStatusChange, this,
                [this](int rigNumber) { runGuarded("RigStatusChange", [=, this] { RigStatusChange(rigNumber); }); });
        connect(RigServer, &TOmniRigX::OnParamsChange, this, [this](int rigNumber, int params) {
            runGuarded("RigParamsChange", [=, this] { RigParamsChange(rigNumber, params); });
        });
        connect(RigServer, &TOmniRigX::OnCustomReply, this,
                [this](int rigNumber, const ByteArrayVariant& command, const ByteArrayVariant& reply) {
                    runGuarded("RigCustomReply", [&, this] { RigCustomReply(rigNumber, command, reply); });
                });
        RigServer->Connect();
    } catch (...) {
        showPlainMessage(QStringLiteral("OmniRig is not installed"));
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    DelayedAskTxPWR->setInterval(300);
    CustomValidTimer->setInterval(2000);
}

void TForm1::FormDestroy()
{
    m_destroyed = true;
    FontRegistration::unregisterFontFile();
    if (m_settingsLoaded)
        SaveSettings();
}

void TForm1::LoadSettings()
{
    WindowPlacement placement{x(), y(), m_onTopChecked};
    loadSettings(settingsFilePath(), RigSettings, placement);
    move(placement.left, placement.top);
    m_onTopChecked = placement.onTop;
    OnTop1->setChecked(m_onTopChecked);
}

void TForm1::SaveSettings()
{
    saveSettings(settingsFilePath(), RigSettings, WindowPlacement{x(), y(), m_onTopChecked});
}

void TForm1::applyStayOnTop(bool onTop)
{
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show(); // changing the flag hides the window
}

void TForm1::OnTop1Click()
{
    m_onTopChecked = !m_onTopChecked;
    applyStayOnTop(m_onTopChecked);
    OnTop1->setChecked(m_onTopChecked);
}

TOmniRigX& TForm1::rigServer() const
{
    if (!RigServer)
        throw RigError("Not connected to the rig-control server");
    return *RigServer;
}

void TForm1::OmniRigsettings1Click()
{
    rigServer().SetServerDialogVisible(true);
}

void TForm1::Settings1Click()
{
    if (!m_settingsDialog)
        return;
    if (m_settingsDialog->isVisible()) {
        m_settingsDialog->raise();
        m_settingsDialog->activateWindow();
    } else {
        m_settingsDialog->show();
    }
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the main window ends the program, even while the settings dialog is open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::FormMouseDown(QMouseEvent* event)
{
    // Only the left button drags: the right one opens the popup menu.
    if (event->button() != Qt::LeftButton)
        return;
    if (QWindow* window = windowHandle(); window && window->startSystemMove())
        return;
    // No window manager to move us (or it refuses): follow the pointer ourselves.
    m_manualDrag = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event);
    event->accept();
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    if (m_manualDrag)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_manualDrag = false;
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
