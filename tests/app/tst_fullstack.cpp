// The panel in this process on the real rig server, rigctld and the simulated rig: what the
// operator sees and what reaches the rig when they click.
#include "app/RigServerFactory.h"
#include "app/TForm1.h"
#include "fakes/FormFixture.h"
#include "fakes/RecordingBoxes.h"
#include "platform/ClickableLabel.h"
#include "platform/ErrorReporter.h"
#include "platform/ProgramState.h"
#include "platform/Timer.h"
#include "power/PowerController.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "support/RigStation.h"
#include "support/TestFiles.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 15000;

QColor textColor(QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

RigControlServerFactory serverWithSettings(const QString& configPath)
{
    return [configPath]() -> std::unique_ptr<RigControlServer> {
        RigctldServer::Options options;
        options.configPath = configPath;
        return createRigctldServer(options);
    };
}

QByteArray rigServerSettings(int port, bool startRigctld, const QByteArray& rig = QByteArray())
{
    return QStringLiteral("[rigctld]\nhost=127.0.0.1\nport=%1\nstart=%2\n[poll]\nintervalMs=200\n")
               .arg(port)
               .arg(startRigctld ? "true" : "false")
               .toLatin1()
           + rig;
}

const char* const kReadoutsAndCaptions[] = {"Label2", "Label6", "Label7", "Label8", "Label1", "Label3"};

bool displayDimmed(const TForm1& form)
{
    for (const char* name : kReadoutsAndCaptions) {
        if (!label(form, name)->isDimmed())
            return false;
    }
    return true;
}

bool displayBright(const TForm1& form)
{
    for (const char* name : kReadoutsAndCaptions) {
        if (label(form, name)->isDimmed())
            return false;
    }
    return true;
}

// The standard error lines that name a text, collected while it lives.
class WarningLog {
public:
    explicit WarningLog(const QString& text)
    {
        s_text = text;
        s_count = 0;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (message.contains(s_text))
            ++s_count;
    }
    static inline QString s_text;
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

// Every text a label had when it was painted, in order.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts() const { return m_texts; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (m_texts.isEmpty() || m_texts.last() != m_label->text()))
            m_texts << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
    QStringList m_texts;
};

// The program-wide state of a test's panel: recorded boxes, and optionally virtual time for
// the panel's own timers (the rig server keeps real time).
class PanelState {
public:
    explicit PanelState(const QString& folder, VirtualClock* clock = nullptr)
    {
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(folder);
        resetProgramState();
        programState().boxes = &boxes;
        programState().clock = clock;
    }
    ~PanelState()
    {
        resetProgramState();
        QDir::setCurrent(m_previousFolder);
    }
    RecordingBoxes boxes;

private:
    QString m_previousFolder;
};

} // namespace

class TestFullStack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("rigctld").isEmpty())
            QSKIP("rigctld is not installed");
    }

    void panelFollowsAndControlsTheRig();
    void rigIsPolledWhileABoxIsOpen();
    void failingPowerQueryIsTriedAgainAtTheNextTick();
    void startWithoutARig_data();
    void startWithoutARig();
    void rigBeyondTheRange();
};

