#pragma once

#include "FormatEdit.h"

// Width field of an array element: tells when it loses the focus, so the stored width comes back.
class FormatDataEdit : public FormatEdit
{
    Q_OBJECT
public:
    using FormatEdit::FormatEdit;
};
