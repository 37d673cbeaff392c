/*
 * Hosts the editor that the parameter-UI plug-in builds for one protocol module of a camera, and
 * answers the plug-in's change callback. InitUi creates the editor and registers the static
 * OnParamChanged with the widget as owner. The callback sends a written value to AnnounceEnable,
 * which reads the module's enable state back from the camera and emits SigEnableChanged. It sends
 * a reference request to ShowParamMenu, which lists other modules' results. onMenuClicked writes
 * the chosen reference and asks the plug-in to redraw the node. m_node carries the requested
 * parameter from the callback to the menu click.
 */
#include "CommunicationParamWidget.h"

#include <QtCore/QJsonObject>
#include <QtGui/QCursor>
#include <QtWidgets/QVBoxLayout>

#include "IYdDeviceControl.h"
#include "IYdParamPageRefresh.h"
#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomObject.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
// Reason codes the plug-in passes to the change callback; OnParamChanged ignores every other
// reason.
const int kValueWritten = 1;
const int kReferenceRequested = 17;
}

// The module is moved in. InitUi's result is dropped, so a failed build leaves m_editor null, and
// the other methods check for that.
CommunicationParamWidget::CommunicationParamWidget(QWidget* parent, MODULE_INFO module, int cameraIndex)
    : TVNCustomWidget(parent), m_module(std::move(module)), m_camera(cameraIndex)
{
    InitUi();
}

CommunicationParamWidget::~CommunicationParamWidget()
{
    // The editor came from the plug-in, so it goes back through ReleaseParamUI instead of being
    // deleted; the menu builder has no parent and is deleted by hand.
    IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface();
    if (pages != nullptr && m_editor != nullptr) {
        pages->ReleaseParamUI(m_editor);
        m_editor = nullptr;
    }
    delete m_menuBuilder;
}

bool CommunicationParamWidget::InitUi()
{
    // The menu and its builder are made before the device checks, so they exist even when no
    // editor can be built; ShowParamMenu uses the builder without a null check.
    m_menu = new TVNCustomMenu(this);
    m_menu->cSetStyleSelector(QStringLiteral("OT_Menu_GrayWhite"));
    m_menuBuilder = new YdParamMenuBuilder(QStringLiteral("OT_Menu_GrayWhite"));
    if (!connect(m_menu, SIGNAL(triggered(QAction*)), this, SLOT(onMenuClicked(QAction*))))
        return false;

    IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface();
    IYdDeviceControl* device = m_camera.Device();
    // A module the camera no longer has gets no editor, and the widget stays empty.
    if (pages == nullptr || device == nullptr || !device->ModuleExists(m_module))
        return false;
    // An editor left from an earlier build is released first, so only one editor belongs to this
    // widget.
    if (m_editor != nullptr) {
        pages->ReleaseParamUI(m_editor);
        m_editor = nullptr;
    }
    m_editor = pages->CreateParamUI(device, m_module.nModuleID, false, this);
    if (m_editor == nullptr)
        return false;
    // Only an editor that is a TVNCustomObject takes the themed background; any other keeps its
    // own.
    if (auto* styled = dynamic_cast<TVNCustomObject*>(m_editor))
        styled->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_CommunicationSet_ParamWidget_Bg"));
    // The widget itself is the owner pointer handed back to OnParamChanged, which casts it back to
    // reach this page.
    pages->RegisterChangeCallback(m_editor, &CommunicationParamWidget::OnParamChanged, this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_editor);
    return true;
}

void CommunicationParamWidget::OnParamChanged(int reason, void* node, void* owner)
{
    // Everything arrives as void pointers, so each is checked, and the owner is recovered with
    // qobject_cast; an owner that is not a CommunicationParamWidget is ignored.
    if (owner == nullptr || node == nullptr || (reason != kReferenceRequested && reason != kValueWritten))
        return;
    auto* page = qobject_cast<CommunicationParamWidget*>(static_cast<QObject*>(owner));
    if (page == nullptr)
        return;
    auto* param = static_cast<YdParseUIXml::ParamNode*>(node);
    if (reason == kValueWritten) {
        page->AnnounceEnable(param);
        return;
    }
    // The node is kept for onMenuClicked, which runs from the menu's triggered signal while exec
    // is open.
    page->m_node = param;
    page->ShowParamMenu();
}

