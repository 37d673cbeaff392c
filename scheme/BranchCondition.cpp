/*
 * Builds and reads the parameter menu that a branch condition picks from. BuildParamMenu fills a
 * QMenu from the camera's module parameters for one tool and needs both the "int" parameters and
 * the name map. ParamName finds an entry later by its key path through the anonymous Search
 * helper, which walks the actions recursively. CurrentEntryName reads the condition's own enum
 * list and needs no menu.
 */
#include "BranchCondition.h"

#include <QAction>
#include <QMenu>

#include <QJsonObject>

#include "ActionData.h"
#include "IYdDeviceControl.h"
#include "YdParamMenuBuilder.h"

namespace {

// Searches depth first, so the first match wins: an action's own data is checked before its
// submenu. The shared *found flag stops the recursion at every level once set, so an empty path
// that matched is told apart from no match.
QString Search(const QList<QAction*>& actions, const QString& key, bool english, bool* found)
{
    for (QAction* action : actions) {
        const QVariant data = action->data();
        if (data.canConvert<ACTION_DATA>()) {
            const ACTION_DATA d = data.value<ACTION_DATA>();
            if (d.strKeyPath == key) {
                *found = true;
                return english ? d.strEnPath : d.strChPath;
            }
        }
        if (action->menu() != nullptr && !action->menu()->actions().isEmpty()) {
            const QString name = Search(action->menu()->actions(), key, english, found);
            // A submenu that found nothing returns an empty string, so only the flag tells whether
            // to stop.
            if (*found)
                return name;
        }
    }
    return QString();
}

} // namespace

// For callers that don't need to tell an empty name from a missing key.
QString BranchCondition::ParamName(const QMenu* menu, const QString& key, bool english)
{
    bool found = false;
    return ParamName(menu, key, english, &found);
}

QString BranchCondition::ParamName(const QMenu* menu, const QString& key, bool english, bool* found)
{
    *found = false;
    if (menu == nullptr)
        return QString();
    return Search(menu->actions(), key, english, found);
}

QString BranchCondition::CurrentEntryName(const BRANCH_CONDITION_INFO& info)
{
    // The count comes from the camera and is clamped to the array size. For example, with values
    // {0, 1, 2} and current value 1, the second name is returned.
    const quint32 n = qMin<quint32>(info.stConditionList.nCount, EnumEntryList::kMaxEntries);
    for (quint32 i = 0; i < n; ++i) {
        // The names may fill their buffer with no terminator, so qstrnlen bounds the read to
        // kNameSize.
        if (info.stConditionList.nValues[i] == info.stCondition.nCurValue)
            return QString::fromLocal8Bit(info.stConditionList.szSymbolic[i],
                                          int(qstrnlen(info.stConditionList.szSymbolic[i], EnumEntryList::kNameSize)));
    }
    return QString();
}

bool BranchCondition::BuildParamMenu(IYdDeviceControl* camera, YdParamMenuBuilder* builder, QMenu* menu, int toolId,
                                     bool english)
{
    if (camera == nullptr || builder == nullptr)
        return false;
    QJsonObject json;
    // Without the "int" module parameters or the name map nothing is added and false is returned;
    // the communication parameters below are optional and are skipped when the camera has none.
    if (!camera->GetModuleParamJson(QStringLiteral("int"), 1, toolId, &json))
        return false;
    QMap<QString, QStringList> names;
    if (!camera->GetModuleNameMap(&names))
        return false;
    builder->BuildModuleParamMenu(json, menu, &names, english, false, false);
    QJsonObject communication;
    if (camera->GetModuleParamJson(QStringLiteral("COMMUNICATION"), 1, toolId, &communication))
        builder->AddModuleMenus(communication, menu, &names, english, false, false);
    return true;
}
