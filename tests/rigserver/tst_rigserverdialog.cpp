// The rig server's settings window: what it offers, what "Apply" does, what it refuses and
// reports, and why the rig is offline; on the real server (rigctld where it is needed).
#include "platform/Accessibility.h"
#include "platform/ErrorReporter.h"
#include "platform/ProgramState.h"
#include "riglink/RigStates.h"
#include "rigserver/connection/RigProcesses.h"
#include "rigserver/connection/SerialDevices.h"
#include "rigserver/protocol/RigctldDiagnosis.h"
#include "rigserver/server/RigctldServer.h"
#include "rigserver/window/RigServerDialog.h"
#include "support/RigStation.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the program's message boxes: a box is recorded as text rather than shown, so a
// test can check which boxes came, in what order and with what words.
class RecordedBoxes : public MessageBoxes {
public:
    // Each box becomes one entry "caption: text", and the icon is dropped. For example, caption
    // "Rig server settings" and text "No rig model matches ..." give the entry that
    // refusesAModelThatMatchesNothing expects.
    void show(const QString& caption, const QString& text, Icon) override { shown << caption + ": " + text; }
    QStringList shown;
};

} // namespace

// Each test gets a fresh temporary directory and an empty box record in init; cleanup destroys the
// server, the station if one was started, and the program state.
class tst_RigServerDialog : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new directory for every test keeps one test's settings file out of the next test's
        // way.
        m_dir = std::make_unique<QTemporaryDir>();
        // XDG_RUNTIME_DIR points into the test's own directory, so anything the program puts under
        // the runtime directory stays inside the test.
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
        // Routes every box the program shows into m_boxes; init clears the record so each test
        // starts with nothing shown.
        programState().boxes = &m_boxes;
        m_boxes.shown.clear();
    }
    void cleanup()
    {
        // The server goes before the station, so it is torn down while the rigctld it may be
        // linked to still runs.
        m_server.reset();
        m_station.reset();
        resetProgramState();
    }

    void appliesAtOnce();
    void offersDevicesSpeedsAndSortedModels();
    void refusesAModelThatMatchesNothing();
    void reportsAFailedSave();
    void showsWhyTheRigIsOffline();
    void showsWhyTheSettingsFileIsRefused();
    void offersHamlibPowerOnlyWhereTheRigCan_data();
    void offersHamlibPowerOnlyWhereTheRigCan();
    void appliesHamlibPowerChosenWithAClick();
    void preselectsHamlibPowerWhereTheRigTakesNoKenwoodText_data();
    void preselectsHamlibPowerWhereTheRigTakesNoKenwoodText();
    void namesTheModelNotTheTextTypedToFindIt();
    void namesEachFieldForAssistiveTechnology_data();
    void namesEachFieldForAssistiveTechnology();

private:
    // Writes the config to the settings file before the server is built, so the server starts from
    // exactly these settings. Without a path, the file is rigserver.ini in the test's directory.
    // The window factory makes each settings window a real RigServerDialog.
    void startServer(const RigServerConfig& config, const QString& configPath = QString())
    {
        RigctldServer::Options options;
        options.configPath = configPath.isEmpty() ? m_dir->filePath(QStringLiteral("rigserver.ini")) : configPath;
        options.windowFactory = [](RigServerSettings& server) -> std::unique_ptr<RigServerWindow> {
            return std::make_unique<RigServerDialog>(server);
        };
        config.save(options.configPath);
        m_server = std::make_unique<RigctldServer>(options);
        m_server->connectToServer();
    }
    // Settings with nothing behind them: a free loopback port and no rigctld started by the
    // server. Unless a test starts a station on that port, no one answers there. The other fields
    // keep their defaults, and several tests rely on those.
    RigServerConfig quietConfig()
    {
        RigServerConfig config;
        config.port = freeLoopbackPort();
        config.startRigctld = false;
        return config;
    }
    // Asks the server to show its settings window, then finds it among the top-level widgets.
    // Returns null when no such window exists, and every caller checks for that.
    RigServerDialog* dialog()
    {
        m_server->SetServerDialogVisible(true);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<RigServerDialog*>(widget))
                return found;
        }
        return nullptr;
    }

    // Installed as the program's boxes in init; it must outlive the server, because the server may
    // show boxes until it is destroyed.
    RecordedBoxes m_boxes;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RigStation> m_station;
    std::unique_ptr<RigctldServer> m_server;
};

