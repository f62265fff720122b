/*
 * Edits the rig server's settings. The constructor builds the form, then fills the device list,
 * the model list and the fields, in that order. The model list starts as a single entry for the
 * configured model and is replaced when "rigctl -l" finishes. Each model the box comes to name is
 * asked about once through "rigctl -m N --dump-caps", with a time limit. m_capsModel, m_caps,
 * m_capsProcess and m_capsTimeout hold that one question and its answer, and the answer decides
 * whether the Hamlib power choice can be picked. "Apply" turns the fields into a RigServerConfig
 * and hands it to the server.
 */
#include "rigserver/window/RigServerDialog.h"

#include "platform/AccessibleRole.h"
#include "platform/ErrorReporter.h"
#include "rigserver/connection/SerialDevices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used as the window's title and as the title of every error box the dialog shows.
const QString WindowTitle = QStringLiteral("Rig server settings");
// rigctl answers --dump-caps at once for every model it knows; a model whose backend opens a
// connection first may take longer, or never answer.
constexpr int PowerCapsTimeoutMs = 10000;

// An entry without a maker, such as the placeholder for the configured model, reads "Model 2014"
// for number 2014; any other entry uses the model's own label.
QString modelLabel(const RigModel& model)
{
    return model.maker.isEmpty() ? QStringLiteral("Model %1").arg(model.number) : model.label();
}

} // namespace

