/*
 * Pure decisions over the camera's module tree, screen rectangles and module-parameter JSON, with
 * no state kept between calls beyond one constant lookup map. The tool filter keeps only ids 10 to
 * 199. Tree walks are recursive and depth-first, so a branch's tools come out nested under it.
 * MayCreate both filters what the picker offers and checks the pick afterwards. The placement
 * helpers take global rectangles and only clamp numbers; they never touch a widget.
 */
#include "YdToolBoxRules.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMap>

namespace {
const int kFirstToolId = 10;
const int kFirstProtocolId = 200;

// Index 0 of a name entry is English and index 1 is Chinese; a raw name missing from the map, or
// with an empty entry, shows as itself.
QString Shown(const QMap<QString, QStringList>& names, const QString& raw, bool english)
{
    const QStringList entry = names.value(raw);
    const QString name = entry.value(english ? 0 : 1);
    return name.isEmpty() ? raw : name;
}

// Each parameter with a PubName copies the prefix, so siblings never share a path. A SubObject
// array is a group that extends the path and is walked, so only leaves are appended. A parameter
// without a PubName is skipped together with everything under it.
void AddLeaves(const QJsonArray& params, const QMap<QString, QStringList>& names, bool english,
               const YdToolBoxRules::LinkChoice& prefix, QList<YdToolBoxRules::LinkChoice>* out)
{
    for (const QJsonValue& v : params) {
        const QJsonObject p = v.toObject();
        const QString name = p.value(QStringLiteral("PubName")).toString();
        if (name.isEmpty())
            continue;
        YdToolBoxRules::LinkChoice choice = prefix;
        choice.shown.append(Shown(names, name, english));
        choice.key += QLatin1Char('.') + name;
        if (p.value(QStringLiteral("SubObject")).isArray())
            AddLeaves(p.value(QStringLiteral("SubObject")).toArray(), names, english, choice, out);
        else
            out->append(choice);
    }
}
}

// Ids 10 to 199 inclusive are tools.
bool YdToolBoxRules::IsTool(const MODULE_INFO& m) { return m.nModuleID >= kFirstToolId && m.nModuleID < kFirstProtocolId; }

YdToolBox::BaseToolInfo YdToolBoxRules::ToolInfo(const MODULE_INFO& m, bool shown)
{
    YdToolBox::BaseToolInfo t;
    t.nToolID = m.nModuleID;
    t.nParentID = m.nParentID;
    t.nResultShown = shown ? 1 : 0;
    t.strToolType = m.strModuleName;
    t.strNameEN = m.strEnName;
    t.strNameCN = m.strChName;
    t.strCustomName = m.strReserved;
    return t;
}

QList<YdToolBox::BaseToolInfo> YdToolBoxRules::ToolList(const QList<MODULE_INFO>& tree, const QHash<int, bool>& shown)
{
    QList<YdToolBox::BaseToolInfo> out;
    for (const MODULE_INFO& m : tree) {
        if (!IsTool(m))
            continue;
        // A tool with no entry in shown counts as drawing its results.
        YdToolBox::BaseToolInfo t = ToolInfo(m, shown.value(m.nModuleID, true));
        t.lstChildren = ToolList(m.subModules, shown);
        out.append(t);
    }
    return out;
}

// Pre-order search; the result points into the given list, so it is valid only while that list
// lives.
const MODULE_INFO* YdToolBoxRules::Find(const QList<MODULE_INFO>& tree, int id)
{
    for (const MODULE_INFO& m : tree) {
        if (m.nModuleID == id)
            return &m;
        if (const MODULE_INFO* sub = Find(m.subModules, id))
            return sub;
    }
    return nullptr;
}

bool YdToolBoxRules::MayCreate(const QString& type, const MODULE_INFO* parent)
{
    if (type.isEmpty())
        return false;
    // At top level any non-empty type may be created; under a parent, the parent must be a branch
    // and the new type must not be one.
    return parent == nullptr || (IsBranch(parent->strModuleName) && !IsBranch(type));
}

QList<COMM_MODULE_TYPE_INFO> YdToolBoxRules::Offered(const QList<COMM_MODULE_TYPE_INFO>& catalogue, const MODULE_INFO* parent)
{
    QList<COMM_MODULE_TYPE_INFO> out;
    for (const COMM_MODULE_TYPE_INFO& t : catalogue)
        if (MayCreate(t.strInfo[0], parent))
            out.append(t);
    return out;
}

int YdToolBoxRules::InsertPosition(const QList<MODULE_INFO>& tree, int parentId, int editorToolId)
{
    const MODULE_INFO* parent = parentId > 0 ? Find(tree, parentId) : nullptr;
    QList<MODULE_INFO> siblings;
    // Only tools count as siblings, so the position numbers tools and skips system modules.
    for (const MODULE_INFO& m : parent != nullptr ? parent->subModules : tree)
        if (IsTool(m))
            siblings.append(m);
    // Example: tool siblings 11, 12, 13 with the editor on 12 (i = 1) give 3, meaning before the
    // third sibling, just after 12. The editor on 13 gives 0 (append), and so does an editor not
    // among the siblings.
    for (int i = 0; i < siblings.size(); ++i)
        if (siblings.at(i).nModuleID == editorToolId)
            return i + 1 < siblings.size() ? i + 2 : 0;
    return 0;
}