void tst_RigServerDialog::appliesAtOnce()
{
    // Only this test needs a rigctld that actually answers; without rigctld it is skipped rather
    // than failed.
    if (RigProcesses::findRigctld().isEmpty())
        QSKIP("rigctld is not installed");
    // The simulator binary is found under the directory named by KESTRUNE_BIN_DIR.
    m_station = std::make_unique<RigStation>(qEnvironmentVariable("KESTRUNE_BIN_DIR")
                                             + QStringLiteral("/rigsim/kestrune-rigsim"));
    QVERIFY(m_station->ready());
    QVERIFY(m_station->startRigctld(RigServerConfig::SimulatedRigModel, 200));
    RigServerConfig config = quietConfig();
    config.port = m_station->port;
    config.pollIntervalMs = 200;
    startServer(config);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->online(), 10000);

    // The spies are attached before the window is shown, so the visibleChange from showing it is
    // counted.
    QSignalSpy visible(m_server.get(), &RigControlServer::visibleChange);
    QSignalSpy rigType(m_server.get(), &RigControlServer::rigTypeChange);
    RigServerDialog* window = dialog();
    QVERIFY(window);
    QVERIFY(m_server->ServerDialogVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Rig server settings"));
    QCOMPARE(visible.count(), 0); // raised from the loop, not from inside the call
    QTRY_COMPARE(visible.count(), 1);
    QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("Rig online"));

    // Changing one field and applying should reach the running server, the settings file and the
    // rig type, all from a single apply.
    window->findChild<QSpinBox*>(QStringLiteral("pollInterval"))->setValue(300);
    QVERIFY(window->apply());
    // Apply raises exactly one rigTypeChange, with argument 1.
    QTRY_COMPARE(rigType.count(), 1);
    QCOMPARE(rigType.first().first().toInt(), 1);
    // The new interval shows up both in the file read back and in the server's settings in force,
    // and the model stays the simulated rig.
    QCOMPARE(RigServerConfig::load(m_server->configPath()).pollIntervalMs, 300);
    QCOMPARE(m_server->config().pollIntervalMs, 300);
    QCOMPARE(m_server->config().rigModel, RigServerConfig::SimulatedRigModel);
    // After the new settings take effect the server is back online, and no box was shown along the
    // way.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->online(), 10000);
    QCOMPARE(m_boxes.shown, QStringList());

    // Hiding the window raises a second visibleChange, again from the event loop.
    m_server->SetServerDialogVisible(false);
    QVERIFY(!m_server->ServerDialogVisible());
    QTRY_COMPARE(visible.count(), 2);
}

