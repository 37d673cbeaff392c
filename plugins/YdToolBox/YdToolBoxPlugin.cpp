#include "YdToolBoxPlugin.h"

#include <QCoreApplication>
#include <QPointer>

#include <QtCore/QLoggingCategory>

#include <iterator>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "ParamNode.h"
#include "YdAnswerTarget.h"
#include "YdPageWatch.h"
#include "YdPluginPath.h"
#include "YdToolBoxRules.h"
#include "YdToolEditor.h"
#include "YdToolPicker.h"

using YdToolBox::BaseToolInfo;

namespace {
Q_LOGGING_CATEGORY(lcToolBox, "qxk.toolbox")
const unsigned kActionShowRoi = 1;
const unsigned kActionToolListChanged = 14;
const unsigned kActionRunBaseImageAgain = 22;
// Narrower than this, an editor is not squeezed beside the view but goes over its edge.
const int kEditorMinimumWidth = 380;
// Shorter than this, an editor rather goes up over the window's top than be shortened further.
const int kEditorMinimumHeight = 300;
// the client's language (the widget kit's), not the system's
bool Chinese() { return TVNCustom::language() == TVNCustom::LanguageChinese; }
}

YdToolBoxPlugin::~YdToolBoxPlugin()
{
    // an editor still open at exit outlives the root; it checks for it before every call
    if (m_editor != nullptr)
        m_editor->deleteLater();
}

IYdParseUIXmlInterface* YdToolBoxPlugin::Pages()
{
    if (m_pages == nullptr) {
        m_pages = qobject_cast<IYdParseUIXmlInterface*>(Yd::LoadPlugin(QStringLiteral("YdParseUIXml"), IYdParseUIXmlInterface_iid));
        if (m_pages == nullptr)
            qCWarning(lcToolBox) << "parameter-UI plug-in not available: tool editors stay closed";
    }
    return m_pages;
}

void YdToolBoxPlugin::SetDevice(IYdDeviceControl* device)
{
    if (device != m_device && m_editor != nullptr)
        m_editor->CloseSilently();
    m_device = device;
}

QString YdToolBoxPlugin::ShownPrefix(const QString& scheme) const
{
    return QStringLiteral("%1|%2|").arg(m_device->GetDeviceKey(), scheme);
}

QString YdToolBoxPlugin::ShownKey(int toolId)
{
    return ShownPrefix(m_device->GetCurrentSchemeName()) + QString::number(toolId);
}

QHash<int, bool> YdToolBoxPlugin::ShownFlags()
{
    QHash<int, bool> flags;
    if (m_device == nullptr)
        return flags;
    const QString prefix = ShownPrefix(m_device->GetCurrentSchemeName());
    for (auto it = m_shown.constBegin(); it != m_shown.constEnd(); ++it)
        if (it.key().startsWith(prefix))
            flags.insert(it.key().mid(prefix.size()).toInt(), it.value());
    return flags;
}

QList<BaseToolInfo> YdToolBoxPlugin::GetToolList(int mode)
{
    Q_UNUSED(mode) // both modes list the same tools
    if (m_device == nullptr)
        return {};
    return YdToolBoxRules::ToolList(m_device->GetModuleTree(), ShownFlags());
}

bool YdToolBoxPlugin::SetResultDisplay(const QMap<int, bool>& changes)
{
    if (m_device == nullptr)
        return false;
    const QList<MODULE_INFO> tree = m_device->GetModuleTree();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        const MODULE_INFO* m = YdToolBoxRules::Find(tree, it.key());
        if (m != nullptr && YdToolBoxRules::IsTool(*m))
            m_shown.insert(ShownKey(it.key()), it.value());
    }
    return true;
}

void YdToolBoxPlugin::CarryResultDisplay(const QString& from, const QString& to, bool keepSource)
{
    if (m_device == nullptr || from == to)
        return;
    const QString source = ShownPrefix(from);
    const QString target = ShownPrefix(to);
    // The new name starts from the source's choice, not from what an older scheme of that name left.
    for (auto it = m_shown.begin(); it != m_shown.end();)
        it = it.key().startsWith(target) ? m_shown.erase(it) : std::next(it);
    QHash<QString, bool> carried;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (!it.key().startsWith(source)) {
            ++it;
            continue;
        }
        carried.insert(target + it.key().mid(source.size()), it.value());
        it = keepSource ? std::next(it) : m_shown.erase(it);
    }
    for (auto it = carried.constBegin(); it != carried.constEnd(); ++it)
        m_shown.insert(it.key(), it.value());
}

