/*
 * Builds one output module's parameter page on the bound camera through the parameter-UI plug-in
 * and answers the link requests that page raises. BuildPage finds or creates the module and
 * registers the static OnParamChanged with `this` as owner, so a request from the page comes back
 * to this object. The request stores the requesting node and opens a menu of the values the scheme
 * publishes; a click on it writes the chosen path into that node's feature. InitMenu must have run
 * first, or no menu is shown.
 */
#include "ModuleParamLink.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QJsonObject>

#include "ActionData.h"
#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdCameraPutBack.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
// The only callback reason OnParamChanged serves; every other reason returns at once.
const int kLinkRequested = 17;
}

// Parented to the host, so the link goes with it; the camera is fixed here from the options.
ModuleParamLink::ModuleParamLink(QWidget* host, const Options& options)
    : QObject(host), m_host(host), m_options(options), m_camera(options.cameraIndex)
{
}

ModuleParamLink::~ModuleParamLink()
{
    ReleasePage();
    delete m_menuBuilder;
}

bool ModuleParamLink::InitMenu()
{
    // Repeat calls return true without a second menu, builder or connection.
    if (m_menu != nullptr)
        return true;
    m_menu = new TVNCustomMenu(m_host);
    m_menu->cSetStyleSelector(m_options.menuStyle);
    m_menuBuilder = new YdParamMenuBuilder(m_options.menuStyle);
    return connect(m_menu, SIGNAL(triggered(QAction*)), this, SLOT(onMenuClicked(QAction*)));
}

void ModuleParamLink::ReleasePage()
{
    IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface();
    // m_page is a QPointer, so a page already deleted reads as null and is not handed back.
    if (pages != nullptr && !m_page.isNull())
        pages->ReleaseParamUI(m_page);
    m_page.clear();
}

QWidget* ModuleParamLink::BuildPage()
{
    IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface();
    IYdDeviceControl* device = m_camera.Device();
    if (pages == nullptr || device == nullptr)
        return nullptr;
    // opening the page adds the module to a scheme that has none
    MODULE_INFO module = device->GetModuleIdByName(m_options.moduleName);
    // A missing module is created by name; if it still does not exist, no page is made.
    if (!device->ModuleExists(module))
        module = device->CreateModule(m_options.moduleName, 0);
    if (!device->ModuleExists(module))
        return nullptr;
    m_moduleId = module.nModuleID;
    // The old page is released before a new one is made, so a link holds at most one page.
    ReleasePage();
    m_node = nullptr;   // belonged to the released page
    m_page = pages->CreateParamUI(device, m_moduleId, m_options.editorPage, m_host);
    if (m_page.isNull())
        return nullptr;
    // `this` travels as the owner pointer and is cast back in OnParamChanged.
    pages->RegisterChangeCallback(m_page, &ModuleParamLink::OnParamChanged, this);
    return m_page;
}

void ModuleParamLink::OnParamChanged(int reason, void* record, void* owner)
{
    if (reason != kLinkRequested || record == nullptr || owner == nullptr)
        return;
    // qobject_cast rejects an owner that is not a ModuleParamLink.
    auto* link = qobject_cast<ModuleParamLink*>(static_cast<QObject*>(owner));
    if (link == nullptr)
        return;
    // Kept so the menu click knows which parameter to write.
    link->m_node = static_cast<YdParseUIXml::ParamNode*>(record);
    link->ShowParamMenu();
}

void ModuleParamLink::ShowParamMenu()
{
    IYdDeviceControl* device = m_camera.ForWrite(m_host);
    if (m_menu == nullptr || m_node == nullptr || device == nullptr)
        return;
    QJsonObject modules;
    device->GetOutputParamJson(m_node->valueTypeName, m_node->number, m_options.moduleName, &modules);
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    if (m_menuBuilder != nullptr)
        m_menuBuilder->BuildModuleParamMenu(modules, m_menu, &names, ZRNInterface::language() == QLatin1String("ENG"),
                                            false, false);
    // An empty menu gives the warning from the options' translation context instead of an empty
    // popup.
    if (m_menu->actions().isEmpty()) {
        TVNCustomMessageBox::warning(m_host, QCoreApplication::translate(m_options.emptyContext, m_options.emptyText),
                                     QCoreApplication::translate(m_options.emptyContext, "Prompt"), 1);
        return;
    }
    m_menu->exec(QCursor::pos());
}

void ModuleParamLink::onMenuClicked(QAction* pAction)
{
    if (m_node == nullptr || pAction == nullptr)
        return;
    // "<module id> <module>.<group>.<parameter>", internal names, no value format
    const QString path = pAction->data().value<ACTION_DATA>().strKeyPath;
    IYdDeviceControl* device = m_camera.ForWrite(m_host);
    if (device == nullptr)
        return;
    const QByteArray feature = m_node->featureName.toLocal8Bit();
    if (m_options.linkMode == 1) {
        // Example: path "3 Blob.Result.Count" gives sourceId 3 and rest "Result.Count"; with no
        // dot, rest is empty.
        const int sourceId = path.section(QLatin1Char(' '), 0, 0).toInt();
        const int dot = path.indexOf(QLatin1Char('.'));
        const QByteArray rest = (dot < 0 ? QString() : path.mid(dot + 1)).toLocal8Bit();
        if (!device->SetSubParam(1, m_moduleId, feature.constData(), sourceId, rest.constData()))
            return;
    }
    // If the binding fails, nothing is written; the full path becomes the feature's string value.
    if (!device->SetStringValueRaw(feature.constData(), path.toLocal8Bit().constData()))
        return;
    // The page is refreshed only after both writes succeeded.
    if (IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface())
        pages->UpdateParamUI(m_page, m_node);
    // The camera stays on its base image after this run: put back by the camera's logout or the
    // client's end unless the run page stops it first (in the wizard, its own run is held).
    if (!YdCameraPutBack::Holds(YdCameraPutBack::WindowRun(), m_camera.Index()))
        YdCameraPutBack::Hold(YdCameraPutBack::WindowRun(), m_camera.Index(),
                              QStringLiteral("the base image's run for a linked parameter"),
                              [](IYdDeviceControl* camera) { camera->StopRunMode(); });
    device->RunBaseImageMode();
}
