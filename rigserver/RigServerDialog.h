#pragma once

#include <QDialog>

class RigctldServer;

// The rig server's own settings window.
class RigServerDialog : public QDialog {
    Q_OBJECT
public:
    explicit RigServerDialog(RigctldServer& server, QWidget* parent = nullptr);

signals:
    void visibilityChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    RigctldServer& m_server;
};