void tst_RigServerDialog::offersDevicesSpeedsAndSortedModels()
{
    startServer(quietConfig());
    RigServerDialog* window = dialog();
    QVERIFY(window);

    auto* speed = window->findChild<QComboBox*>(QStringLiteral("speed"));
    QStringList speeds;
    for (int i = 0; i < speed->count(); ++i)
        speeds << speed->itemText(i);
    // The speeds are a fixed list that starts with the rig's own default, and that default is
    // preselected.
    QCOMPARE(speeds, (QStringList{"rig default", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    QCOMPARE(speed->currentText(), QStringLiteral("rig default"));

    auto* device = window->findChild<QComboBox*>(QStringLiteral("device"));
    QVERIFY(device->isEditable());
    QStringList devices;
    for (int i = 0; i < device->count(); ++i)
        devices << device->itemText(i);
    // The device list matches what listSerialDevices() returns now. The box stays editable so a
    // path that is not in the list can be typed.
    QCOMPARE(devices, listSerialDevices());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("rescan")));

    // The model list comes from Hamlib's rigctl, so without it the model checks are skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        return;
    auto* model = window->findChild<QComboBox*>(QStringLiteral("model"));
    // The models fill in after the window opens, so the test waits for a full list before checking
    // the default and the order.
    QTRY_VERIFY_WITH_TIMEOUT(model->count() > 100, 10000);
    QCOMPARE(model->currentText(), QStringLiteral("Kenwood TS-2000 (2014)"));
    // Each neighbouring pair must be in order, ignoring case; one entry out of place fails and
    // names that entry.
    for (int i = 1; i < model->count(); ++i)
        QVERIFY2(model->itemText(i - 1).compare(model->itemText(i), Qt::CaseInsensitive) <= 0,
                 qPrintable(model->itemText(i)));
}

void tst_RigServerDialog::refusesAModelThatMatchesNothing()
{
    startServer(quietConfig());
    RigServerDialog* window = dialog();
    QVERIFY(window);
    auto* model = window->findChild<QComboBox*>(QStringLiteral("model"));
    model->setEditText(QStringLiteral("Marconi 1901"));
    QSignalSpy rigType(m_server.get(), &RigControlServer::rigTypeChange);
    // The box goes through the program's one queue of boxes: shown by the event loop after
    // another box already waiting, and written to the standard error stream.
    QTest::ignoreMessage(QtWarningMsg, "Kestrune: A box before.");
    // A box is queued before apply, so the order of the two recorded boxes shows that both go
    // through the same queue.
    showErrorBox(QStringLiteral("A box before"));
    QTest::ignoreMessage(QtWarningMsg, "Kestrune: No rig model matches \"Marconi 1901\". Choose one from the list.");
    // Text that matches no model makes apply fail. Its box is queued, not shown during the call,
    // which is why the record is still empty right after.
    QVERIFY(!window->apply());
    QCOMPARE(m_boxes.shown, QStringList());
    QTRY_COMPARE(
        m_boxes.shown,
        (QStringList{"Kestrune 1.02: A box before.",
                     "Rig server settings: No rig model matches \"Marconi 1901\". Choose one from the list."}));
    // The refused apply changes nothing: the model in force stays the simulated rig and no
    // rigTypeChange is raised.
    QCOMPARE(m_server->config().rigModel, RigServerConfig::SimulatedRigModel);
    QCOMPARE(rigType.count(), 0);

    // A model number that exists is taken.
    m_boxes.shown.clear();
    // A bare model number that exists counts as a match, even though it is not the text of any
    // entry.
    model->setEditText(QString::number(RigServerConfig::SimulatedRigModel));
    QVERIFY(window->apply());
    // Boxes are shown from the event loop, so posted events are flushed before the test checks
    // that none came.
    QCoreApplication::sendPostedEvents(); // boxes are shown from the event loop
    QCOMPARE(m_boxes.shown, QStringList());
}

void tst_RigServerDialog::reportsAFailedSave()
{
    // The settings file would go under a regular file: it cannot be written, even by root.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    // An empty regular file named blocker; the settings path below uses it as a directory, which
    // cannot work.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString configPath = blocker + QStringLiteral("/rigserver.ini");
    startServer(quietConfig(), configPath);
    RigServerDialog* window = dialog();
    QVERIFY(window);
    window->findChild<QSpinBox*>(QStringLiteral("pollInterval"))->setValue(700);
    // Apply still succeeds even though the save fails. The failure is reported in one box that
    // names the path.
    QVERIFY(window->apply());
    QTRY_COMPARE(m_boxes.shown.size(), 1);
    QVERIFY2(m_boxes.shown.first().contains(QStringLiteral("could not be saved to ") + configPath),
             qPrintable(m_boxes.shown.first()));
    QCOMPARE(m_server->config().pollIntervalMs, 700); // applied all the same
}

void tst_RigServerDialog::showsWhyTheRigIsOffline()
{
    // The quiet settings leave their port unanswered. The status label must end up saying exactly
    // what the diagnosis says for that host and port.
    const RigServerConfig config = quietConfig();
    startServer(config);
    RigServerDialog* window = dialog();
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QLabel*>(QStringLiteral("status"))->text(),
                              RigctldDiagnosis::nothingAnswers(config.host, config.port), 10000);
}

// Port 0 in the file: the window names the key and the value, and the rig stays offline.
void tst_RigServerDialog::showsWhyTheSettingsFileIsRefused()
{
    const QString path = m_dir->filePath(QStringLiteral("refused.ini"));
    // The server is built here rather than through startServer, because startServer would write
    // valid settings over the file being tested.
    RigctldServer::Options options;
    options.configPath = path;
    options.windowFactory = [](RigServerSettings& server) -> std::unique_ptr<RigServerWindow> {
        return std::make_unique<RigServerDialog>(server);
    };
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A settings file whose only value is port 0 in the [rigctld] group.
    file.write("[rigctld]\nport=0\n");
    file.close();
    m_server = std::make_unique<RigctldServer>(options);
    m_server->connectToServer();
    RigServerDialog* window = dialog();
    QVERIFY(window);
    // The label is read right away with no waiting, so the refusal is already known by the time
    // the window is first shown.
    const QString text = window->findChild<QLabel*>(QStringLiteral("status"))->text();
    QVERIFY2(text.contains(QStringLiteral("[rigctld] port=0")) && text.contains(QStringLiteral("stays offline")),
             qPrintable(text));
}