RigServerDialog::RigServerDialog(RigServerSettings& server, QWidget* parent) : QDialog(parent), m_server(server)
{
    setObjectName(QStringLiteral("RigServerDialog"));
    setWindowTitle(WindowTitle);

    m_model = new QComboBox(this);
    m_model->setObjectName(QStringLiteral("model"));
    // With NoInsert, typed text never becomes an entry. The completer matches anywhere in a label
    // and ignores case, so "7300" offers every label containing it.
    m_model->setEditable(true);
    m_model->setInsertPolicy(QComboBox::NoInsert);
    m_model->completer()->setFilterMode(Qt::MatchContains);
    m_model->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_model->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("device"));
    m_device->setEditable(true);
    m_device->setInsertPolicy(QComboBox::NoInsert);
    m_device->lineEdit()->setPlaceholderText(QStringLiteral("empty with the TS-2000: the simulated rig"));
    m_rescan = new QPushButton(QStringLiteral("Rescan"), this);
    m_rescan->setObjectName(QStringLiteral("rescan"));
    connect(m_rescan, &QPushButton::clicked, this, &RigServerDialog::rescanDevices);
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    // Each item stores the baud rate as its data, so currentData() gives config.speed directly and
    // 0 stands for the rig's default.
    for (int speed : standardSpeeds())
        m_speed->addItem(speed == 0 ? QStringLiteral("rig default") : QString::number(speed), speed);
    m_powerCat = new QRadioButton(QStringLiteral("sent to the rig as written"), this);
    m_powerCat->setObjectName(QStringLiteral("powerCat"));
    m_powerHamlib = new QRadioButton(QStringLiteral("handled through Hamlib's RF power level (any rig)"), this);
    m_powerHamlib->setObjectName(QStringLiteral("powerHamlib"));
    auto* powerChoice = new QButtonGroup(this);
    powerChoice->addButton(m_powerCat);
    powerChoice->addButton(m_powerHamlib);
    // The full-power field is only meaningful with the Hamlib choice, so every toggle of that
    // button recomputes whether it is enabled.
    connect(m_powerHamlib, &QRadioButton::toggled, this, &RigServerDialog::updatePowerControls);
    m_fullPower = new QSpinBox(this);
    m_fullPower->setObjectName(QStringLiteral("fullPower"));
    m_fullPower->setRange(1, RigServerConfig::MaxFullPowerW);
    m_fullPower->setSuffix(QStringLiteral(" W"));
    m_fullPower->setToolTip(QStringLiteral("The rig's full power, used where Hamlib cannot convert its power level "
                                           "to watts for this rig"));
    m_powerCaps = new QLabel(this);
    m_powerCaps->setObjectName(QStringLiteral("powerCaps"));
    m_powerCaps->setWordWrap(true);
    m_powerCaps->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // If rigctl has not answered when this single-shot timer fires, powerCapsRead finds the
    // process still running and shows the capabilities as unknown.
    m_capsTimeout = new QTimer(this);
    m_capsTimeout->setSingleShot(true);
    connect(m_capsTimeout, &QTimer::timeout, this, &RigServerDialog::powerCapsRead);
    // Fires on every keystroke. checkPowerCaps returns at once unless the text now resolves to a
    // different model.
    connect(m_model, &QComboBox::currentTextChanged, this, &RigServerDialog::checkPowerCaps);
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setRange(1, 65535);
    m_pollInterval = new QSpinBox(this);
    m_pollInterval->setObjectName(QStringLiteral("pollInterval"));
    m_pollInterval->setRange(RigServerConfig::MinPollIntervalMs, RigServerConfig::MaxPollIntervalMs);
    m_pollInterval->setSuffix(QStringLiteral(" ms"));
    m_startRigctld = new QCheckBox(QStringLiteral("Start rigctld myself when none answers"), this);
    m_startRigctld->setObjectName(QStringLiteral("startRigctld"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    // A list is told with its caption as its label (Qt gives it its current entry as name).
    m_rescan->setAccessibleDescription(QStringLiteral("Looks for the serial devices again"));
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(m_device, 1);
    deviceRow->addWidget(m_rescan);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rig model"), m_model);
    form->addRow(QStringLiteral("Device"), deviceRow);
    // The row holds two controls: its caption labels the device list.
    if (auto* deviceCaption = qobject_cast<QLabel*>(form->labelForField(deviceRow)))
        deviceCaption->setBuddy(m_device);
    form->addRow(QStringLiteral("Speed (baud)"), m_speed);
    // The power choice is one group to assistive technology, named by its caption; on screen
    // it is laid out as the rows beside it.
    auto* powerGroup = new QWidget(this);
    powerGroup->setObjectName(QStringLiteral("powerCommands"));
    setAccessibleRole(powerGroup, QAccessible::Grouping);
    powerGroup->setAccessibleName(QStringLiteral("Power commands"));
    auto* powerRows = new QVBoxLayout(powerGroup);
    powerRows->setContentsMargins(0, 0, 0, 0);
    // Reparenting moves the two buttons and the capabilities text inside the group widget, so
    // assistive technology presents them as one named group.
    for (QWidget* control : std::initializer_list<QWidget*>{m_powerCat, m_powerHamlib, m_powerCaps}) {
        control->setParent(powerGroup);
        powerRows->addWidget(control);
    }
    form->addRow(QStringLiteral("Power commands"), powerGroup);
    form->addRow(QStringLiteral("Full power"), m_fullPower);
    form->addRow(QStringLiteral("rigctld host"), m_host);
    form->addRow(QStringLiteral("rigctld port"), m_port);
    form->addRow(QStringLiteral("Poll interval"), m_pollInterval);
    // The checkbox has no caption because its own text already describes it.
    form->addRow(QString(), m_startRigctld);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &RigServerDialog::apply);
    // Close only hides the dialog, so it and its state live on, and hideEvent tells the server.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto* layout = new QVBoxLayout(this);
    // The window grows with what its wrapped texts say (the power capabilities, the status).
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // The device list is filled before load() writes the device text. loadModels() adds the
    // configured model's entry before load() looks it up.
    rescanDevices();
    loadModels();
    load();
}

RigServerDialog::~RigServerDialog()
{
    // Disconnecting first means killing the process cannot call modelsLoaded or powerCapsRead on a
    // dialog being destroyed. Each wait is capped at 100 ms.
    for (QProcess* process : {m_rigctl, m_capsProcess}) {
        if (!process)
            continue;
        process->disconnect(this);
        process->kill();
        process->waitForFinished(100);
    }
}