void CommunicationParamWidget::AnnounceEnable(const YdParseUIXml::ParamNode* node)
{
    // Only the module's own enable parameter counts: for module name X it must be named
    // "X_enable". The state is then read from the camera rather than taken from the node, and
    // nothing is emitted when that read fails.
    const QString enableFeature = m_module.strModuleName + QStringLiteral("_enable");
    if (node->attrs.value(QStringLiteral("Name")) != enableFeature)
        return;
    IYdDeviceControl* device = m_camera.Device();
    bool enabled = false;
    const QByteArray feature = enableFeature.toLocal8Bit();
    if (device != nullptr && device->GetCommProtocolEnable(m_module.nModuleID, feature.constData(), &enabled))
        emit SigEnableChanged(m_module.nModuleID, enabled);
}

void CommunicationParamWidget::RefreshEditor()
{
    // a page plug-in without the refresh keeps the rows it showed until the page is built again
    IYdParamPageRefresh* pages = YdUtilInteface::GetParamPageRefresh();
    if (pages != nullptr && m_editor != nullptr)
        pages->RefreshParamUI(m_editor);
}

void CommunicationParamWidget::ShowParamMenu()
{
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (m_menu == nullptr || m_node == nullptr || device == nullptr)
        return;
    QJsonObject modules;
    // Results that this node (key and number) may reference are fetched as JSON. The builder turns
    // them into actions, named in English when the client language is ENG.
    device->GetModuleParamJson(m_node->key, m_node->number, m_module.nModuleID, &modules);
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    const bool english = ZRNInterface::language(false) == QLatin1String("ENG");
    m_menuBuilder->BuildModuleParamMenu(modules, m_menu, &names, english, false, false);
    // An empty menu means no module offers a result this parameter can take, so the user gets a
    // warning instead of an empty popup.
    if (m_menu->actions().isEmpty()) {
        TVNCustomMessageBox::warning(this, tr("No supported communication modes."), tr("Prompt"), 1, QString());
        return;
    }
    m_menu->exec(QCursor::pos());
}

void CommunicationParamWidget::onMenuClicked(QAction* pAction)
{
    if (m_node == nullptr || pAction == nullptr)
        return;
    // The action's key path is split at its first space and first dot: "3 Tcp.Result" gives source
    // id 3 and path "Result". Without a space the whole text goes to toInt, which gives 0 for text
    // that is not a number.
    const QString reference = pAction->data().value<ACTION_DATA>().strKeyPath;
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    // "<module id> <module>.<path>": the id before the first space, the path after the first dot.
    const int space = reference.indexOf(QLatin1Char(' '));
    const int sourceId = (space < 0 ? reference : reference.left(space)).toInt();
    const int dot = reference.indexOf(QLatin1Char('.'));
    const QString path = dot < 0 ? reference : reference.mid(dot + 1);
    const QByteArray feature = m_node->featureName.toLocal8Bit();
    // The sub-parameter link is written first. A "sub_param" node needs nothing more; any other
    // kind also stores the full reference text as its string value. && stops at the first failed
    // write.
    const bool stored =
        device->SetSubParam(m_node->number, m_module.nModuleID, feature.constData(), sourceId, path.toLocal8Bit().constData())
        && (m_node->kind == QLatin1String("sub_param")
            || device->SetStringValueRaw(feature.constData(), reference.toLocal8Bit().constData()));
    if (!stored) {
        // The editor keeps the stored reference; the user learns why the choice did not take.
        TVNCustomMessageBox::simple(this, tr("Setting the reference failed."), device->GetLastErrorText(), tr("Error"),
                                    TVNCustomMessageBox::IconError, false);
        return;
    }
    // After a stored reference the plug-in redraws the edited node so it shows the new reference.
    if (IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface())
        pages->UpdateParamUI(m_editor, m_node);
}
