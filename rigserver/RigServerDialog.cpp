#include "rigserver/RigServerDialog.h"

#include "rigserver/RigctldServer.h"

RigServerDialog::RigServerDialog(RigctldServer& server, QWidget* parent) : QDialog(parent), m_server(server)
{
    setWindowTitle(QStringLiteral("Rig server settings"));
}

void RigServerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    emit visibilityChanged();
}

void RigServerDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit visibilityChanged();
}