void tst_RigServerDialog::offersHamlibPowerOnlyWhereTheRigCan_data()
{
    // For each model number: whether the Hamlib choice is offered, and the exact words the window
    // uses about that rig's power.
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("says");

    QTest::newRow("Hamlib's dummy rig") << 1 << true
                                        << QStringLiteral("Hamlib can read and set the RF power level of Hamlib Dummy "
                                                          "(1), in watts.");
    QTest::newRow("TS-2000: Hamlib swings its power")
        << 2014 << true
        << QStringLiteral("Kenwood TS-2000 (2014) takes the power commands as written; keep them so. Through Hamlib, "
                          "its power swings to 0 and to full before each setting, and full power reads as 0 W.");
    QTest::newRow("IC-7300") << 3073 << true
                             << QStringLiteral("Hamlib can read and set the RF power level of Icom IC-7300 (3073), "
                                               "in watts.");
    QTest::newRow("FT-847: no power level")
        << 1001 << false
        << QStringLiteral("Hamlib cannot read and set the RF power level of Yaesu FT-847 (1001), and the rig does not "
                          "take the power commands as written: the power presets will not work on this rig.");
    QTest::newRow("TS-440S: Kenwood's text, no power level")
        << 2002 << false
        << QStringLiteral("Hamlib cannot read and set the RF power level of Kenwood TS-440S (2002): power commands go "
                          "to the rig as written.");
}

// The window asks Hamlib about the model chosen, also when the operator chooses another one,
// and offers Hamlib's power level only where the backend can read and set it.
void tst_RigServerDialog::offersHamlibPowerOnlyWhereTheRigCan()
{
    QFETCH(int, model);
    QFETCH(bool, offered);
    QFETCH(QString, says);
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        QSKIP("Hamlib's rigctl is not installed");
    RigServerConfig config = quietConfig();
    // Hamlib power is already chosen, so the test sees what happens to that choice when the model
    // changes to one that cannot use it.
    config.power = RigServerConfig::PowerCommands::Hamlib;
    startServer(config);
    RigServerDialog* window = dialog();
    QVERIFY(window);
    auto* models = window->findChild<QComboBox*>(QStringLiteral("model"));
    auto* caps = window->findChild<QLabel*>(QStringLiteral("powerCaps"));
    auto* hamlib = window->findChild<QRadioButton*>(QStringLiteral("powerHamlib"));
    auto* cat = window->findChild<QRadioButton*>(QStringLiteral("powerCat"));
    QTRY_VERIFY_WITH_TIMEOUT(models->count() > 100, 10000);
    // The window first asks about the default TS-2000; the test waits for that answer before
    // switching models, so the answer for the new model is not confused with it.
    QTRY_VERIFY_WITH_TIMEOUT(caps->text().contains(QStringLiteral("TS-2000 (2014)")) && hamlib->isEnabled(), 10000);
    QVERIFY(hamlib->isChecked());

    // The model is chosen by its number, which each list entry carries as data.
    models->setCurrentIndex(models->findData(model));
    QTRY_COMPARE_WITH_TIMEOUT(caps->text(), says, 10000);
    QCOMPARE(hamlib->isEnabled(), offered);
    QVERIFY(caps->isVisible());
    // A click on the choice takes it only where it is offered.
    QTest::mouseClick(hamlib, Qt::LeftButton);
    QCOMPARE(hamlib->isChecked(), offered);
    QCOMPARE(cat->isChecked(), !offered);
    QVERIFY(window->apply());
    QCOMPARE(m_server->config().power == RigServerConfig::PowerCommands::Hamlib, offered);
    // Whatever choice ends up in force is the same one written to the settings file.
    QCOMPARE(RigServerConfig::load(m_server->configPath()).power, m_server->config().power);
}

