#include "fakes/RecordingBoxes.h"

void RecordingBoxes::show(const QString& caption, const QString& text, Icon icon)
{
    boxes.append(Box{caption, text, icon});
}

QStringList RecordingBoxes::texts() const
{
    QStringList result;
    for (const Box& box : boxes)
        result.append(box.text);
    return result;
}
