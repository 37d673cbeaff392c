/*
 * Checks a whole scheme name against one anchored pattern, matched case-sensitively.
 */
#include "SchemeNameValidator.h"

SchemeNameValidator::SchemeNameValidator(QObject* parent)
    : QRegExpValidator(QRegExp(QStringLiteral("^[A-Za-z0-9_.!@#^\\-=+,\\x4E00-\\x9FA5]{1,58}$"), Qt::CaseSensitive),
                       parent)
{
}
