/*
 * Fills a menu from a JSON description of modules. Each element of the "data" array becomes a
 * submenu titled with the module's ID and name. Each entry of that module's "SubObject" array
 * becomes an action, and an entry with its own "SubObject" array becomes a nested submenu instead.
 * Every action carries an ACTION_DATA holding its path three ways: Chinese, English and raw key
 * names. BuildModuleParamMenu first clears the menu and deletes its earlier submenus;
 * AddModuleMenus only appends.
 */
#include "YdParamMenuBuilder.h"

#include "TVNCustomMenu.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QVariant>

#include <new>

namespace {
// English and Chinese display names of a raw name; the map is used only with 4 or more entries.
void DisplayNames(const QMap<QString, QStringList>* names, const QString& raw, QString* english, QString* chinese)
{
    *english = raw;
    *chinese = raw;
    // With no map, or with no full entry for the name, both display names stay the raw name.
    if (!names)
        return;
    auto it = names->constFind(raw);
    if (it != names->cend() && it.value().size() >= 4) {
        *english = it.value().at(0);
        *chinese = it.value().at(1);
    }
}

QString TypeSuffix(const QString& type)
{
    // The suffix is a format for the value's type; any type not listed gets none.
    if (type == QLatin1String("int"))
        return QStringLiteral("(%0d)");
    if (type == QLatin1String("string") || type == QLatin1String("image"))
        return QStringLiteral("(%s)");
    if (type == QLatin1String("float"))
        return QStringLiteral("(%1.3f)");
    return QString();
}

// The suffix holds "%" characters of its own, so the parts are joined, not substituted.
QString LeafPath(const QString& prefix, const QString& name, const QString& suffix, bool formatted, bool allElements)
{
    // For example, unformatted, prefix "3 Blob" and name "Area" give "3 Blob.Area". Formatted with
    // type int they give "<3 Blob.Area(%0d)>[*]" when allElements is set, and otherwise end in
    // "[0]".
    if (!formatted)
        return prefix + QLatin1Char('.') + name;
    return QLatin1Char('<') + prefix + QLatin1Char('.') + name + suffix + QLatin1Char('>')
           + (allElements ? QStringLiteral("[*]") : QStringLiteral("[0]"));
}
}

YdParamMenuBuilder::YdParamMenuBuilder(const QString& styleSelector)
    : m_strStyleSelector(styleSelector)
{
}

bool YdParamMenuBuilder::BuildModuleParamMenu(const QJsonObject& modules, QMenu* menu,
                                              const QMap<QString, QStringList>* names, bool english,
                                              bool formatted, bool allElements)
{
    if (!menu)
        return false;
    // clear() drops the actions only; the submenus they opened are our children and would pile up.
    QList<QMenu*> subMenus;
    for (QAction* action : menu->actions()) {
        // Only submenus owned by this menu are collected; a menu merely opened by an action but
        // owned elsewhere is left alone.
        if (action->menu() && action->menu()->parent() == menu)
            subMenus.append(action->menu());
    }
    menu->clear();
    // They are deleted only after clear() has removed the actions that opened them.
    qDeleteAll(subMenus);
    return AddModuleMenus(modules, menu, names, english, formatted, allElements);
}

bool YdParamMenuBuilder::AddModuleMenus(const QJsonObject& modules, QMenu* menu,
                                        const QMap<QString, QStringList>* names, bool english, bool formatted,
                                        bool allElements)
{
    if (!menu)
        return false;
    const QJsonValue data = modules.value(QLatin1String("data"));
    // A missing, non-array or empty "data" returns false and adds nothing, so on a rebuild the
    // menu is left empty.
    if (!data.isArray() || data.toArray().isEmpty())
        return false;

    for (const QJsonValue& element : data.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject module = element.toObject();
        // A missing or non-numeric ModuleID becomes 0, so such a module is titled "0" followed by
        // its name.
        const QString id = QStringLiteral("%1").arg(module.value(QLatin1String("ModuleID")).toInt(0));
        const QString name = module.value(QLatin1String("ModuleName")).toString();
        QString enName;
        QString chName;
        DisplayNames(names, name, &enName, &chName);

        // The submenu is a child of the menu, which is how BuildModuleParamMenu finds it and
        // deletes it later. A failed allocation returns false at once, and the submenus already
        // added stay.
        TVNCustomMenu* subMenu = new (std::nothrow) TVNCustomMenu(menu);
        if (!subMenu)
            return false;
        subMenu->cSetStyleSelector(m_strStyleSelector);

        ACTION_DATA prefix;
        prefix.strChPath = id + QLatin1Char(' ') + chName;
        prefix.strEnPath = id + QLatin1Char(' ') + enName;
        prefix.strKeyPath = id + QLatin1Char(' ') + name;
        // The title shows only the language asked for, while all three paths are kept for the
        // actions below.
        subMenu->setTitle(english ? prefix.strEnPath : prefix.strChPath);

        AddParamActions(module, subMenu, names, prefix, english, formatted, allElements);
        // The submenu is added even when the module has no parameters, and then stays empty.
        menu->addMenu(subMenu);
    }
    return true;
}

void YdParamMenuBuilder::AddParamActions(const QJsonObject& object, TVNCustomMenu* menu,
                                         const QMap<QString, QStringList>* names, ACTION_DATA prefix,
                                         bool english, bool formatted, bool allElements)
{
    const QJsonValue children = object.value(QLatin1String("SubObject"));
    if (!children.isArray() || children.toArray().isEmpty())
        return;

    for (const QJsonValue& element : children.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject param = element.toObject();
        const QString pubName = param.value(QLatin1String("PubName")).toString();
        const QString type = param.value(QLatin1String("PubNameType")).toString();
        QString enName;
        QString chName;
        DisplayNames(names, pubName, &enName, &chName);
        const QString visible = english ? enName : chName;

        // A parameter with its own SubObject array becomes a submenu and gets no action; its type
        // is ignored, and an empty array still gives an empty submenu.
        if (param.value(QLatin1String("SubObject")).isArray()) {
            TVNCustomMenu* group = new (std::nothrow) TVNCustomMenu(menu);
            if (!group)
                continue;
            group->cSetStyleSelector(m_strStyleSelector);
            group->setTitle(visible);
            ACTION_DATA child;
            // Group paths are joined plainly, without a suffix or brackets; only leaf paths take
            // the formatted form.
            child.strChPath = prefix.strChPath + QLatin1Char('.') + chName;
            child.strEnPath = prefix.strEnPath + QLatin1Char('.') + enName;
            child.strKeyPath = prefix.strKeyPath + QLatin1Char('.') + pubName;
            // The whole-array form applies to a module's direct parameters only.
            AddParamActions(param, group, names, child, english, formatted, false);
            menu->addMenu(group);
            continue;
        }

        const QString suffix = TypeSuffix(type);
        ACTION_DATA data;
        // All three paths take the same suffix and form; only the names differ by language.
        data.strChPath = LeafPath(prefix.strChPath, chName, suffix, formatted, allElements);
        data.strEnPath = LeafPath(prefix.strEnPath, enName, suffix, formatted, allElements);
        data.strKeyPath = LeafPath(prefix.strKeyPath, pubName, suffix, formatted, allElements);
        data.strType = type;

        // Each action is a child of the menu it sits in, so it is deleted along with that menu.
        QAction* action = new QAction(menu);
        action->setText(visible);
        // The paths travel with the action, so a handler of the triggered action reads them back
        // through QAction::data().
        action->setData(QVariant::fromValue(data));
        menu->addAction(action);
    }
}
