#pragma once

#include <QString>

#include "YdBranchConditionInfo.h"

class IYdDeviceControl;
class QMenu;
class YdParamMenuBuilder;

// Pieces of a branch's running-condition sentence, shared by the cards that state it.
class BranchCondition
{
public:
    // Fills menu with the parameters a branch condition may name (those of the camera's modules
    // and its communication). False when the camera gave no parameters or no name map.
    static bool BuildParamMenu(IYdDeviceControl* camera, YdParamMenuBuilder* builder, QMenu* menu, int toolId,
                               bool english);
    // Display path of the parameter whose key path is key, searched depth first through the
    // menu's actions and submenus; empty when there is none.
    static QString ParamName(const QMenu* menu, const QString& key, bool english);
    // *found tells an empty name from a key the menu does not have.
    static QString ParamName(const QMenu* menu, const QString& key, bool english, bool* found);
    // Name of the first condition entry whose value is the current one (the entry's own name,
    // as the camera's other pages and the name map know it); empty when no entry matches.
    static QString CurrentEntryName(const BRANCH_CONDITION_INFO& info);
};