void TestFullStack::panelFollowsAndControlsTheRig()
{
    QTemporaryDir dir;
    RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
    QVERIFY(station.ready());
    QVERIFY(station.startRigctld(2014, 200));
    QVERIFY(station.control("freq-a 14074000").contains("ok"));
    QVERIFY(station.control("freq-b 14076000").contains("ok"));

    const QString config = dir.filePath("rigserver.ini");
    QVERIFY(writeFile(config, QStringLiteral("[rigctld]\nhost=127.0.0.1\nport=%1\nstart=false\n"
                                             "[poll]\nintervalMs=200\n")
                                  .arg(station.port)
                                  .toLatin1()));
    QVERIFY(writeFile(dir.filePath("RedIzerozi.ini"), "[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\n"
                                                      "PButton4=40\nPButton5=60\nPButton6=80\nPButton7=100\n"));
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    RecordingBoxes boxes;
    resetProgramState();
    programState().boxes = &boxes;

    {
        TRigSettings rigSettings;
        TForm1 form(rigSettings, serverWithSettings(config), dir.filePath("RedIzerozi.ini"));
        PaintedTexts paintedA(label(form, "Label2"));
        PaintedTexts paintedOffset(label(form, "Label7"));
        form.show();

        // The readouts show the rig, and nothing before it that the rig did not report.
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("14.074.00"), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(paintedA.texts().last(), QString("14.074.00"), kTimeoutMs);
        QCOMPARE(paintedA.texts(), (QStringList{"00.000.00", "14.074.00"}));
        QCOMPARE(paintedOffset.texts().first(), QString("UNKNOWN"));
        QVERIFY2(!paintedOffset.texts().contains("0 Hz"), qPrintable(paintedOffset.texts().join(", ")));
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label6")->text(), QString("14.076.00"), kTimeoutMs);
        QCOMPARE(textColor(label(form, "Label6")), QColor(255, 255, 0));
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("OFF"), kTimeoutMs);
        QCOMPARE(textColor(label(form, "Label3")), QColor(0, 255, 0)); // A receives
        QCOMPARE(button(form, "Button4")->text(), QString("40W"));

        // A turn of the knob shows up.
        QVERIFY(station.control("freq-a 7074000").contains("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString(" 7.074.00"), kTimeoutMs);

        // The power is read back, and a power button reaches the rig as its CAT command.
        QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), QByteArray("050"), kTimeoutMs);
        QCOMPARE(powerBar(form)->toolTip(), QString("050 W"));
        QTest::mouseClick(button(form, "Button4"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(station.log().contains("EX048040;\n"), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), QByteArray("040"), kTimeoutMs);
        QCOMPARE(powerBar(form)->toolTip(), QString("040 W"));

        // +1 kHz from simplex sets up split with VFO B 1 kHz up.
        QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("1.000 Hz"), kTimeoutMs);
        QCOMPARE(label(form, "Label6")->text(), QString(" 7.075.00"));
        QCOMPARE(textColor(label(form, "Label1")), QColor(255, 0, 0));

        // A click on the offset ends split.
        QTest::mouseClick(label(form, "Label7"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("OFF"), kTimeoutMs);
        QCOMPARE(textColor(label(form, "Label1")), QColor(0, 255, 0));

        // On VFO B alone, with the default split setting: +1 kHz sets up split with VFO A
        // 1 kHz up, and a click on "SPLIT" ends it.
        QTest::mouseClick(label(form, "Label8"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(textColor(label(form, "Label8")), QColor(0, 255, 0), kTimeoutMs);
        QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("1.000 Hz"), kTimeoutMs);
        QVERIFY(station.state().contains("freq-a=7076000 freq-b=7075000 rx=b tx=a"));
        QTest::mouseClick(label(form, "Label1"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("OFF"), kTimeoutMs);
        QVERIFY(station.state().contains("rx=b tx=b"));

        QCOMPARE(boxes.texts(), QStringList());
    }

    resetProgramState();
    QDir::setCurrent(previousFolder);
}

void TestFullStack::rigIsPolledWhileABoxIsOpen()
{
    QTemporaryDir dir;
    RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
    QVERIFY(station.ready());
    QVERIFY(station.startRigctld(2014, 200));
    QVERIFY(station.control("freq-a 14074000").contains("ok"));
    const QString config = dir.filePath("rigserver.ini");
    QVERIFY(writeFile(config, rigServerSettings(station.port, false)));
    PanelState state(dir.path());

    TRigSettings rigSettings;
    TForm1 form(rigSettings, serverWithSettings(config), dir.filePath("RedIzerozi.ini"));
    form.show();
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("14.074.00"), kTimeoutMs);

    // A preset that is no number: the rig's first power reply fails in the reply handler,
    // which the server runs while it reads its socket.
    rigSettings.PwrButtons[1] = "x";
    // The box stays open (a modal box runs its own event loop) while the operator turns
    // the knob: the panel must go on reading the rig.
    bool followedTheRig = false;
    state.boxes.whileOpen = [&] {
        QVERIFY(station.control("freq-a 7074000").contains("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString(" 7.074.00"), kTimeoutMs);
        followedTheRig = true;
    };
    QTRY_COMPARE_WITH_TIMEOUT(state.boxes.recordedSoFar().size(), 1, kTimeoutMs);
    QCOMPARE(state.boxes.recordedSoFar()[0].text, QString("'x' is not a valid integer value."));
    QVERIFY(followedTheRig);
    QVERIFY(displayBright(form)); // still online
}

void TestFullStack::failingPowerQueryIsTriedAgainAtTheNextTick()
{
    QTemporaryDir dir;
    RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
    QVERIFY(station.ready());
    QVERIFY(station.startRigctld(2014, 200));
    const QString config = dir.filePath("rigserver.ini");
    QVERIFY(writeFile(config, rigServerSettings(station.port, false)));
    VirtualClock clock; // the panel's timers; the server and the rig keep real time
    PanelState state(dir.path(), &clock);

    TRigSettings rigSettings;
    TForm1 form(rigSettings, serverWithSettings(config), dir.filePath("RedIzerozi.ini"));
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(label(form, "Label2")->text() != QString("00.000.00"), kTimeoutMs);

    // A query header longer than the server takes: every query fails.
    rigSettings.GetHeader = QByteArray(120, 'X');
    WarningLog failures(QStringLiteral("longer than"));
    Timer* queryDelay = timer(form, "DelayedAskTxPWR");
    while (clock.nowMs() < 6500) {
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Between the 2 s ticks nothing is due: a failed query waits for the next tick.
        const qint64 now = clock.nowMs();
        if (now > 300 && now % 2000 > 5)
            QVERIFY2(queryDelay->interval() == 0, qPrintable(QString("at %1 ms").arg(now)));
    }
    QCOMPARE(state.boxes.texts().size(), 1);
    QVERIFY2(state.boxes.texts()[0].contains("longer than"), qPrintable(state.boxes.texts()[0]));
    QCOMPARE(failures.count(), 1); // written once, not once per attempt

    // With a header the rig knows, the next tick reads the power.
    rigSettings.GetHeader = "EX048";
    clock.advance(2000);
    QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), QByteArray("050"), kTimeoutMs);
}

void TestFullStack::startWithoutARig_data()
{
    QTest::addColumn<bool>("startRigctld");
    QTest::addColumn<bool>("rigctldInstalled");
    QTest::addColumn<QByteArray>("rig");

    // No server can exist: the panel says what is missing and ends.
    QTest::newRow("nothing answers, rigctld not installed") << true << false << QByteArray();
    // Every other case runs offline until the rig answers.
    QTest::newRow("a remote rigctld that is down") << false << true << QByteArray();
    QTest::newRow("the rig's device is missing")
        << true << true << QByteArray("[rig]\nmodel=2014\ndevice=/dev/kestrune-no-such-device\n");
}

void TestFullStack::startWithoutARig()
{
    QFETCH(bool, startRigctld);
    QFETCH(bool, rigctldInstalled);
    QFETCH(QByteArray, rig);

    QTemporaryDir dir;
    RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
    QVERIFY(station.ready());
    const QString config = dir.filePath("rigserver.ini");
    QVERIFY(writeFile(config, rigServerSettings(station.port, startRigctld, rig)));
    PanelState state(dir.path());

    // A system without rigctld: nothing on the search path.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir emptyFolder;
    if (!rigctldInstalled)
        qputenv("PATH", QFile::encodeName(emptyFolder.path()));
    TRigSettings rigSettings;
    TForm1 form(rigSettings, serverWithSettings(config), dir.filePath("RedIzerozi.ini"));
    qputenv("PATH", path);
    form.show();

    if (!rigctldInstalled) {
        const QList<RecordingBoxes::Box> shown = state.boxes.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QString("rigctld is not installed (Debian package libhamlib-utils)"));
        QCOMPARE(shown[0].icon, MessageBoxes::Icon::None);
        QVERIFY(!form.isVisible()); // the program ends once the box is closed
        return;
    }

    // Offline: no box, the display dimmed, and the panel says why.
    QTRY_VERIFY_WITH_TIMEOUT(displayDimmed(form), kTimeoutMs);
    QVERIFY(!form.clientArea()->toolTip().isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(state.boxes.texts(), QStringList());

    // The operator can reach the rig server's settings.
    menuItem(form, "OmniRigsettings1")->trigger();
    QVERIFY(form.rigServer().ServerDialogVisible());
    form.rigServer().SetServerDialogVisible(false);

    // Past the first seconds of connecting, with the reason for being offline, the first
    // display stays: nothing the rig did not report.
    QTRY_VERIFY_WITH_TIMEOUT(!form.clientArea()->toolTip().startsWith("Connecting"), kTimeoutMs);
    QCOMPARE(label(form, "Label2")->text(), QString("00.000.00"));
    QCOMPARE(label(form, "Label6")->text(), QString("00.000.00"));
    QCOMPARE(label(form, "Label7")->text(), QString("UNKNOWN"));
    QCOMPARE(textColor(label(form, "Label1")), QColor(0, 255, 0)); // "SPLIT" as laid out, not red
    QCOMPARE(timer(form, "Timer1")->interval(), 0);
    QVERIFY(displayDimmed(form));

    if (startRigctld)
        return; // the device stays missing
    // The remote rigctld comes up: the panel comes online by itself.
    QVERIFY(station.control("freq-a 14074000").contains("ok"));
    QVERIFY(station.startRigctld(2014, 200));
    // The server tries again with a back-off: give it time.
    QTRY_VERIFY_WITH_TIMEOUT(displayBright(form), 2 * kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("14.074.00"), kTimeoutMs);
    QCOMPARE(form.clientArea()->toolTip(), QString());
    QCOMPARE(state.boxes.texts(), QStringList());
}

// A rig at 4.3 GHz: the readout says so instead of showing a number cut to 32 bits, and a
// step from there names the frequency and sends the rig nothing.
void TestFullStack::rigBeyondTheRange()
{
    QTemporaryDir dir;
    RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
    QVERIFY(station.ready());
    QVERIFY(station.startRigctld(2014, 200));
    QVERIFY(station.controlOk("freq-a 4300000000"));
    QVERIFY(station.controlOk("freq-b 14074000"));
    const QString config = dir.filePath("rigserver.ini");
    QVERIFY(writeFile(config, rigServerSettings(station.port, false)));
    PanelState state(dir.path());

    TRigSettings rigSettings;
    TForm1 form(rigSettings, serverWithSettings(config), dir.filePath("RedIzerozi.ini"));
    form.show();
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("OVERRANGE"), kTimeoutMs);
    QCOMPARE(label(form, "Label6")->text(), QString("14.074.00"));
    QVERIFY(label(form, "Label2")->toolTip().contains("4300000000 Hz"));
    QCOMPARE(label(form, "Label7")->text(), QString("OFF"));

    const qsizetype mark = station.log().size();
    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton); // +1 kHz from A alone
    QTRY_COMPARE_WITH_TIMEOUT(state.boxes.texts().size(), 1, kTimeoutMs);
    QCOMPARE(state.boxes.texts()[0],
             QString("VFO A is at 4300000000 Hz, beyond the 2147483647 Hz the panel can show and tune."));
    // A few poll rounds later: no frequency, VFO or split write reached the rig.
    const QByteArray pollsBefore = station.log().mid(mark);
    QTRY_VERIFY_WITH_TIMEOUT(station.log().mid(mark).count("IF;") >= pollsBefore.count("IF;") + 3, kTimeoutMs);
    const QByteArray sent = station.log().mid(mark);
    for (const char* write : {"FA0", "FB0", "FR", "FT"})
        QVERIFY2(!sent.contains(write), sent.constData());
    QVERIFY(station.state().contains("freq-a=4300000000 freq-b=14074000 rx=a tx=a"));
}

QTEST_MAIN(TestFullStack)
#include "tst_fullstack.moc"
