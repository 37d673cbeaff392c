/*
 * Keeps three things in step: the kit's language, the common tools' language code and the loaded
 * translators. It also sets the check marks of a window's two language actions from the code in
 * use. Switch must set the code before ApplyTranslators, which reads it back to decide.
 */
#include "ClientLanguage.h"

#include <QAction>
#include <QActionGroup>

#include "TVNCustom.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

void ClientLanguage::Switch(bool english)
{
    TVNCustom::setLanguage(english ? TVNCustom::LanguageEnglish : TVNCustom::LanguageChinese);
    ZRNInterface::setLanguage(english ? QStringLiteral("ENG") : QStringLiteral("CH"));
    ApplyTranslators();
}

void ClientLanguage::ApplyTranslators()
{
    if (ZRNInterface::language() == QLatin1String("ENG"))
        YdUtilInteface::RemoveTranslators();
    else
        YdUtilInteface::LoadTranslators();
}

QAction* ClientLanguage::FindAction(const QActionGroup* group, int data)
{
    if (group == nullptr)
        return nullptr;
    // The first action whose data converts to `data` wins; actions without numeric data convert to
    // 0.
    for (QAction* action : group->actions()) {
        if (action->data().toInt() == data)
            return action;
    }
    return nullptr;
}

void ClientLanguage::Check(const QActionGroup* group, int data, int englishData, int chineseData)
{
    QAction* english = FindAction(group, englishData);
    QAction* chinese = FindAction(group, chineseData);
    // Both actions must exist and `data` must be one of the two. For example, 7 with 1 and 2
    // leaves the marks as they were.
    if (english == nullptr || chinese == nullptr || (data != englishData && data != chineseData))
        return;
    english->setChecked(data == englishData);
    chinese->setChecked(data == chineseData);
}

void ClientLanguage::CheckCurrent(const QActionGroup* group, int englishData, int chineseData)
{
    // Only "CH" picks chineseData; any other code, an empty one included, marks English.
    Check(group, ZRNInterface::language() == QLatin1String("CH") ? chineseData : englishData, englishData, chineseData);
}