QList<int> RigServerDialog::standardSpeeds()
{
    return {0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
}

void RigServerDialog::showWindow()
{
    // Brought back when it was minimised, in front and focused.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void RigServerDialog::loadModels()
{
    // Until the rigctl list arrives, or for good if rigctl is missing, the configured model is the
    // only entry, so load() can still select it.
    showModels({RigModel{m_server.config().rigModel, QString(), QString()}});
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctl.isEmpty())
        return;
    m_rigctl = new QProcess(this);
    connect(m_rigctl, &QProcess::finished, this, &RigServerDialog::modelsLoaded);
    m_rigctl->start(rigctl, {QStringLiteral("-l")});
}

void RigServerDialog::modelsLoaded()
{
    // An empty or unreadable list leaves the current entries in place.
    const QList<RigModel> models = parseRigModelList(m_rigctl->readAllStandardOutput());
    m_rigctl->deleteLater();
    m_rigctl = nullptr;
    if (!models.isEmpty())
        showModels(models);
}

void RigServerDialog::showModels(QList<RigModel> models)
{
    // Sorts by maker, then by name, ignoring case, then by number, so entries differing only in
    // case stay together.
    std::sort(models.begin(), models.end(), [](const RigModel& a, const RigModel& b) {
        const int maker = a.maker.compare(b.maker, Qt::CaseInsensitive);
        if (maker != 0)
            return maker < 0;
        const int name = a.name.compare(b.name, Qt::CaseInsensitive);
        return name != 0 ? name < 0 : a.number < b.number;
    });
    // What the operator has typed or chosen stays.
    const QString typed = m_model->currentText();
    // Once the box has entries, the typed text is resolved against the old list before it is
    // cleared. On the very first fill, the configured model is used instead.
    const int wanted = m_model->count() > 0 ? modelFromText(typed) : m_server.config().rigModel;
    {
        // Blocked so that clearing and refilling does not run checkPowerCaps once per item; it
        // runs once below.
        const QSignalBlocker blocker(m_model);
        m_model->clear();
        for (const RigModel& model : models)
            m_model->addItem(modelLabel(model), model.number);
        const int index = m_model->findData(wanted);
        if (index >= 0)
            m_model->setCurrentIndex(index);
        else
            m_model->setEditText(typed);
    }
    // If the model is unchanged and its answer has already arrived, the same capabilities are
    // shown again so their text uses the new label instead of "model N".
    const int capsModel = m_capsModel;
    checkPowerCaps();
    if (m_capsModel == capsModel && m_capsModel != 0 && !m_capsProcess)
        showPowerCaps(m_caps); // what was said of the model, now under its name
}

int RigServerDialog::modelFromText(const QString& text) const
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return 0;
    // MatchFixedString ignores case, so "icom ic-7300" matches the label "Icom IC-7300".
    const int exact = m_model->findText(wanted, Qt::MatchFixedString);
    if (exact >= 0)
        return m_model->itemData(exact).toInt();
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    // A number counts only if the list has that model. For example, "9999" with no such entry
    // falls through to the search for labels containing it.
    if (isNumber && m_model->findData(number) >= 0)
        return number;
    int found = 0;
    // Looks for a label containing the text. "IC-7300" returns that model when exactly one label
    // contains it; "IC-7" matching two labels returns 0.
    for (int i = 0; i < m_model->count(); ++i) {
        if (!m_model->itemText(i).contains(wanted, Qt::CaseInsensitive))
            continue;
        if (found != 0)
            return 0; // more than one: the text names none of them
        found = m_model->itemData(i).toInt();
    }
    return found;
}

void RigServerDialog::rescanDevices()
{
    // The typed or chosen device stays, even when it is no longer in the refreshed list.
    const QString current = m_device->currentText();
    m_device->clear();
    m_device->addItems(listSerialDevices());
    m_device->setEditText(current);
}

void RigServerDialog::selectSpeed(int speed)
{
    int index = m_speed->findData(speed);
    // A configured rate outside the standard list (say 14400) gets its own entry, so applying
    // keeps it unchanged.
    if (index < 0) {
        m_speed->addItem(QString::number(speed), speed);
        index = m_speed->count() - 1;
    }
    m_speed->setCurrentIndex(index);
}

void RigServerDialog::load()
{
    const RigServerConfig& config = m_server.config();
    // A configured model missing from the list leaves the box's text as it is.
    const int index = m_model->findData(config.rigModel);
    if (index >= 0)
        m_model->setCurrentIndex(index);
    m_device->setEditText(config.device);
    selectSpeed(config.speed);
    m_host->setText(config.host);
    m_port->setValue(config.port);
    m_pollInterval->setValue(config.pollIntervalMs);
    m_startRigctld->setChecked(config.startRigctld);
    // Only a known "no" from Hamlib overrides the saved Hamlib choice. Unknown capabilities, as
    // while asking, leave it selected.
    const bool refused = m_caps.known && !m_caps.hamlibPowerWorks();
    (config.power == RigServerConfig::PowerCommands::Hamlib && !refused ? m_powerHamlib : m_powerCat)->setChecked(true);
    m_fullPower->setValue(config.fullPowerW);
    // setChecked emits toggled only on a change, so the full-power field is updated here in every
    // case.
    updatePowerControls();
    updateStatus();
}

