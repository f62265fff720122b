// The panel in this process on each simulated rig (TS-2000, IC-7300, FT-991A) behind the
// rigctld the panel starts itself, with the panel's default settings: what the operator sees
// and what reaches the rig when they click, on every CAT dialect.
#include "app/RigServerFactory.h"
#include "app/TForm1.h"
#include "fakes/FormFixture.h"
#include "fakes/RecordingBoxes.h"
#include "platform/ClickableLabel.h"
#include "platform/ProgramState.h"
#include "power/PowerController.h"
#include "riglink/RigStates.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "support/RigStation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kTimeoutMs = 15000;

struct Rig {
    const char* name; // the simulator's --rig
    int model;        // Hamlib's model
    bool hamlibPower; // power commands handled through Hamlib (the rig takes no Kenwood text)
    bool dataModes;   // Hamlib's backend reads and sets the data modes
};
const Rig kRigs[] = {{"ts2000", 2014, false, false}, {"ic7300", 3073, true, true}, {"ft991a", 1035, true, true}};

QColor textColor(QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// One value of the simulator's state line ("freq-a=14074000 ... rx=a ...").
QByteArray stateValue(const QByteArray& state, const QByteArray& key)
{
    for (const QByteArray& field : state.split(' ')) {
        if (field.startsWith(key + '='))
            return field.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The simulated rig, the rig server's settings pointing at its device with the rigctld the
// panel starts itself, and the panel on them with its default settings.
class Station {
public:
    explicit Station(const Rig& rig)
    {
        sim = std::make_unique<RigStation>(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"),
                                           QStringList{QStringLiteral("--rig"), QString::fromLatin1(rig.name)});
        if (!sim->ready())
            return;
        config = dir.filePath("rigserver.ini");
        QByteArray settings = QStringLiteral("[rig]\nmodel=%1\ndevice=%2\n").arg(rig.model).arg(sim->device()).toUtf8();
        if (rig.hamlibPower)
            settings += "power=hamlib\n";
        settings += QStringLiteral("[rigctld]\nport=%1\n").arg(freeLoopbackPort()).toLatin1();
        ok = writeFile(config, settings);
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        resetProgramState();
        programState().boxes = &boxes;
    }
    ~Station()
    {
        form.reset();
        resetProgramState();
        if (!m_previousFolder.isEmpty())
            QDir::setCurrent(m_previousFolder);
    }
    void startPanel()
    {
        const QString path = config;
        form = std::make_unique<TForm1>(
            rigSettings,
            [path]() -> std::unique_ptr<RigControlServer> {
                RigctldServer::Options options;
                options.configPath = path;
                return createRigctldServer(options);
            },
            dir.filePath("RedIzerozi.ini"));
        form->show();
    }
    bool control(const QByteArray& line) { return sim->controlOk(line); }
    QByteArray state() { return sim->state(); }
    qint64 freq(const QByteArray& key) { return stateValue(state(), key).toLongLong(); }

    QTemporaryDir dir;
    std::unique_ptr<RigStation> sim;
    QString config;
    bool ok = false;
    RecordingBoxes boxes;
    TRigSettings rigSettings;
    std::unique_ptr<TForm1> form;

private:
    QString m_previousFolder;
};

bool displayDimmed(const TForm1& form, bool dimmed)
{
    for (const char* name : {"Label2", "Label6", "Label7", "Label8", "Label1", "Label3"}) {
        if (label(form, name)->isDimmed() != dimmed)
            return false;
    }
    return true;
}

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

} // namespace

Q_DECLARE_METATYPE(Rig)

class TestRigFlows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("rigctld").isEmpty())
            QSKIP("rigctld is not installed");
    }

    void stepsSplitAndVfos_data() { rigTable(); }
    void stepsSplitAndVfos();
    void rigTurnedOffAndOn_data() { rigTable(); }
    void rigTurnedOffAndOn();
    void powerPresetsAndBar_data() { rigTable(); }
    void powerPresetsAndBar();

private:
    static void rigTable()
    {
        QTest::addColumn<Rig>("rig");
        for (const Rig& rig : kRigs)
            QTest::newRow(rig.name) << rig;
    }
};

