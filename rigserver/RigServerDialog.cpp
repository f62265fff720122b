/*
 * Settings window for a RigctldServer. Its fields are filled from the server's config at
 * construction and again on every show, and Apply turns them back into a new config handed to the
 * server. The model list first holds only the current model, then is replaced when a background
 * "rigctl -l" finishes. The status label follows the server's statusChange signal.
 */
#include "rigserver/RigServerDialog.h"

#include "rigserver/RigProcesses.h"
#include "rigserver/RigctldServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

RigServerDialog::RigServerDialog(RigctldServer& server, QWidget* parent) : QDialog(parent), m_server(server)
{
    setObjectName(QStringLiteral("RigServerDialog"));
    setWindowTitle(QStringLiteral("Rig server settings"));

    m_model = new QComboBox(this);
    m_model->setObjectName(QStringLiteral("model"));
    m_model->setEditable(true);
    m_model->setInsertPolicy(QComboBox::NoInsert);
    // Typed text matches anywhere in an entry's label, and matches appear in a popup.
    m_model->completer()->setFilterMode(Qt::MatchContains);
    m_model->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_device = new QLineEdit(this);
    m_device->setObjectName(QStringLiteral("device"));
    m_device->setPlaceholderText(QStringLiteral("empty with the TS-2000: the simulated rig"));
    m_speed = new QSpinBox(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setRange(0, 10000000);
    // Shows the value 0 as "rig default".
    m_speed->setSpecialValueText(QStringLiteral("rig default"));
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

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rig model"), m_model);
    form->addRow(QStringLiteral("Device"), m_device);
    form->addRow(QStringLiteral("Speed (baud)"), m_speed);
    form->addRow(QStringLiteral("rigctld host"), m_host);
    form->addRow(QStringLiteral("rigctld port"), m_port);
    form->addRow(QStringLiteral("Poll interval"), m_pollInterval);
    form->addRow(QString(), m_startRigctld);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &RigServerDialog::apply);
    // Close only hides the dialog; it is not destroyed.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    connect(&m_server, &RigControlServer::statusChange, this, &RigServerDialog::updateStatus);
    // load() cannot select the model yet because the list is empty; showModels in loadModels
    // selects it from the server's config.
    load();
    loadModels();
}

RigServerDialog::~RigServerDialog()
{
    // A "rigctl -l" still running is disconnected first so modelsLoaded is not called during
    // destruction, then killed.
    if (m_rigctl) {
        m_rigctl->disconnect(this);
        m_rigctl->kill();
        m_rigctl->waitForFinished(100);
    }
}

void RigServerDialog::loadModels()
{
    // A single entry with no maker, shown as, for example, "Model 2014", until the full list
    // arrives.
    const RigModel current{m_server.config().rigModel, QString(), QStringLiteral("model")};
    showModels({current});
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    // Without rigctl on the PATH, the list keeps that single entry.
    if (rigctl.isEmpty())
        return;
    m_rigctl = new QProcess(this);
    connect(m_rigctl, &QProcess::finished, this, &RigServerDialog::modelsLoaded);
    m_rigctl->start(rigctl, {QStringLiteral("-l")});
}

void RigServerDialog::modelsLoaded()
{
    // The whole output is parsed at once. deleteLater() is used because this slot runs inside the
    // process's own finished signal.
    const QList<RigModel> models = parseRigModelList(m_rigctl->readAllStandardOutput());
    m_rigctl->deleteLater();
    m_rigctl = nullptr;
    // An empty parse leaves the current list in place.
    if (!models.isEmpty())
        showModels(models);
}

void RigServerDialog::showModels(const QList<RigModel>& models)
{
    // Keeps the user's current choice across the replacement. If that model is missing from the
    // new list, the first entry is selected.
    const int wanted = m_model->count() > 0 ? selectedModel() : m_server.config().rigModel;
    m_model->clear();
    for (const RigModel& model : models)
        m_model->addItem(model.maker.isEmpty() ? QStringLiteral("Model %1").arg(model.number) : model.label(),
                         model.number);
    const int index = m_model->findData(wanted);
    m_model->setCurrentIndex(index >= 0 ? index : 0);
}

int RigServerDialog::selectedModel() const
{
    // The combo is editable: typed text that exactly matches a label picks that entry's number;
    // otherwise the current item's data is used, and failing that the server's model.
    const int index = m_model->findText(m_model->currentText());
    if (index >= 0)
        return m_model->itemData(index).toInt();
    return m_model->currentData().isValid() ? m_model->currentData().toInt() : m_server.config().rigModel;
}

void RigServerDialog::load()
{
    const RigServerConfig& config = m_server.config();
    const int index = m_model->findData(config.rigModel);
    if (index >= 0)
        m_model->setCurrentIndex(index);
    m_device->setText(config.device);
    m_speed->setValue(config.speed);
    m_host->setText(config.host);
    m_port->setValue(config.port);
    m_pollInterval->setValue(config.pollIntervalMs);
    m_startRigctld->setChecked(config.startRigctld);
    updateStatus();
}

void RigServerDialog::apply()
{
    // Built from defaults, so only the fields set below come from the form.
    RigServerConfig config;
    config.rigModel = selectedModel();
    config.device = m_device->text().trimmed();
    config.speed = m_speed->value();
    // A blank host field gives the default loopback address.
    config.host = m_host->text().trimmed().isEmpty() ? RigServerConfig().host : m_host->text().trimmed();
    config.port = m_port->value();
    config.pollIntervalMs = m_pollInterval->value();
    config.startRigctld = m_startRigctld->isChecked();
    m_server.applyConfig(config);
    updateStatus();
}

void RigServerDialog::updateStatus()
{
    QString text = m_server.online() ? QStringLiteral("Rig online") : QStringLiteral("Rig offline");
    if (!m_server.lastProblem().isEmpty())
        text += QStringLiteral(": ") + m_server.lastProblem();
    m_status->setText(text);
}

void RigServerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reloaded on every show, so edits closed without Apply do not survive.
    load();
    emit visibilityChanged();
}

void RigServerDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit visibilityChanged();
}