bool RigServerDialog::apply()
{
    const int model = modelFromText(m_model->currentText());
    // Nothing is applied or changed when the text names no model.
    if (model == 0) {
        showErrorBox(QStringLiteral("No rig model matches \"%1\". Choose one from the list.")
                         .arg(m_model->currentText().trimmed()),
                     WindowTitle);
        return false;
    }
    {
        // The box shows the entry applied, not what was typed to find it.
        const QSignalBlocker blocker(m_model);
        // Signals are blocked so that setting the entry does not start a new capabilities check;
        // the resolved model is the same anyway.
        m_model->setCurrentIndex(m_model->findData(model));
    }
    RigServerConfig config;
    config.rigModel = model;
    config.device = m_device->currentText().trimmed();
    config.speed = m_speed->currentData().toInt();
    // A blank host falls back to the host of a default-constructed RigServerConfig.
    config.host = m_host->text().trimmed().isEmpty() ? RigServerConfig().host : m_host->text().trimmed();
    config.port = m_port->value();
    config.pollIntervalMs = m_pollInterval->value();
    config.startRigctld = m_startRigctld->isChecked();
    // The Hamlib button is disabled while asking and when Hamlib cannot set power, so a stale
    // check there still gives Cat.
    config.power = m_powerHamlib->isChecked() && m_powerHamlib->isEnabled() ? RigServerConfig::PowerCommands::Hamlib
                                                                            : RigServerConfig::PowerCommands::Cat;
    config.fullPowerW = m_fullPower->value();
    // The server applies the settings even when saving fails. Only the save failure comes back as
    // text.
    const QString saveError = m_server.applyConfig(config);
    updateStatus();
    if (!saveError.isEmpty())
        showErrorBox(saveError + QStringLiteral(". They apply until the program ends."), WindowTitle);
    return true;
}

void RigServerDialog::checkPowerCaps()
{
    const int model = modelFromText(m_model->currentText());
    // Each model is asked about once. Typing that still resolves to the same model, including 0,
    // does nothing.
    if (model == m_capsModel)
        return;
    if (m_capsProcess) {
        // Disconnected before the kill, so the old model's answer can never be shown for the new
        // model.
        m_capsProcess->disconnect(this);
        m_capsProcess->kill();
        m_capsProcess->deleteLater();
        m_capsProcess = nullptr;
    }
    m_capsTimeout->stop();
    m_capsModel = model;
    // Resets to unknown while the new answer is awaited.
    m_caps = {};
    // With no model named there is nothing to ask, so both power choices stay open.
    if (model == 0) {
        setPowerCapsText(QStringLiteral("Choose a rig model to see whether Hamlib can set its power."));
        m_powerHamlib->setEnabled(true);
        return updatePowerControls();
    }
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    // With no rigctl, the capabilities are shown as unknown straight away.
    if (rigctl.isEmpty())
        return showPowerCaps({});
    setPowerCapsText(QStringLiteral("Asking Hamlib what %1 can do with its power...").arg(modelName(model)));
    // The Hamlib choice cannot be applied until this model's answer says whether it works.
    m_powerHamlib->setEnabled(false);
    updatePowerControls();
    m_capsProcess = new QProcess(this);
    // Only standard output is parsed, so error output is discarded.
    m_capsProcess->setStandardErrorFile(QProcess::nullDevice());
    connect(m_capsProcess, &QProcess::finished, this, &RigServerDialog::powerCapsRead);
    // A process that fails to start never emits finished, so this ends the question with unknown
    // capabilities.
    connect(m_capsProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            powerCapsRead();
    });
    m_capsProcess->start(rigctl, {QStringLiteral("-m"), QString::number(model), QStringLiteral("--dump-caps")});
    m_capsTimeout->start(PowerCapsTimeoutMs);
}

