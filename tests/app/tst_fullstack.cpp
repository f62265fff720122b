// The panel in this process on the real rig server, rigctld and the simulated rig: what the
// operator sees and what reaches the rig when they click.
#include "app/TForm1.h"
#include "fakes/FormFixture.h"
#include "fakes/RecordingBoxes.h"
#include "platform/ClickableLabel.h"
#include "platform/ErrorReporter.h"
#include "platform/ProgramState.h"
#include "power/PowerController.h"
#include "riglink/TOmniRigX.h"
#include "rigserver/RigctldServer.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "support/RigStation.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 15000;

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QColor textColor(QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class TestFullStack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("rigctld").isEmpty())
            QSKIP("rigctld is not installed");
    }

    void panelFollowsAndControlsTheRig()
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
        QVERIFY(writeFile(dir.filePath("RedIzerozi.ini"),
                          "[Split]\nInverted=0\n[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\n"
                          "PButton4=40\nPButton5=60\nPButton6=80\nPButton7=100\n"));
        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        RecordingBoxes boxes;
        resetProgramState();
        programState().boxes = &boxes;
        const auto serverFactory = [config]() -> std::unique_ptr<RigControlServer> {
            RigctldServer::Options options;
            options.configPath = config;
            return std::make_unique<RigctldServer>(options);
        };

        {
            TRigSettings rigSettings;
            TForm1 form(rigSettings, serverFactory, dir.filePath("RedIzerozi.ini"));
            form.show();

            // The readouts show the rig.
            QTRY_COMPARE_WITH_TIMEOUT(label(form, "Label2")->text(), QString("14.074.00"), kTimeoutMs);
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

            QCOMPARE(boxes.texts(), QStringList());
        }

        resetProgramState();
        QDir::setCurrent(previousFolder);
    }
};

QTEST_MAIN(TestFullStack)
#include "tst_fullstack.moc"
