#pragma once

#include "rigserver/RigModelList.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProcess;
class QSpinBox;
class RigctldServer;

// The rig server's own settings window: rig model (from "rigctl -l", loaded in the
// background and searchable), device, speed, rigctld's host and port, the poll interval and
// whether to start rigctld. "Apply" hands the settings to the server at once.
class RigServerDialog : public QDialog {
    Q_OBJECT
public:
    explicit RigServerDialog(RigctldServer& server, QWidget* parent = nullptr);
    ~RigServerDialog() override;

    // Fills the fields from the server's current settings.
    void load();
    void apply();

signals:
    void visibilityChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadModels();
    void modelsLoaded();
    void showModels(const QList<RigModel>& models);
    int selectedModel() const;
    void updateStatus();

    RigctldServer& m_server;
    QProcess* m_rigctl = nullptr;
    QComboBox* m_model;
    QLineEdit* m_device;
    QSpinBox* m_speed;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QSpinBox* m_pollInterval;
    QCheckBox* m_startRigctld;
    QLabel* m_status;
};