BaseToolInfo YdToolBoxPlugin::InfoOf(int toolId)
{
    const QList<MODULE_INFO> tree = m_device->GetModuleTree();
    const MODULE_INFO* m = YdToolBoxRules::Find(tree, toolId);
    if (m == nullptr)
        return BaseToolInfo();
    const QList<BaseToolInfo> children = YdToolBoxRules::ToolList(m->subModules, ShownFlags());
    BaseToolInfo info = YdToolBoxRules::ToolInfo(*m, ShownFlags().value(toolId, true));
    info.lstChildren = children;
    return info;
}

BaseToolInfo YdToolBoxPlugin::CreateTool(int addMode, QObject* owner, int parentToolId)
{
    if (m_device == nullptr)
        return BaseToolInfo();
    const QList<MODULE_INFO> tree = m_device->GetModuleTree();
    const MODULE_INFO* parent = parentToolId > 0 ? YdToolBoxRules::Find(tree, parentToolId) : nullptr;
    if (parentToolId > 0 && (parent == nullptr || !YdToolBoxRules::IsBranch(parent->strModuleName)))
        return BaseToolInfo();
    IYdDeviceControl* const device = m_device;
    // The scheme the tool is picked for: the camera may load another one while the picker is up.
    const YdAnswerTarget asked(device);
    const QPointer<QObject> asking(owner);
    // On the heap: a window it was opened over may go while it is up, and take it along.
    QPointer<YdToolPicker> picker = new YdToolPicker(YdToolBoxRules::Offered(m_device->GetSupportedToolModules(), parent),
                                                     Chinese(), qobject_cast<QWidget*>(owner));
    const int answer = picker->exec();
    if (picker.isNull())
        return BaseToolInfo();
    const QString type = picker->SelectedType();
    delete picker.data();
    // The camera lost or another one taken meanwhile: the choice was made for that one.
    if (answer != 1 || m_device != device || m_device == nullptr)
        return BaseToolInfo();
    const YdAnswerTarget::Change change = asked.Check(m_device);
    if (change != YdAnswerTarget::Unchanged) {
        TVNCustomMessageBox::warning(qobject_cast<QWidget*>(asking.data()), asked.Why(change, m_device),
                                     QCoreApplication::translate("YdToolEditor", "Prompt"));
        return BaseToolInfo();
    }
    if (!YdToolBoxRules::MayCreate(type, parent))
        return BaseToolInfo();
    const int position = addMode == 0 && m_editor != nullptr
        ? YdToolBoxRules::InsertPosition(tree, parentToolId, m_editor->ToolId()) : 0;
    const MODULE_INFO created = m_device->CreateModuleIn(type, parentToolId, position);
    if (created.nModuleID < 0)
        return BaseToolInfo();
    // A new tool draws its results, whatever a deleted tool of that number was set to.
    m_shown.remove(ShownKey(created.nModuleID));
    return InfoOf(created.nModuleID);
}

void YdToolBoxPlugin::Reset()
{
    // The Result Display choices stay: they belong to a camera's scheme, not to this session
    // with it (a camera switch or a new login finds them again).
    if (m_editor != nullptr)
        m_editor->CloseSilently();
}

BaseToolInfo YdToolBoxPlugin::CopyTool(quint16 toolId)
{
    if (m_device == nullptr)
        return BaseToolInfo();
    const MODULE_INFO copy = m_device->CopyModule(toolId);
    if (copy.nModuleID < 0)
        return BaseToolInfo();
    m_shown.remove(ShownKey(copy.nModuleID));
    for (const MODULE_INFO& child : copy.subModules)
        m_shown.remove(ShownKey(child.nModuleID));
    return InfoOf(copy.nModuleID);
}