void RigServerDialog::powerCapsRead()
{
    m_capsTimeout->stop();
    // Called by finished, by a start failure or by the timeout. The first call takes the process,
    // and any later call finds none and does nothing.
    if (!m_capsProcess)
        return;
    QProcess* process = std::exchange(m_capsProcess, nullptr);
    process->disconnect(this);
    // Output is parsed only from a normal exit. After a timeout or crash, the capabilities stay
    // unknown.
    const bool finished = process->state() == QProcess::NotRunning && process->exitStatus() == QProcess::NormalExit;
    const RigPowerCaps caps = finished ? RigPowerCaps::fromDumpCaps(process->readAllStandardOutput()) : RigPowerCaps{};
    // kill() also covers the timeout case, where the process is still running. deleteLater() is
    // used because this may run inside the process's own signal.
    process->kill();
    process->deleteLater();
    showPowerCaps(caps);
}

void RigServerDialog::showPowerCaps(const RigPowerCaps& caps)
{
    const QString rig = modelName(m_capsModel);
    // Whether the server takes this model's power commands as written decides the wording and the
    // advice below.
    const bool kenwood = m_server.takesPowerCommandsAsWritten(m_capsModel);
    m_caps = caps;
    // If the answer is unknown, Hamlib stays selectable and the operator decides.
    if (!caps.known) {
        setPowerCapsText(QStringLiteral("Whether Hamlib can set the power of %1 could not be told "
                                        "(rigctl is missing or did not answer).")
                             .arg(rig));
        m_powerHamlib->setEnabled(true);
    } else if (!caps.hamlibPowerWorks()) {
        setPowerCapsText(kenwood ? QStringLiteral("Hamlib cannot read and set the RF power level of %1: power "
                                                  "commands go to the rig as written.")
                                       .arg(rig)
                                 : QStringLiteral("Hamlib cannot read and set the RF power level of %1, and the "
                                                  "rig does not take the power commands as written: the power "
                                                  "presets will not work on this rig.")
                                       .arg(rig));
        // A known failure disables the Hamlib choice and forces Cat, which apply() then saves.
        m_powerHamlib->setEnabled(false);
        m_powerCat->setChecked(true);
    } else if (kenwood) {
        // Hamlib 4.5's Kenwood backend sets the level by first sending the rig's lowest and
        // highest power ("PC000;", "PC255;") and reads the highest back as 0.
        setPowerCapsText(QStringLiteral("%1 takes the power commands as written; keep them so. Through Hamlib, "
                                        "its power swings to 0 and to full before each setting, and full power "
                                        "reads as 0 W.")
                             .arg(rig));
        m_powerHamlib->setEnabled(true);
    } else {
        setPowerCapsText(
            caps.convertsToWatts
                ? QStringLiteral("Hamlib can read and set the RF power level of %1, in watts.").arg(rig)
                : QStringLiteral("Hamlib can read and set the RF power level of %1; where it cannot tell the "
                                 "watts, the full power below counts.")
                      .arg(rig));
        m_powerHamlib->setEnabled(true);
        // The rig does not take the panel's power commands as written: through Hamlib they work.
        if (m_capsModel != m_server.config().rigModel)
            m_powerHamlib->setChecked(true);
    }
    updatePowerControls();
}

QString RigServerDialog::modelName(int model) const
{
    const int index = m_model->findData(model);
    return index >= 0 ? m_model->itemText(index) : QStringLiteral("model %1").arg(model);
}

void RigServerDialog::setPowerCapsText(const QString& text)
{
    m_powerCaps->setText(text);
    fitPowerCaps();
}

void RigServerDialog::fitPowerCaps()
{
    // A width of 1 or less means the label has not been laid out yet, so the speed box's preferred
    // width serves as an estimate.
    const int width = m_powerCaps->width() > 1 ? m_powerCaps->width() : m_speed->sizeHint().width();
    // The minimum height is what the wrapped text needs at that width; with the layout's
    // SetMinimumSize, the window grows to match.
    m_powerCaps->setMinimumHeight(m_powerCaps->heightForWidth(width));
}

void RigServerDialog::updatePowerControls()
{
    // Same condition as apply() uses, so the field is editable exactly when its value will be
    // used.
    m_fullPower->setEnabled(m_powerHamlib->isChecked() && m_powerHamlib->isEnabled());
}

void RigServerDialog::updateStatus()
{
    m_status->setText(m_server.statusText());
}

void RigServerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing refills the fields from the server's settings, so edits that were never applied
    // are dropped.
    load();
    m_server.windowVisibilityChanged();
}

void RigServerDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new width rewraps the capabilities text, which changes the height it needs.
    fitPowerCaps();
}

void RigServerDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_server.windowVisibilityChanged();
}
