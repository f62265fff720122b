#pragma once

#include "rigserver/protocol/RigModelList.h"
#include "rigserver/protocol/RigPowerCaps.h"
#include "rigserver/protocol/RigServerConfig.h"
#include "rigserver/server/RigServerSettings.h"
#include "rigserver/server/RigServerWindow.h"

#include <memory>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProcess;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// The rig server's own settings window, "Rig server settings": the rig model (from
// "rigctl -l", loaded in the background, sorted by maker and model, searchable), the serial
// device (the devices that exist, editable, with a rescan), the speed (the standard rates or
// the rig's default), what becomes of power commands (sent to the rig as written, or handled
// through Hamlib's RF power level, with the full power used where Hamlib cannot convert
// watts), rigctld's host and port, the poll interval and whether to start rigctld; and why
// the rig is offline. Whether the chosen model's Hamlib backend can read and set its RF power
// level is asked of "rigctl -m N --dump-caps" in the background and said beside the choice,
// which offers Hamlib only where it can. "Apply" hands the settings to the server at once; a
// model that matches no entry is refused, and a settings file that cannot be written is
// reported.
class RigServerDialog : public QDialog, public RigServerWindow {
    Q_OBJECT
public:
    explicit RigServerDialog(RigServerSettings& server, QWidget* parent = nullptr);
    ~RigServerDialog() override;

    void showWindow() override;
    void hideWindow() override { hide(); }
    bool windowVisible() const override { return isVisible(); }
    void statusChanged() override { updateStatus(); }

    // Fills the fields from the server's current settings.
    void load();
    // Returns false when nothing was applied (the model matches nothing).
    bool apply();
    void rescanDevices();
    // The standard serial speeds offered; 0 is the rig's default.
    static QList<int> standardSpeeds();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadModels();
    void modelsLoaded();
    void showModels(QList<RigModel> models);
    // The model the text names: an entry's label, a model number, or the one entry whose
    // label contains the text; 0 when it names none.
    int modelFromText(const QString& text) const;
    // The label of the model's entry ("Icom IC-7300"), or "model N" when the list has none.
    QString modelName(int model) const;
    void selectSpeed(int speed);
    void updateStatus();
    // Asks Hamlib what the model now named can do with its RF power level (once per model).
    void checkPowerCaps();
    void powerCapsRead();
    void showPowerCaps(const RigPowerCaps& caps);
    void updatePowerControls();
    void setPowerCapsText(const QString& text);
    // The capabilities' text wraps in the field's width: the window makes room for all of it.
    void fitPowerCaps();

    RigServerSettings& m_server;
    QProcess* m_rigctl = nullptr;
    QProcess* m_capsProcess = nullptr;
    QTimer* m_capsTimeout;
    int m_capsModel = 0; // the model whose capabilities are shown or asked for
    RigPowerCaps m_caps; // what Hamlib said of it (unknown while asking)
    QComboBox* m_model;
    QComboBox* m_device;
    QPushButton* m_rescan;
    QComboBox* m_speed;
    QRadioButton* m_powerCat;
    QRadioButton* m_powerHamlib;
    QSpinBox* m_fullPower;
    QLabel* m_powerCaps;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QSpinBox* m_pollInterval;
    QCheckBox* m_startRigctld;
    QLabel* m_status;
};