bool YdToolBoxPlugin::DeleteTool(int toolId, bool last)
{
    Q_UNUSED(last)
    if (m_device == nullptr)
        return false;
    const QList<MODULE_INFO> tree = m_device->GetModuleTree();
    const MODULE_INFO* m = YdToolBoxRules::Find(tree, toolId);
    if (m == nullptr || !YdToolBoxRules::IsTool(*m))
        return false;
    if (m_editor != nullptr && (m_editor->ToolId() == toolId || YdToolBoxRules::Find(m->subModules, m_editor->ToolId()) != nullptr))
        m_editor->close();
    // a branch's tools first, so the camera never holds orphans; one the camera keeps keeps the
    // branch too (false: the caller reads the tools again and says so)
    for (const MODULE_INFO& child : m->subModules) {
        if (!m_device->DeleteModule(child.nModuleID))
            return false;
        m_shown.remove(ShownKey(child.nModuleID));
    }
    if (!m_device->DeleteModule(toolId))
        return false;
    m_shown.remove(ShownKey(toolId));
    return true;
}

QWidget* YdToolBoxPlugin::OpenToolEditor(quint16 toolId, bool runPage, bool newTool, QWidget* parent)
{
    if (m_device == nullptr || Pages() == nullptr)
        return nullptr;
    const BaseToolInfo info = InfoOf(toolId);
    if (!info.valid() || !YdToolBoxRules::IsTool(m_device->GetModuleInfo(toolId)))
        return nullptr;
    if (m_editor != nullptr)
        m_editor->close();
    QWidget* page = Pages()->CreateParamUI(m_device, toolId, true, nullptr);
    if (page == nullptr)
        return nullptr;
    m_editor = new YdToolEditor(this, Pages(), page, toolId, parent);
    m_editor->SetTitleSource(info, runPage);
    PlaceBesideView(m_editor);
    m_editor->show();
    if (newTool)
        QMetaObject::invokeMethod(page, "FocusFirstRow");
    if (YdParseUIXml::ParamNode* roi = m_editor->FirstRoiNode())
        SendAction(kActionShowRoi, roi);
    return m_editor;
}

void YdToolBoxPlugin::PlaceBesideView(QWidget* editor) const
{
    QWidget* view = m_view.data();
    if (view == nullptr || !view->isVisible())
        return;
    QScreen* screen = view->screen();
    if (screen == nullptr)
        return;
    // The editor keeps its working size (its page scrolls), narrowed to the room beside the view:
    // shrunk to its size hint it would show a single row behind a scroll bar.
    const QRect viewRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    // Inside the window the view sits in, so that it never hangs over its edges onto other
    // programs; a view that is a window of its own gets the editor beside it.
    QRect area = screen->availableGeometry();
    const QRect window = view->window()->frameGeometry();
    if (view->window() != view && area.intersects(window))
        area &= window;
    editor->resize(YdToolBoxRules::EditorSize(area, viewRect, editor->size(), kEditorMinimumWidth, kEditorMinimumHeight));
    editor->move(YdToolBoxRules::EditorPosition(area, viewRect, editor->frameGeometry().size()));
}

int YdToolBoxPlugin::GetCurrentTool() { return m_editor != nullptr ? m_editor->ToolId() : -1; }

void YdToolBoxPlugin::Close()
{
    if (m_editor != nullptr)
        m_editor->close();
}

void YdToolBoxPlugin::RegisterActionCallback(YdToolBoxActionCallback callback, QWidget* view)
{
    m_callback = callback;
    m_view = view;
}

QWidget* YdToolBoxPlugin::GetCurrentParamHandle() { return m_editor != nullptr ? m_editor->Page() : nullptr; }

void YdToolBoxPlugin::SendAction(unsigned action, YdParseUIXml::ParamNode* node)
{
    if (m_callback != nullptr)
        m_callback(action, node, m_view.data());
}

void YdToolBoxPlugin::ForwardPageEvent(int reason, YdParseUIXml::ParamNode* node)
{
    const int action = YdToolBoxRules::ActionOfPageEvent(reason);
    // the view's box or picker may outlast the editor's page and so the node (the camera lost
    // while it is up)
    const YdPageWatch page(GetCurrentParamHandle());
    if (action >= 0)
        SendAction(unsigned(action), node);
    if (page.Gone())
        return;
    if (node != nullptr && YdToolBoxRules::ChangesToolCard(reason, node->featureName))
        SendAction(kActionToolListChanged, node);
    if (YdToolBoxRules::RerunsOnBaseImage(reason))
        SendAction(kActionRunBaseImageAgain, node);
}

void YdToolBoxPlugin::EditorGone(YdToolEditor* editor)
{
    if (m_editor == editor)
        m_editor = nullptr;
}
