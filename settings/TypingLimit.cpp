#include "settings/TypingLimit.h"

#include <QLineEdit>
#include <QSignalBlocker>

TypingLimit::TypingLimit(int maxTypedChars, QLineEdit* edit)
    : QValidator(edit), m_maxTypedChars(maxTypedChars), m_allowedChars(maxTypedChars)
{
    edit->setValidator(this);
    // Undo and redo bring back a text the edit held before, which may be longer than what may
    // be typed now. The edit keeps it although the check refused it, and from then on lets
    // everything through: take such a text as the program's, so the check holds again.
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
        if (text.size() <= m_allowedChars)
            return;
        // The edit checks a text only when it differs from the one it holds: empty it first.
        const int cursor = edit->cursorPosition();
        {
            const QSignalBlocker quiet(edit);
            edit->setText(QString());
        }
        setProgramText(edit, text);
        edit->setCursorPosition(cursor);
    });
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
    // A longer program text that the operator shortens lowers the allowance with it: what was
    // deleted cannot be typed back past the limit.
    m_allowedChars = qMax(m_maxTypedChars, int(input.size()));
    return Acceptable;
}