QPoint YdToolBoxRules::EditorPosition(const QRect& screen, const QRect& view, const QSize& editor)
{
    const int spaceLeft = view.left() - screen.left();
    const int spaceRight = screen.right() - view.right();
    int x;
    // Example: a screen from 0 to 1919, a view from 400 to 1500 and an editor 380 wide give
    // spaceLeft 400, so x = 20.
    if (spaceLeft >= editor.width())
        x = view.left() - editor.width();
    else if (spaceRight >= editor.width())
        x = view.right() + 1;
    else if (spaceLeft >= spaceRight)
        x = screen.left();
    else
        x = screen.right() + 1 - editor.width();
    // qMax keeps the upper bound from falling below the left edge when the editor is wider than
    // the area, so such an editor is pinned to the left edge.
    x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - editor.width()));
    const int y = qBound(screen.top(), view.top(), qMax(screen.top(), screen.bottom() + 1 - editor.height()));
    return QPoint(x, y);
}

QSize YdToolBoxRules::EditorSize(const QRect& screen, const QRect& view, const QSize& preferred, int minimumWidth,
                                 int minimumHeight)
{
    // The wider free side of the two decides whether narrowing leaves a usable editor.
    const int side = qMax(view.left() - screen.left(), screen.right() - view.right());
    int width = qMin(preferred.width(), screen.width());
    if (side >= minimumWidth)
        width = qMin(width, side);
    int height = qMin(preferred.height(), screen.height());
    // What lies above the view's top (the window's title bar and its buttons) stays free: the
    // editor is shortened to the room from there down, unless that room is too short to use.
    const int below = screen.bottom() + 1 - qMax(screen.top(), view.top());
    // Example: an area from 0 to 1079, a view top at 100 and a preferred height of 1200 give 1080
    // from the screen cap, then below = 980, so 980.
    if (below >= minimumHeight)
        height = qMin(height, below);
    return QSize(width, height);
}

int YdToolBoxRules::ActionOfPageEvent(int reason)
{
    // Keys are page-event reasons and values the view's action codes; any other reason looks up as
    // -1.
    static const QMap<int, int> actions{{11, 1}, {15, 2}, {13, 3}, {10, 4}, {12, 5}, {14, 9}, {16, 10},
                                        {18, 17}, {19, 24}, {20, 20}, {21, 21}, {23, 23}, {25, 25}};
    return actions.value(reason, -1);
}

bool YdToolBoxRules::RerunsOnBaseImage(int reason)
{
    // Only these three reasons count; any other page event leaves the base image alone.
    const int valueWritten = 1, commandExecuted = 2, regionCleared = 12;
    return reason == valueWritten || reason == commandExecuted || reason == regionCleared;
}

bool YdToolBoxRules::ChangesToolCard(int reason, const QString& feature)
{
    // "M12.BlobNumberLimitLow" or the plain name: number, similarity and measure ranges
    const int valueWritten = 1;
    return reason == valueWritten
        && (feature.endsWith(QLatin1String("LimitLow")) || feature.endsWith(QLatin1String("LimitHigh")));
}

QList<YdToolBoxRules::LinkChoice> YdToolBoxRules::LinkChoices(const QJsonObject& modules,
                                                              const QMap<QString, QStringList>& names, bool english)
{
    QList<LinkChoice> out;
    for (const QJsonValue& v : modules.value(QStringLiteral("data")).toArray()) {
        const QJsonObject m = v.toObject();
        // toInt(-1) turns a missing or non-numeric ModuleID into -1, which the next check drops
        // together with modules whose type is empty.
        const QString id = QString::number(m.value(QStringLiteral("ModuleID")).toInt(-1));
        const QString type = m.value(QStringLiteral("ModuleName")).toString();
        if (id == QLatin1String("-1") || type.isEmpty())
            continue;
        LinkChoice prefix;
        // The first step shows the id with the translated type; the key keeps the raw type, and
        // AddLeaves appends each PubName to it after a dot.
        prefix.shown.append(id + QLatin1Char(' ') + Shown(names, type, english));
        prefix.key = id + QLatin1Char(' ') + type;
        AddLeaves(m.value(QStringLiteral("SubObject")).toArray(), names, english, prefix, &out);
    }
    return out;
}

QString YdToolBoxRules::LinkFilter(const QString& valueType, const QString& key)
{
    // A value type takes precedence over the key, and both empty ask with the FILTER_NULL filter.
    if (!valueType.isEmpty())
        return valueType;
    return key.isEmpty() ? QStringLiteral("FILTER_NULL") : key;
}
