#include "settings/PowerValueOrder.h"

#include "platform/IntConversion.h"

QList<QByteArray> orderedPowerValues(QList<QByteArray> values)
{
    // Every copy strictly lowers a value to one already in the list, so the restarts end.
    qsizetype i = 1;
    while (i < values.size()) {
        if (strToInt(values[i - 1]) > strToInt(values[i])) {
            values[i - 1] = values[i];
            i = 1;
        } else {
            ++i;
        }
    }
    return values;
}
