/*
 * Records each requested box in order and runs whileOpen in place of a modal loop; shown() and
 * clear() first deliver the queued calls that are waiting, so deferred boxes are recorded before
 * they are read or cleared.
 */
#include "fakes/RecordingBoxes.h"

#include <QCoreApplication>

void RecordingBoxes::show(const QString& caption, const QString& text, Icon icon)
{
    m_boxes.append(Box{caption, text, icon});
    if (whileOpen)
        whileOpen();
}

void RecordingBoxes::closeOpenBox()
{
    ++closeRequests;
}

QList<RecordingBoxes::Box> RecordingBoxes::shown()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return m_boxes;
}

QStringList RecordingBoxes::texts()
{
    QStringList result;
    for (const Box& box : shown())
        result.append(box.text);
    return result;
}

void RecordingBoxes::clear()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    m_boxes.clear();
}
