// The built kestrune on a real X server (Xvfb), as an operator's desktop runs it: with a window
// manager (openbox) for stacking, focus and dragging, and without one; and on a Wayland
// compositor (weston, headless), through Xwayland and natively. Checked from outside
// with the X tools (xprop, xdotool). Skips when they are not installed.
#include "support/RigStation.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kTimeoutMs = 20000;
constexpr const char* kPanelTitle = "Kestrune 1.02";
const QSize kPanelSize(287, 79);

bool toolsPresent(const QStringList& tools)
{
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    }
    return true;
}

// One X server of its own, and on request openbox on it.
class XServer {
public:
    XServer()
    {
        // A display number of its own, clear of those desktops and compositors take first, and
        // one that answers before it is used.
        const int first = 100 + int(QCoreApplication::applicationPid() % 100);
        for (int number = first; number < first + 20 && m_display.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            const QString display = QStringLiteral(":%1").arg(number);
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            // -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
            m_server.start(QStringLiteral("Xvfb"),
                           {display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
            if (!m_server.waitForStarted(5000))
                return;
            for (int waited = 0; waited < kTimeoutMs && m_server.state() == QProcess::Running; waited += 100) {
                if (answers(display)) {
                    m_display = display;
                    break;
                }
                m_server.waitForFinished(100);
            }
            if (m_display.isEmpty()) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }
    ~XServer()
    {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(2000);
            }
        }
    }
    const QString& display() const { return m_display; }
    // What the X server said, for a failure's message.
    QByteArray serverLog() { return m_server.readAll(); }

    static bool answers(const QString& display)
    {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTED"});
        return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    bool startWindowManager()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
        m_windowManager.start(QStringLiteral("openbox"), {});
        if (!m_windowManager.waitForStarted(5000))
            return false;
        for (int waited = 0; waited < kTimeoutMs && m_windowManager.state() == QProcess::Running; waited += 100) {
            if (run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
                return true;
            QTest::qWait(100);
        }
        qWarning().noquote() << "openbox did not come up:" << m_windowManager.readAll();
        return false;
    }

    // Ends the X server, as a logout does.
    void end()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    // A tool run against this display; its standard output.
    QByteArray run(const QString& tool, const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    }

    // The windows that are shown, by title; the panel is the one of its size.
    QStringList visibleWindows(const char* title) const
    {
        const QByteArray found =
            run("xdotool", {"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(title)});
        return QString::fromLatin1(found).split('\n', Qt::SkipEmptyParts);
    }
    QSize size(const QString& window) const
    {
        const QRegularExpression pattern(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
        const auto match = pattern.match(QString::fromLatin1(run("xdotool", {"getwindowgeometry", window})));
        return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    }
    QPoint position(const QString& window) const
    {
        const QRegularExpression pattern(QStringLiteral("Position: (-?\\d+),(-?\\d+)"));
        const auto match = pattern.match(QString::fromLatin1(run("xdotool", {"getwindowgeometry", window})));
        return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-99999, -99999);
    }
    QString panelWindow() const
    {
        for (const QString& window : visibleWindows(kPanelTitle)) {
            if (size(window) == kPanelSize)
                return window;
        }
        return QString();
    }
    // A window property's value as xprop prints it after "=" or ":".
    QString property(const QString& window, const char* name) const
    {
        const QByteArray line = window == "root" ? run("xprop", {"-root", name}) : run("xprop", {"-id", window, name});
        return QString::fromLatin1(line).trimmed();
    }
    // Window ids in a property such as _NET_CLIENT_LIST_STACKING, as numbers.
    QList<qulonglong> windowList(const char* rootProperty) const
    {
        QList<qulonglong> ids;
        const QString text = property("root", rootProperty);
        static const QRegularExpression idPattern(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = idPattern.globalMatch(text); it.hasNext();)
            ids << it.next().captured(0).toULongLong(nullptr, 16);
        return ids;
    }
    // Opens the panel's menu with Shift+F10; true once it shows (one more window of the
    // program is on screen).
    bool openMenu(const QString& panelWindow) const
    {
        const auto shown = [this] {
            return run("xdotool", {"search", "--onlyvisible", "--class", "kestrune"}).count('\n');
        };
        const qsizetype before = shown();
        run("xdotool", {"key", "--window", panelWindow, "shift+F10"});
        for (int waited = 0; waited < kTimeoutMs; waited += 100) {
            if (shown() > before)
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    QList<qulonglong> stacking() const { return windowList("_NET_CLIENT_LIST_STACKING"); }
    qulonglong activeWindow() const
    {
        const QList<qulonglong> ids = windowList("_NET_ACTIVE_WINDOW");
        return ids.isEmpty() ? 0 : ids.first();
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

qulonglong idOf(const QString& window)
{
    return window.toULongLong();
}

// The program copied into a folder of its own, on the X server, with its own configuration
// and runtime folders, and a rigctld port of its own.
class Panel {
public:
    Panel(const QString& folder, const QString& display) : m_folder(folder), m_display(display)
    {
        QDir().mkpath(QDir(folder).filePath("program"));
        QFile::copy(KESTRUNE_PATH, program());
        QFile::copy(KESTRUNE_RIGSIM_PATH, QDir(folder).filePath("program/kestrune-rigsim"));
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(QDir(folder).filePath("config/kestrune/rigserver.ini"),
                  QStringLiteral("[rigctld]\nport=%1\n").arg(freeLoopbackPort()).toLatin1());
    }
    ~Panel()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    QString program() const { return QDir(m_folder).filePath("program/kestrune"); }
    QString settings() const { return QDir(m_folder).filePath("program/RedIzerozi.ini"); }
    QString runtimeFolder() const { return QDir(m_folder).filePath("runtime"); }
    QStringList pidFiles() const
    {
        return QDir(runtimeFolder()).entryList({QStringLiteral("kestrune-rigctld-*.pid")}, QDir::Files);
    }

    // A Wayland session: the compositor's socket (in runtimeFolder) and its Xwayland display.
    void setWaylandSession(const QString& runtimeFolder, const QString& socket)
    {
        m_waylandRuntime = runtimeFolder;
        m_waylandSocket = socket;
    }
    void setQtPlatform(const QString& platform) { m_qtPlatform = platform; }
    // For a panel built with AddressSanitizer: no leak report at its end.
    void ignoreLeaks() { m_ignoreLeaks = true; }

    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(name);
        environment.insert("DISPLAY", m_display);
        environment.insert("XDG_CONFIG_HOME", QDir(m_folder).filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
        if (!m_waylandSocket.isEmpty()) {
            environment.insert("XDG_RUNTIME_DIR", m_waylandRuntime);
            environment.insert("WAYLAND_DISPLAY", m_waylandSocket);
            environment.insert("XDG_SESSION_TYPE", "wayland");
        }
        if (!m_qtPlatform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", m_qtPlatform);
        if (m_ignoreLeaks && environment.contains("ASAN_OPTIONS"))
            environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_folder);
        process.start(program(), {});
        return process.waitForStarted(5000);
    }
    QByteArray standardError()
    {
        m_error += process.readAllStandardError();
        return m_error;
    }

    QProcess process;

private:
    QString m_folder;
    QString m_display;
    QByteArray m_error;
    QString m_waylandRuntime;
    QString m_waylandSocket;
    QString m_qtPlatform;
    bool m_ignoreLeaks = false;
};

// A Wayland compositor (weston, headless) with Xwayland, in a runtime folder of its own.
class WaylandCompositor {
public:
    explicit WaylandCompositor(const QString& runtimeFolder) : m_runtime(runtimeFolder)
    {
        QDir().mkpath(m_runtime);
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", m_runtime);
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DISPLAY");
        m_compositor.setProcessEnvironment(environment);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.start(QStringLiteral("weston"),
                           {"--backend=headless-backend.so", "--xwayland", "--socket=" + socket(), "--idle-time=0"});
        if (!m_compositor.waitForStarted(5000))
            return;
        // Weston says which X display its Xwayland listens on.
        const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        for (int waited = 0; waited < kTimeoutMs && m_compositor.state() == QProcess::Running; waited += 100) {
            m_log += m_compositor.readAll();
            if (const auto match = listening.match(QString::fromLocal8Bit(m_log)); match.hasMatch()) {
                m_xDisplay = match.captured(1);
                break;
            }
            m_compositor.waitForReadyRead(100);
        }
    }
    ~WaylandCompositor()
    {
        if (m_compositor.state() != QProcess::NotRunning) {
            m_compositor.terminate();
            if (!m_compositor.waitForFinished(5000))
                m_compositor.kill();
            m_compositor.waitForFinished(2000);
        }
    }
    static QString socket() { return QStringLiteral("wayland-kestrune-test"); }
    const QString& runtimeFolder() const { return m_runtime; }
    // Xwayland's display, empty when the compositor did not come up.
    const QString& xDisplay() const { return m_xDisplay; }
    const QByteArray& log() const { return m_log; }

private:
    QString m_runtime;
    QProcess m_compositor;
    QString m_xDisplay;
    QByteArray m_log;
};

bool qtWaylandPluginPresent()
{
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        if (QFileInfo::exists(folder + QStringLiteral("/platforms/libqwayland-generic.so")))
            return true;
    }
    return QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"));
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogsOpenAboveAnOnTopPanel_data();
    void dialogsOpenAboveAnOnTopPanel();
    void clickOnTheBackgroundLeavesThePanelWhereItIs();
    void startUpBoxComesBeforeThePanel();
    void displayThatGoesAwaySavesTheSettings();
    void waylandSessionRunsThroughXwayland();
    void nativeWaylandKeepsTheFilesPlace();
};

void TestDesktop::initTestCase()
{
    if (!toolsPresent({"Xvfb", "xprop", "xdotool"}))
        QSKIP("Xvfb, xprop or xdotool is not installed (Debian packages xvfb, x11-utils, xdotool)");
}

void TestDesktop::dialogsOpenAboveAnOnTopPanel_data()
{
    QTest::addColumn<int>("menuRow"); // the item's place in the panel's menu, from 1
    QTest::addColumn<QString>("title");
    QTest::newRow("Settings") << 3 << "Settings";
    QTest::newRow("Rig server settings") << 2 << "Rig server settings";
}

void TestDesktop::dialogsOpenAboveAnOnTopPanel()
{
    QFETCH(int, menuRow);
    QFETCH(QString, title);
    if (!toolsPresent({"openbox"}))
        QSKIP("openbox is not installed");
    XServer x;
    QVERIFY(!x.display().isEmpty());
    QVERIFY(x.startWindowManager());
    QTemporaryDir dir;
    Panel panel(dir.path(), x.display());
    QVERIFY(writeFile(panel.settings(), "[Position]\nLeft=300\nTop=300\nOnTop=1\n"));
    QVERIFY(panel.start());
    QString panelWindow;
    QTRY_VERIFY_WITH_TIMEOUT(!(panelWindow = x.panelWindow()).isEmpty(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(x.property(panelWindow, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"), kTimeoutMs);

    // From the keyboard: Shift+F10 opens the panel's menu, the arrows choose.
    const auto choose = [&] {
        x.run("xdotool", {"windowactivate", "--sync", panelWindow});
        QVERIFY(x.openMenu(panelWindow));
        QStringList keys;
        for (int i = 0; i < menuRow; ++i)
            keys << "Down";
        x.run("xdotool", QStringList{"key", "--delay", "50"} + keys + QStringList{"Return"});
    };
    choose();
    QString dialog;
    QTRY_VERIFY_WITH_TIMEOUT(!(dialog = x.visibleWindows(title.toLatin1().constData()).value(0)).isEmpty(), kTimeoutMs);

    // The dialog belongs to the panel, so the window manager keeps it above the panel, and
    // it has the focus.
    QVERIFY2(x.property(dialog, "WM_TRANSIENT_FOR").contains(QStringLiteral("0x%1").arg(idOf(panelWindow), 0, 16)),
             qPrintable(x.property(dialog, "WM_TRANSIENT_FOR")));
    QTRY_VERIFY_WITH_TIMEOUT(x.stacking().indexOf(idOf(dialog)) > x.stacking().indexOf(idOf(panelWindow)), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), idOf(dialog), kTimeoutMs);
    if (title == "Settings")
        QVERIFY2(!x.property(dialog, "_NET_WM_ALLOWED_ACTIONS").contains("MAXIMIZE"),
                 qPrintable(x.property(dialog, "_NET_WM_ALLOWED_ACTIONS")));

    // Minimised, and chosen again: back, in front, focused.
    x.run("xdotool", {"windowminimize", "--sync", dialog});
    QTRY_VERIFY_WITH_TIMEOUT(x.property(dialog, "_NET_WM_STATE").contains("HIDDEN"), kTimeoutMs);
    choose();
    QTRY_VERIFY_WITH_TIMEOUT(!x.property(dialog, "_NET_WM_STATE").contains("HIDDEN"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), idOf(dialog), kTimeoutMs);
    QVERIFY(x.stacking().indexOf(idOf(dialog)) > x.stacking().indexOf(idOf(panelWindow)));
}

// Under openbox: a click (press and release in one place) moves nothing, also when the
// pointer moves on afterwards; a drag moves the panel with the pointer.
void TestDesktop::clickOnTheBackgroundLeavesThePanelWhereItIs()
{
    if (!toolsPresent({"openbox"}))
        QSKIP("openbox is not installed");
    XServer x;
    QVERIFY(!x.display().isEmpty());
    QVERIFY(x.startWindowManager());
    QTemporaryDir dir;
    Panel panel(dir.path(), x.display());
    QVERIFY(writeFile(panel.settings(), "[Position]\nLeft=300\nTop=300\n"));
    QVERIFY(panel.start());
    QString panelWindow;
    QTRY_VERIFY_WITH_TIMEOUT(!(panelWindow = x.panelWindow()).isEmpty(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(x.position(panelWindow), QPoint(300, 300), kTimeoutMs);

    // The black background left of the VFO A readout: 5,30 in the client area, inside the frame.
    const QPoint background(300 + 3 + 5, 300 + 3 + 30);
    const auto at = [](const QPoint& point) {
        return QStringList{QString::number(point.x()), QString::number(point.y())};
    };
    x.run("xdotool", QStringList{"mousemove", "--sync"} + at(background) + QStringList{"click", "1"});
    x.run("xdotool", QStringList{"mousemove", "--sync"} + at(background + QPoint(200, 150)));
    x.run("xdotool", QStringList{"mousemove", "--sync"} + at(background + QPoint(250, 200)));
    QTest::qWait(300); // a window that followed the pointer would have moved by now
    QCOMPARE(x.position(panelWindow), QPoint(300, 300));

    // A drag in small steps, as a hand makes it.
    x.run("xdotool", QStringList{"mousemove", "--sync"} + at(background) + QStringList{"mousedown", "1"});
    for (int step = 1; step <= 20; ++step)
        x.run("xdotool", QStringList{"mousemove", "--sync"} + at(background + QPoint(step * 5, step * 4)));
    x.run("xdotool", {"mouseup", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(x.position(panelWindow) != QPoint(300, 300), kTimeoutMs);
    const QPoint moved = x.position(panelWindow) - QPoint(300, 300);
    // The window manager takes over after the first few pixels.
    QVERIFY2((moved - QPoint(100, 80)).manhattanLength() <= 12,
             qPrintable(QStringLiteral("moved by %1,%2").arg(moved.x()).arg(moved.y())));
    x.run("xdotool", QStringList{"mousemove", "--sync"} + at(background + QPoint(400, 400)));
    QTest::qWait(300);
    QCOMPARE(x.position(panelWindow) - QPoint(300, 300), moved);
}

// A power value that is no integer: its box is read before the panel shows.
void TestDesktop::startUpBoxComesBeforeThePanel()
{
    XServer x;
    QVERIFY(!x.display().isEmpty());
    QTemporaryDir dir;
    Panel panel(dir.path(), x.display());
    QVERIFY(writeFile(panel.settings(), "[PowerButtons]\nPButton1=5\nPButton2=abc\n"));
    QVERIFY(panel.start());
    QTRY_VERIFY_WITH_TIMEOUT(panel.standardError().contains("'abc' is not a valid integer value."), kTimeoutMs);
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(!(box = x.visibleWindows(kPanelTitle).value(0)).isEmpty(), kTimeoutMs);
    QVERIFY(x.size(box) != kPanelSize);
    QCOMPARE(x.panelWindow(), QString());

    // Closed, the panel comes.
    x.run("xdotool", {"windowactivate", "--sync", box});
    x.run("xdotool", {"key", "--window", box, "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(!x.panelWindow().isEmpty(), kTimeoutMs);
}

// The X server ends under the panel (a logout): the settings changed this session are
// written, and the rigctld the panel started ends with its pid file.
void TestDesktop::displayThatGoesAwaySavesTheSettings()
{
    const bool hasRigctld = !QStandardPaths::findExecutable("rigctld").isEmpty();
    XServer x;
    QVERIFY(!x.display().isEmpty());
    QTemporaryDir dir;
    Panel panel(dir.path(), x.display());
    QVERIFY(writeFile(panel.settings(), "[Position]\nLeft=300\nTop=300\nOnTop=0\n"));
    QVERIFY(panel.start());
    QString panelWindow;
    QTRY_VERIFY2_WITH_TIMEOUT(!(panelWindow = x.panelWindow()).isEmpty(),
                              (panel.standardError() + x.serverLog()).constData(), kTimeoutMs);
    if (hasRigctld)
        QTRY_VERIFY_WITH_TIMEOUT(!panel.pidFiles().isEmpty(), kTimeoutMs);

    // "Always on top" from the menu, and the panel moved.
    QVERIFY(x.openMenu(panelWindow));
    x.run("xdotool", {"key", "--delay", "50", "Down", "Return"});
    // The window may be made anew with its new stacking.
    QTRY_VERIFY_WITH_TIMEOUT(x.property(panelWindow = x.panelWindow(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"),
                             kTimeoutMs);
    x.run("xdotool", {"windowmove", "--sync", panelWindow, "222", "111"});
    QTRY_COMPARE_WITH_TIMEOUT(x.position(panelWindow), QPoint(222, 111), kTimeoutMs);

    x.end();
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    const QByteArray saved = readFile(panel.settings());
    QVERIFY2(saved.contains("Left=222") && saved.contains("Top=111") && saved.contains("OnTop=1"), saved.constData());
    QVERIFY2(saved.contains("PButton7=100"), saved.constData());
    QCOMPARE(panel.pidFiles(), QStringList());
}

// A Wayland session with Xwayland (DISPLAY set too): the panel runs on Xwayland, where it can
// be placed and kept on top, whether or not Qt's Wayland plugin is installed.
void TestDesktop::waylandSessionRunsThroughXwayland()
{
    if (!toolsPresent({"weston", "Xwayland"}))
        QSKIP("weston or Xwayland is not installed (Debian packages weston, xwayland)");
    QTemporaryDir dir;
    WaylandCompositor compositor(dir.filePath("wayland-runtime"));
    if (compositor.xDisplay().isEmpty())
        QSKIP(qPrintable("weston did not come up here: " + QString::fromLocal8Bit(compositor.log().right(400))));
    Panel panel(dir.filePath("panel"), compositor.xDisplay());
    panel.setWaylandSession(compositor.runtimeFolder(), WaylandCompositor::socket());
    QVERIFY(writeFile(panel.settings(), "[Position]\nLeft=321\nTop=234\nOnTop=1\n"));
    QVERIFY(panel.start());

    // The panel is an X window on Xwayland's display.
    const auto panelOnXwayland = [&] {
        QProcess search;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", compositor.xDisplay());
        search.setProcessEnvironment(environment);
        search.start("xdotool", {"search", "--name", QStringLiteral("^%1$").arg(kPanelTitle)});
        search.waitForFinished(10000);
        return !search.readAllStandardOutput().trimmed().isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(panelOnXwayland(), kTimeoutMs);
    QVERIFY(::kill(pid_t(panel.process.processId()), SIGTERM) == 0);
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    QCOMPARE(panel.process.exitCode(), 0);
    QVERIFY2(!panel.standardError().contains("native Wayland"), panel.standardError().constData());
    const QByteArray saved = readFile(panel.settings());
    QVERIFY2(saved.contains("Left=321") && saved.contains("Top=234") && saved.contains("OnTop=1"), saved.constData());
}

// Native Wayland chosen by the operator: the panel says once that the desktop places it, and
// the end keeps the place the file held instead of writing 0,0.
void TestDesktop::nativeWaylandKeepsTheFilesPlace()
{
    if (!toolsPresent({"weston", "Xwayland"}))
        QSKIP("weston or Xwayland is not installed (Debian packages weston, xwayland)");
    if (!qtWaylandPluginPresent())
        QSKIP("Qt's Wayland plugin is not installed (Debian package qt6-wayland)");
    QTemporaryDir dir;
    WaylandCompositor compositor(dir.filePath("wayland-runtime"));
    if (compositor.xDisplay().isEmpty())
        QSKIP(qPrintable("weston did not come up here: " + QString::fromLocal8Bit(compositor.log().right(400))));
    Panel panel(dir.filePath("panel"), compositor.xDisplay());
    panel.setWaylandSession(compositor.runtimeFolder(), WaylandCompositor::socket());
    panel.setQtPlatform("wayland");
    // Qt 6.4's Wayland plugin leaves libwayland's and its own unloaded plugins' buffers behind
    // at the end, in libraries that are not ours.
    panel.ignoreLeaks();
    QVERIFY(writeFile(panel.settings(), "[Position]\nLeft=321\nTop=234\nOnTop=1\n"));
    QVERIFY(panel.start());
    // Said as the panel shows.
    QTRY_VERIFY_WITH_TIMEOUT(panel.standardError().contains("On native Wayland the desktop decides"), kTimeoutMs);
    QVERIFY(::kill(pid_t(panel.process.processId()), SIGTERM) == 0);
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    QCOMPARE(panel.process.exitCode(), 0);
    QCOMPARE(panel.standardError().count("On native Wayland"), 1);
    const QByteArray saved = readFile(panel.settings());
    QVERIFY2(saved.contains("Left=321") && saved.contains("Top=234") && saved.contains("OnTop=1"), saved.constData());
    QVERIFY(saved.contains("PButton7=100"));
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
