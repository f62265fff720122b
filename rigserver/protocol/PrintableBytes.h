#pragma once

#include <QByteArray>

// Bytes as readable text for a log or a trace: printable ASCII as it is, anything else as \xNN.
QByteArray printableBytes(const QByteArray& bytes);
