// The panel in this process on the real rig server with power commands handled through
// Hamlib's RF power level, on Hamlib's dummy rig behind a rigctld the server starts itself:
// the operator's clicks on the power presets move the rig, and the bar shows the power read
// back, with the panel's default power command settings.
#include "app/RigServerFactory.h"
#include "app/TForm1.h"
#include "fakes/FormFixture.h"
#include "fakes/RecordingBoxes.h"
#include "platform/ProgramState.h"
#include "power/PowerController.h"
#include "settings/RigSettings.h"
#include "support/RigStation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 15000;

// The RF power level the dummy rig holds ("0.400000").
QByteArray rigLevel(int port)
{
    return rigctldFields(askRigctld(port, "l RFPOWER")).value(1);
}

} // namespace

class TestHamlibPower : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("rigctld").isEmpty())
            QSKIP("rigctld is not installed");
    }

    void presetsMoveTheDummyRigAndTheBarShowsIt_data();
    void presetsMoveTheDummyRigAndTheBarShowsIt();
};

void TestHamlibPower::presetsMoveTheDummyRigAndTheBarShowsIt_data()
{
    QTest::addColumn<QByteArray>("preset"); // the button's name
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<QByteArray>("power");
    QTest::addColumn<int>("barPosition");

    // Presets 5, 10, 20, 40, 60, 80, 100: the bar's worked example.
    QTest::newRow("40W") << QByteArray("Button4") << QStringLiteral("40W") << QByteArray("0.400000")
                         << QByteArray("040") << 5707;
    QTest::newRow("5W") << QByteArray("Button1") << QStringLiteral("5W") << QByteArray("0.050000") << QByteArray("005")
                        << 1430;
    QTest::newRow("100W") << QByteArray("Button7") << QStringLiteral("100W") << QByteArray("1.000000")
                          << QByteArray("100") << 9994;
}

void TestHamlibPower::presetsMoveTheDummyRigAndTheBarShowsIt()
{
    QFETCH(QByteArray, preset);
    QFETCH(QString, caption);
    QFETCH(QByteArray, level);
    QFETCH(QByteArray, power);
    QFETCH(int, barPosition);

    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    const int port = freeLoopbackPort();
    const QString config = dir.filePath("rigserver.ini");
    // What the operator sets in "Rig server settings": Hamlib's dummy rig, power commands
    // handled through Hamlib; the server starts rigctld itself.
    QVERIFY(writeFile(config, QStringLiteral("[rig]\nmodel=1\npower=hamlib\n[rigctld]\nport=%1\n[poll]\n"
                                             "intervalMs=200\n")
                                  .arg(port)
                                  .toLatin1()));
    // The panel's settings: its defaults, with the presets of the window's own captions.
    QVERIFY(writeFile(dir.filePath("RedIzerozi.ini"), "[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\n"
                                                      "PButton4=40\nPButton5=60\nPButton6=80\nPButton7=100\n"));
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    RecordingBoxes boxes;
    resetProgramState();
    programState().boxes = &boxes;

    {
        TRigSettings rigSettings;
        TForm1 form(
            rigSettings,
            [config]() -> std::unique_ptr<RigControlServer> {
                RigctldServer::Options options;
                options.configPath = config;
                return createRigctldServer(options);
            },
            dir.filePath("RedIzerozi.ini"));
        form.show();
        QCOMPARE(rigSettings.GetHeader, QByteArray("EX048"));
        QCOMPARE(rigSettings.StrLen, 9);

        // The dummy rig starts at level 0: the first reading is 0 W, and the bar is empty.
        QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), QByteArray("000"), kTimeoutMs);
        QCOMPARE(powerBar(form)->toolTip(), QString("000 W"));
        QCOMPARE(powerBar(form)->value(), 0);
        QCOMPARE(button(form, preset.constData())->text(), caption);

        QTest::mouseClick(button(form, preset.constData()), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.power().GetCurrentPwr(), power, kTimeoutMs);
        QCOMPARE(rigLevel(port), level);
        QCOMPARE(powerBar(form)->value(), barPosition);
        QCOMPARE(powerBar(form)->toolTip(), QString::fromLatin1(power + " W"));
        QCOMPARE(boxes.texts(), QStringList());
    }

    resetProgramState();
    QDir::setCurrent(previousFolder);
    // The rigctld the panel started ended with it.
    QTRY_VERIFY_WITH_TIMEOUT(!loopbackPortListens(port), 5000);
}

QTEST_MAIN(TestHamlibPower)
#include "tst_hamlibpower.moc"