// Readouts, indicators and offset; a step from VFO A alone and from VFO B alone (split set
// up on the other VFO with the mode copied); steps in split; split off while A and while B
// receives; VFO select; three quick +100 Hz clicks adding up.
void TestRigFlows::stepsSplitAndVfos()
{
    QFETCH(Rig, rig);
    Station s(rig);
    QVERIFY(s.ok);
    QVERIFY(s.control("freq-a 14074000"));
    QVERIFY(s.control("freq-b 14076000"));
    QVERIFY(s.control("mode-a 2")); // USB with data: Hamlib's PKTUSB
    QVERIFY(s.control("data-a on"));
    QVERIFY(s.control("mode-b 1"));
    s.startPanel();
    TForm1& form = *s.form;

    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("14.074.00"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label6")->text(), QString("14.076.00"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("OFF"), kTimeoutMs);
    QCOMPARE(textColor(label(form, "Label3")), kGreen); // A receives
    QCOMPARE(textColor(label(form, "Label1")), kGreen); // no split

    // A turn of the knob shows up.
    QVERIFY(s.control("freq-a 7074000"));
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString(" 7.074.00"), kTimeoutMs);

    // +1 kHz from VFO A alone: split with VFO B 1 kHz up, in VFO A's mode.
    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("1.000 Hz"), kTimeoutMs);
    QCOMPARE(label(form, "Label6")->text(), QString(" 7.075.00"));
    QCOMPARE(textColor(label(form, "Label1")), kRed);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("freq-a=7074000 freq-b=7075000 rx=a tx=b mode-a=2 mode-b=2"),
                              s.state().constData(), kTimeoutMs);
    if (rig.dataModes)
        QCOMPARE(stateValue(s.state(), "data-b"), QByteArray("1"));

    // A step in split moves the transmitting VFO.
    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(s.freq("freq-b"), 7076000, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("2.000 Hz"), kTimeoutMs);
    QTest::mouseClick(button(form, "Button8"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(s.freq("freq-b"), 7075000, kTimeoutMs);
    QCOMPARE(s.freq("freq-a"), 7074000);

    // A click on the offset ends split while A receives.
    QTest::mouseClick(label(form, "Label7"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("OFF"), kTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("rx=a tx=a"), s.state().constData(), kTimeoutMs);
    QCOMPARE(textColor(label(form, "Label1")), kGreen);

    // VFO select: B receives, alone.
    QVERIFY(s.control("mode-b 3")); // CW on B, to be copied to A
    QTest::mouseClick(label(form, "Label8"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(textColor(label(form, "Label8")), kGreen, kTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("rx=b tx=b"), s.state().constData(), kTimeoutMs);

    // +1 kHz from VFO B alone (the default split setting): split with VFO A 1 kHz up, in
    // VFO B's mode once the server has read it; a click on "SPLIT" ends it while B receives.
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label6")->text(), QString(" 7.075.00"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(form.rigServer().FirstRig()->RigMode(), RigParam::ModeCwUpper, kTimeoutMs);
    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("1.000 Hz"), kTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("freq-a=7076000 freq-b=7075000 rx=b tx=a mode-a=3 mode-b=3"),
                              s.state().constData(), kTimeoutMs);
    QTest::mouseClick(label(form, "Label1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("OFF"), kTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("rx=b tx=b"), s.state().constData(), kTimeoutMs);

    // Back to VFO A, then three quick +100 Hz clicks: split with VFO B 300 Hz up.
    QTest::mouseClick(label(form, "Label3"), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("rx=a tx=a"), s.state().constData(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(textColor(label(form, "Label3")), kGreen, kTimeoutMs);
    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(button(form, "Button10"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(s.freq("freq-b"), 7076300, kTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(s.state().contains("rx=a tx=b"), s.state().constData(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label7")->text(), QString("300 Hz"), kTimeoutMs);
    QCOMPARE(s.boxes.texts(), QStringList());
}

// The rig falls silent: the display dims; it answers again: the display comes back.
void TestRigFlows::rigTurnedOffAndOn()
{
    QFETCH(Rig, rig);
    Station s(rig);
    QVERIFY(s.ok);
    QVERIFY(s.control("freq-a 21074000"));
    s.startPanel();
    TForm1& form = *s.form;
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("21.074.00"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(displayDimmed(form, false), kTimeoutMs);

    QVERIFY(s.control("silent on"));
    QTRY_VERIFY_WITH_TIMEOUT(displayDimmed(form, true), kTimeoutMs);
    QVERIFY(s.control("freq-a 21075000")); // turned while off
    QVERIFY(s.control("silent off"));
    QTRY_VERIFY_WITH_TIMEOUT(displayDimmed(form, false), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("21.075.00"), kTimeoutMs);
    // And it is controlled again.
    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(s.freq("freq-b"), 21076000, kTimeoutMs);
}

// A power preset sets the watts it says, and the bar shows the rig's power: through the
// rig's own text on the TS-2000, through Hamlib's RF power level on the IC-7300 and FT-991A.
void TestRigFlows::powerPresetsAndBar()
{
    QFETCH(Rig, rig);
    Station s(rig);
    QVERIFY(s.ok);
    QVERIFY(s.control("freq-a 14074000"));
    QVERIFY(s.control("power 50"));
    s.startPanel();
    TForm1& form = *s.form;
    QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), QByteArray("050"), kTimeoutMs);
    QCOMPARE(powerBar(form)->toolTip(), QString("050 W"));

    // The default presets are all 100 W.
    QCOMPARE(s.rigSettings.PwrButtons[4], QByteArray("100"));
    QTest::mouseClick(button(form, "Button4"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(stateValue(s.state(), "power"), QByteArray("100"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), QByteArray("100"), kTimeoutMs);
    QCOMPARE(powerBar(form)->toolTip(), QString("100 W"));
    // Turned on the rig, the bar follows.
    QVERIFY(s.control("power 25"));
    QTRY_VERIFY2_WITH_TIMEOUT(form.power().GetCurrentPwr() == "025",
                              (form.power().GetCurrentPwr() + " | " + s.state() + " | "
                               + s.sim->log().replace("IF;\nFB;\n", "").replace("IF;\nFA;\n", "").right(300))
                                  .constData(),
                              kTimeoutMs);
    QCOMPARE(s.boxes.texts(), QStringList());
}

QTEST_MAIN(TestRigFlows)
#include "tst_rigflows.moc"
