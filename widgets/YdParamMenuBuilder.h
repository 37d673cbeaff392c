#pragma once

#include "ActionData.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

class QMenu;
class TVNCustomMenu;

// Fills a cascading menu from a camera's module-parameter JSON and its name map: one submenu per
// module, a submenu per parameter group, an action per parameter carrying an ACTION_DATA.
// GUI thread only; keeps no state beyond the style selector given to every submenu.
class YdParamMenuBuilder
{
public:
    explicit YdParamMenuBuilder(const QString& styleSelector);

    // Clears the menu, then AddModuleMenus. False for a null menu or no module array.
    bool BuildModuleParamMenu(const QJsonObject& modules, QMenu* menu, const QMap<QString, QStringList>* names,
                              bool english, bool formatted, bool allElements);
    // Appends one submenu per module of "data" without clearing the menu first.
    bool AddModuleMenus(const QJsonObject& modules, QMenu* menu, const QMap<QString, QStringList>* names,
                        bool english, bool formatted, bool allElements);

private:
    void AddParamActions(const QJsonObject& object, TVNCustomMenu* menu, const QMap<QString, QStringList>* names,
                         ACTION_DATA prefix, bool english, bool formatted, bool allElements);

    QString m_strStyleSelector;
};
