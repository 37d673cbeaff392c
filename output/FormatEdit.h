#pragma once

#include "TVNCustomLineEdit.h"

// Width field of a table row: tells when it loses the focus, so the stored width comes back.
class FormatEdit : public TVNCustomLineEdit
{
    Q_OBJECT
public:
    explicit FormatEdit(QWidget* parent = nullptr, int style = 0) : TVNCustomLineEdit(parent, style) {}

signals:
    void sigFocusOut();

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        emit sigFocusOut();
        TVNCustomLineEdit::focusOutEvent(event);
    }
};
