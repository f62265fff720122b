#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the operator types into a line edit, while a text that the program puts there
// may be longer (QLineEdit::setMaxLength would cut that too). The operator may shorten such a
// text and edit it, but never make it longer again while it is past the limit. A typed or pasted text
// that would go past the limit is refused as a whole. Only 8-bit (Latin-1) characters can be
// typed, since the edits show byte strings.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    // Installs itself as the edit's validator.
    TypingLimit(int maxTypedChars, QLineEdit* edit);

    int maxTypedChars() const { return m_maxTypedChars; }

    // Puts a text of any length into the edit, whether or not it has a TypingLimit.
    static void setProgramText(QLineEdit* edit, const QString& text);

    State validate(QString& input, int& pos) const override;

private:
    int m_maxTypedChars;
    // The limit, or the length of a longer program text as far as the operator has shortened it.
    mutable int m_allowedChars;
};
