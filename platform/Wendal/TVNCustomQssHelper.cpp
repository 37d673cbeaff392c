/*
 * Keeps a widget's LanguageString property ("CN" or "EN") in step with the kit language, setting
 * it at construction and again on cLanguageChange.
 */
#include "TVNCustomQssHelper.h"

#include "TVNCustom.h"

#include <QStyle>

TVNCustomQssHelper::TVNCustomQssHelper(QWidget* target) : m_helperTarget(target)
{
    if (target)
        target->setProperty("LanguageString", cLanguageString());
}

TVNCustomQssHelper::~TVNCustomQssHelper() = default;

QString TVNCustomQssHelper::cLanguageString() const
{
    return TVNCustom::language() == TVNCustom::LanguageChinese ? QStringLiteral("CN") : QStringLiteral("EN");
}

void TVNCustomQssHelper::cLanguageChange()
{
    // The target is held weakly; once it is destroyed, nothing happens.
    if (!m_helperTarget)
        return;
    m_helperTarget->setProperty("LanguageString", cLanguageString());
    // Style sheets do not re-read property selectors on their own, so the widget is unpolished and
    // polished again.
    m_helperTarget->style()->unpolish(m_helperTarget);
    m_helperTarget->style()->polish(m_helperTarget);
    m_helperTarget->update();
}
