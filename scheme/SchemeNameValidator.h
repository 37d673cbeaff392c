#pragma once

#include <QRegExpValidator>

// Characters a scheme name may hold: ASCII letters and digits, _ . ! @ # ^ - = + , and CJK
// ideographs U+4E00..U+9FA5; one to 58 of them.
class SchemeNameValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit SchemeNameValidator(QObject* parent = nullptr);
};
