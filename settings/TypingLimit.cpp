#include "settings/TypingLimit.h"

#include <QLineEdit>

TypingLimit::TypingLimit(int maxTypedChars, QLineEdit* edit)
    : QValidator(edit), m_maxTypedChars(maxTypedChars), m_allowedChars(maxTypedChars)
{
    edit->setValidator(this);
}

void TypingLimit::setProgramText(QLineEdit* edit, const QString& text)
{
    // The allowance must be raised before setText: a text the validator refuses would leave
    // the edit marked invalid, and an edit so marked no longer refuses anything typed.
    if (auto* limit = qobject_cast<TypingLimit*>(const_cast<QValidator*>(edit->validator())))
        limit->m_allowedChars = qMax(limit->m_maxTypedChars, int(text.size()));
    edit->setText(text);
}

QValidator::State TypingLimit::validate(QString& input, int&) const
{
    if (input.size() > m_allowedChars)
        return Invalid;
    for (QChar c : input) {
        if (c.unicode() > 0xFF)
            return Invalid;
    }
    return Acceptable;
}