void tst_RigServerDialog::appliesHamlibPowerChosenWithAClick()
{
    startServer(quietConfig());
    RigServerDialog* window = dialog();
    QVERIFY(window);
    auto* hamlib = window->findChild<QRadioButton*>(QStringLiteral("powerHamlib"));
    auto* cat = window->findChild<QRadioButton*>(QStringLiteral("powerCat"));
    auto* fullPower = window->findChild<QSpinBox*>(QStringLiteral("fullPower"));
    QCOMPARE(hamlib->text(), QStringLiteral("handled through Hamlib's RF power level (any rig)"));
    QCOMPARE(cat->text(), QStringLiteral("sent to the rig as written"));
    // Out of the box, power commands go as written and full power is 100 W. The full power field
    // only matters with Hamlib, so it starts disabled.
    QVERIFY(cat->isChecked()); // the default
    QCOMPARE(fullPower->value(), 100);
    QVERIFY(!fullPower->isEnabled());
    // The Hamlib choice stays disabled until the window has heard from Hamlib about the default
    // TS-2000.
    QTRY_VERIFY_WITH_TIMEOUT(hamlib->isEnabled(), 10000); // the TS-2000 can

    QTest::mouseClick(hamlib, Qt::LeftButton);
    QVERIFY(hamlib->isChecked());
    QVERIFY(fullPower->isEnabled());
    fullPower->setValue(50);
    QVERIFY(window->apply());
    QCOMPARE(m_server->config().power, RigServerConfig::PowerCommands::Hamlib);
    QCOMPARE(m_server->config().fullPowerW, 50);
    const RigServerConfig saved = RigServerConfig::load(m_server->configPath());
    QCOMPARE(saved.power, RigServerConfig::PowerCommands::Hamlib);
    QCOMPARE(saved.fullPowerW, 50);

    // Shown again, the window shows what is in force.
    m_server->SetServerDialogVisible(false);
    // Shown again, the window reloads the settings in force, not leftovers from its last edit.
    m_server->SetServerDialogVisible(true);
    QVERIFY(hamlib->isChecked());
    QCOMPARE(fullPower->value(), 50);
    // Going back to commands as written disables the full power field again, and the file records
    // that choice.
    QTest::mouseClick(cat, Qt::LeftButton);
    QVERIFY(!fullPower->isEnabled());
    QVERIFY(window->apply());
    QCOMPARE(RigServerConfig::load(m_server->configPath()).power, RigServerConfig::PowerCommands::Cat);
    QCoreApplication::sendPostedEvents(); // boxes are shown from the event loop
    QCOMPARE(m_boxes.shown, QStringList());
}

void tst_RigServerDialog::preselectsHamlibPowerWhereTheRigTakesNoKenwoodText_data()
{
    // hamlibChosen is whether the window switches power to Hamlib by itself for this model;
    // offered is whether Hamlib can be chosen at all.
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("hamlibChosen");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("says"); // a part of what the window says

    QTest::newRow("Icom IC-7300") << 3073 << true << true << QStringLiteral("of Icom IC-7300 (3073)");
    QTest::newRow("Yaesu FT-991") << 1035 << true << true << QStringLiteral("of Yaesu FT-991 (1035)");
    QTest::newRow("Kenwood TS-480: its own text")
        << 2028 << false << true << QStringLiteral("takes the power commands as written; keep them so");
    QTest::newRow("Icom IC-1275: nothing can set its power")
        << 3002 << false << false
        << QStringLiteral("Hamlib cannot read and set the RF power level of Icom IC-1275 (3002), and the rig does "
                          "not take the power commands as written: the power presets will not work on this rig.");
}

