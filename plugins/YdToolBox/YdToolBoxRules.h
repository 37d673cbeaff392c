#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "BaseToolInfo.h"
#include "YdControlTypes.h"

// What the tool box decides without a window: which modules are tools, the tool list, what the
// picker offers, where a new tool goes, and how page events become image-view actions.
class YdToolBoxRules
{
public:
    // Tools are the modules from id 10 below the protocols (200 up); system modules are not.
    static bool IsTool(const MODULE_INFO& module);
    // Tools of the scheme in run order, a branch's tools in lstChildren; shown[id] (default
    // true) fills the result-shown flag.
    static QList<YdToolBox::BaseToolInfo> ToolList(const QList<MODULE_INFO>& tree, const QHash<int, bool>& shown);
    static YdToolBox::BaseToolInfo ToolInfo(const MODULE_INFO& module, bool shown);
    // Module of that id anywhere in the tree; null when absent.
    static const MODULE_INFO* Find(const QList<MODULE_INFO>& tree, int id);
    // A branch cannot hold a branch, and tools go only into branches.
    static bool MayCreate(const QString& type, const MODULE_INFO* parent);
    static QList<COMM_MODULE_TYPE_INFO> Offered(const QList<COMM_MODULE_TYPE_INFO>& catalogue, const MODULE_INFO* parent);
    // Creation position after the open editor's tool when it shares the parent (1-based
    // "before the n-th sibling"); 0 appends.
    static int InsertPosition(const QList<MODULE_INFO>& tree, int parentId, int editorToolId);
    // Image-view action of a page event; -1 for events the view does not take.
    static int ActionOfPageEvent(int reason);
    // A written value the tool cards show (the OK range): the view is told that the tool list
    // changed, so the card of the edited tool reads its range again.
    static bool ChangesToolCard(int reason, const QString& feature);
    // A page event that changed the tool on the camera (a value written, a command carried out, a
    // region cleared): the tool runs again on the base image, so its result follows the edit.
    static bool RerunsOnBaseImage(int reason);
    // Top-left corner of a tool editor of that size (global coordinates) beside the image view, so
    // the region to draw on stays free: left of the view where it fits, else right of it, else at
    // the screen's edge on the wider side; top at the view's top; always inside the screen.
    static QPoint EditorPosition(const QRect& screen, const QRect& view, const QSize& editor);
    // Size of a tool editor that would rather be `preferred`: narrowed to the wider free side
    // beside the view when that side is at least `minimumWidth`, never taller than the screen,
    // and no taller than the room from the view's top down when that room is at least
    // `minimumHeight` (so that it opens level with the view, below the window's own controls).
    static QSize EditorSize(const QRect& screen, const QRect& view, const QSize& preferred, int minimumWidth,
                            int minimumHeight);
    static bool IsBranch(const QString& type) { return type == QLatin1String("ifmodule"); }

    // One value a linked parameter may read: its menu path ("12 Code Reading", "Result",
    // "Count") and the reference written to the camera ("12 coderecog.Result.Count").
    struct LinkChoice
    {
        QStringList shown;
        QString key;
    };
    // The published values of the camera's module-parameter JSON ({"data":[{"ModuleID",
    // "ModuleName","SubObject":[...]}]}), named through the name map ([English, Chinese, ...]) in
    // the camera's order; groups are steps of the path.
    static QList<LinkChoice> LinkChoices(const QJsonObject& modules, const QMap<QString, QStringList>& names, bool english);
    // The filter a linked parameter asks the camera with: its value type, else its key, else all.
    static QString LinkFilter(const QString& valueType, const QString& key);
};
