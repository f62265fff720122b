// Transmit power: query and set commands, replies, polling, power buttons and bar.
#include "app/TForm1.h"

void TForm1::SendGetTxPwr(const QByteArray&, std::int32_t, const QByteArray&) {}
void TForm1::SendSetTxPwr(const QByteArray&, const QByteArray&, const QByteArray&) {}
void TForm1::RigCustomReply(int, const ByteArrayVariant&, const ByteArrayVariant&) {}
void TForm1::OnStartDelayedAskTxPWR() {}
void TForm1::OnCustomValidTimer() {}
void TForm1::Button1Click(QObject*) {}
void TForm1::UpdatePwrButtons() {}
void TForm1::UpdatePwrBar() {}