// With the default settings (power commands as written, the TS-2000), choosing a rig that
// takes no Kenwood-style text switches the power commands to Hamlib where Hamlib can set its
// power, and says so in plain words where nothing can.
void tst_RigServerDialog::preselectsHamlibPowerWhereTheRigTakesNoKenwoodText()
{
    QFETCH(int, model);
    QFETCH(bool, hamlibChosen);
    QFETCH(bool, offered);
    QFETCH(QString, says);
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        QSKIP("Hamlib's rigctl is not installed");
    startServer(quietConfig());
    RigServerDialog* window = dialog();
    QVERIFY(window);
    auto* models = window->findChild<QComboBox*>(QStringLiteral("model"));
    auto* caps = window->findChild<QLabel*>(QStringLiteral("powerCaps"));
    auto* hamlib = window->findChild<QRadioButton*>(QStringLiteral("powerHamlib"));
    auto* cat = window->findChild<QRadioButton*>(QStringLiteral("powerCat"));
    QTRY_VERIFY_WITH_TIMEOUT(models->count() > 100, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(caps->text().contains(QStringLiteral("TS-2000 (2014)")) && hamlib->isEnabled(), 10000);
    // Starting from the defaults, power commands go as written.
    QVERIFY(cat->isChecked());

    models->setCurrentIndex(models->findData(model));
    // Waits for the final text about the new model, not the interim text shown while Hamlib is
    // being asked.
    QTRY_VERIFY2_WITH_TIMEOUT(caps->text().contains(says) && !caps->text().startsWith(QStringLiteral("Asking")),
                              qPrintable(caps->text()), 10000);
    QCOMPARE(hamlib->isChecked(), hamlibChosen);
    QCOMPARE(cat->isChecked(), !hamlibChosen);
    QCOMPARE(hamlib->isEnabled(), offered);
    QVERIFY(window->apply());
    QCOMPARE(m_server->config().power == RigServerConfig::PowerCommands::Hamlib, hamlibChosen);
}

// The operator types part of a name: the window speaks of the entry it stands for, and after
// "Apply" the box shows that entry, then and when the window is shown again.
void tst_RigServerDialog::namesTheModelNotTheTextTypedToFindIt()
{
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        QSKIP("Hamlib's rigctl is not installed");
    startServer(quietConfig());
    RigServerDialog* window = dialog();
    QVERIFY(window);
    auto* models = window->findChild<QComboBox*>(QStringLiteral("model"));
    auto* caps = window->findChild<QLabel*>(QStringLiteral("powerCaps"));
    QTRY_VERIFY_WITH_TIMEOUT(models->count() > 100, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(caps->text().contains(QStringLiteral("TS-2000 (2014)")), 10000);

    // Typing over the whole selection leaves "7300" as the box's raw text, which is what
    // currentText reports before apply.
    models->lineEdit()->selectAll();
    QTest::keyClicks(models->lineEdit(), QStringLiteral("7300"));
    QCOMPARE(models->currentText(), QStringLiteral("7300"));
    QTRY_VERIFY2_WITH_TIMEOUT(caps->text().contains(QStringLiteral("of Icom IC-7300 (3073)")), qPrintable(caps->text()),
                              10000);
    // The caption names the full entry found from the typed text, never the typed text itself.
    QVERIFY(!caps->text().contains(QStringLiteral("of 7300")));

    auto* buttons = window->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    // The Apply button is clicked rather than calling apply(), so the button's own path is
    // exercised as well.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Apply), Qt::LeftButton);
    QCOMPARE(m_server->config().rigModel, 3073);
    // After apply the box shows the entry itself, not the typed text, and it still does when the
    // window is shown again.
    QCOMPARE(models->currentText(), QStringLiteral("Icom IC-7300 (3073)"));
    m_server->SetServerDialogVisible(false);
    m_server->SetServerDialogVisible(true);
    QCOMPARE(models->currentText(), QStringLiteral("Icom IC-7300 (3073)"));
    QVERIFY(caps->text().contains(QStringLiteral("of Icom IC-7300 (3073)")));
    QCOMPARE(m_boxes.shown, QStringList());
}

// Read by a screen reader: a dialog, each field named by its own caption, the power choice
// one group.
void tst_RigServerDialog::namesEachFieldForAssistiveTechnology_data()
{
    // For each field: its object name, the accessible role expected, and the name a screen reader
    // should speak.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("model") << "model" << int(QAccessible::ComboBox) << "Rig model";
    QTest::newRow("device") << "device" << int(QAccessible::ComboBox) << "Device";
    QTest::newRow("speed") << "speed" << int(QAccessible::ComboBox) << "Speed (baud)";
    QTest::newRow("power group") << "powerCommands" << int(QAccessible::Grouping) << "Power commands";
    QTest::newRow("full power") << "fullPower" << int(QAccessible::SpinBox) << "Full power";
    QTest::newRow("host") << "host" << int(QAccessible::EditableText) << "rigctld host";
    QTest::newRow("port") << "port" << int(QAccessible::SpinBox) << "rigctld port";
    QTest::newRow("poll interval") << "pollInterval" << int(QAccessible::SpinBox) << "Poll interval";
}

void tst_RigServerDialog::namesEachFieldForAssistiveTechnology()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, spoken);
    // Without the panel's accessible factory, the roles and names checked here would not be the
    // ones the panel gives.
    installAccessibleFactory(); // as the panel does
    startServer(quietConfig());
    RigServerDialog* window = dialog();
    QVERIFY(window);
    QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Dialog);
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    QCOMPARE(int(iface->role()), role);
    // Fields other than combo boxes carry their caption as their accessible name.
    if (role != int(QAccessible::ComboBox)) {
        QCOMPARE(iface->text(QAccessible::Name), spoken);
        return;
    }
    // A list's name is its entry; its caption is the label it is told with.
    const auto labels = iface->relations(QAccessible::Label);
    // Exactly one label relation. A second label would give a screen reader two captions for the
    // same list.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), spoken);
}

// A full QApplication, because the tests create widgets and click on them.
QTEST_MAIN(tst_RigServerDialog)
#include "tst_rigserverdialog.moc"
