// The panel in this process on the real rig server, rigctld and the simulated rig: what the
// operator sees and what reaches the rig when they click.
#include "app/ClickableLabel.h"
#include "app/TForm1.h"
#include "fakes/RecordingBoxes.h"
#include "platform/ErrorReporter.h"
#include "power/CurrentPwr.h"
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
        QVERIFY(writeFile(dir.filePath("RedIzerozi.ini"), "[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\n"
                                                          "PButton4=40\nPButton5=60\nPButton6=80\nPButton7=100\n"));
        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        setSettingsFilePathOverride(dir.filePath("RedIzerozi.ini"));
        RecordingBoxes boxes;
        MessageBoxes::setCurrent(&boxes);
        resetGuardMemory();
        resetRigSettings();
        CurrentPwr.clear();
        TOmniRigX::setServerFactory([config]() -> std::unique_ptr<RigControlServer> {
            RigctldServer::Options options;
            options.configPath = config;
            return std::make_unique<RigctldServer>(options);
        });

        {
            TForm1 form;
            form.show();

            // The readouts show the rig.
            QTRY_COMPARE_WITH_TIMEOUT(form.Label2->text(), QString("14.074.00"), kTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(form.Label6->text(), QString("14.076.00"), kTimeoutMs);
            QCOMPARE(textColor(form.Label6), QColor(255, 255, 0));
            QTRY_COMPARE_WITH_TIMEOUT(form.Label7->text(), QString("OFF"), kTimeoutMs);
            QCOMPARE(textColor(form.Label3), QColor(0, 255, 0)); // A receives
            QCOMPARE(form.Button4->text(), QString("40W"));

            // A turn of the knob shows up.
            QVERIFY(station.control("freq-a 7074000").contains("ok"));
            QTRY_COMPARE_WITH_TIMEOUT(form.Label2->text(), QString(" 7.074.00"), kTimeoutMs);

            // The power is read back, and a power button reaches the rig as its CAT command.
            QTRY_COMPARE_WITH_TIMEOUT(CurrentPwr, QByteArray("050"), kTimeoutMs);
            QCOMPARE(form.ProgressBar1->toolTip(), QString("050 W"));
            QTest::mouseClick(form.Button4, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(station.log().contains("EX048040;\n"), kTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(CurrentPwr, QByteArray("040"), kTimeoutMs);
            QCOMPARE(form.ProgressBar1->toolTip(), QString("040 W"));

            // +1 kHz from simplex sets up split with VFO B 1 kHz up.
            QTest::mouseClick(form.Button11, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(form.Label7->text(), QString("1.000 Hz"), kTimeoutMs);
            QCOMPARE(form.Label6->text(), QString(" 7.075.00"));
            QCOMPARE(textColor(form.Label1), QColor(255, 0, 0));

            // A click on the offset ends split.
            QTest::mouseClick(form.Label7, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(form.Label7->text(), QString("OFF"), kTimeoutMs);
            QCOMPARE(textColor(form.Label1), QColor(0, 255, 0));

            // On VFO B alone, with the default split setting: +1 kHz sets up split with VFO A
            // 1 kHz up, and a click on "SPLIT" ends it.
            QTest::mouseClick(form.Label8, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(textColor(form.Label8), QColor(0, 255, 0), kTimeoutMs);
            QTest::mouseClick(form.Button11, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(form.Label7->text(), QString("1.000 Hz"), kTimeoutMs);
            QVERIFY(station.state().contains("freq-a=7076000 freq-b=7075000 rx=b tx=a"));
            QTest::mouseClick(form.Label1, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(form.Label7->text(), QString("OFF"), kTimeoutMs);
            QVERIFY(station.state().contains("rx=b tx=b"));

            QCOMPARE(boxes.texts(), QStringList());
        }

        TOmniRigX::setServerFactory({});
        MessageBoxes::setCurrent(nullptr);
        setSettingsFilePathOverride(QString());
        QDir::setCurrent(previousFolder);
    }
};

QTEST_MAIN(TestFullStack)
#include "tst_fullstack.moc"
