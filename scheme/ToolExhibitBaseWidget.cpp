/*
 * Holds the behaviour that every run-page tool card shares. A card registers with the listen
 * manager when it is built and leaves when it is destroyed. Through the window tickets, it stays
 * bound to the camera and scheme that were shown at that time. Init runs the four set-up steps of
 * the subclass in order, stops at the first failure and calls UnInit, then fills the texts. A
 * tool-list change message refreshes the custom name, and a language change replays the last
 * result so that texts built from it are made again.
 */
#include "ToolExhibitBaseWidget.h"

#include <QEvent>

#include "IYdToolBoxInterface.h"
#include "TVNCustom.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"

ToolExhibitBaseWidget::ToolExhibitBaseWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent)
    : TVNCustomWidget(parent), m_tool(tool)
{
    // Registered so that notify receives broadcast messages; the destructor removes the card
    // again, so none reach it after destruction.
    YdListenManager::Instance()->AddListener(this, 1);
    // A card is built for the scheme shown now: its range dragged or its Edit clicked once the
    // camera switched changes nothing in the scheme loaded since.
    YdWindowTickets::MarkSchemePart(this);
}

ToolExhibitBaseWidget::~ToolExhibitBaseWidget()
{
    YdListenManager::Instance()->RemoveListener(this);
}

int ToolExhibitBaseWidget::CameraIndex() const
{
    return YdWindowTickets::CameraOf(this);
}

IYdDeviceControl* ToolExhibitBaseWidget::Camera() const
{
    return YdWindowTickets::DeviceOf(this);
}

bool ToolExhibitBaseWidget::Init()
{
    // The order matters: the layout places the widgets, and the connections and data use both. A
    // failure skips every later step, so UnInit must cope with parts that were only partly
    // created.
    if (!InitWidgets() || !InitLayout() || !InitConnections() || !InitData()) {
        UnInit();
        return false;
    }
    UpdateTexts();
    return true;
}

QString ToolExhibitBaseWidget::DisplayName() const
{
    QString name = m_tool.strCustomName;
    // Example: no custom name, English kit, tool 5 with English name "Blob" gives "Blob 5".
    if (name.isEmpty())
        name = TVNCustom::language() == TVNCustom::LanguageEnglish ? m_tool.strNameEN : m_tool.strNameCN;
    return name + QLatin1Char(' ') + QString::number(m_tool.nToolID);
}

bool ToolExhibitBaseWidget::IsEditable() const
{
    // A technician may edit only with the tools-application authority, an operator never may, and
    // any other role always may.
    switch (YdUtilInteface::GetLoginRole(-1)) {
    case USER_ROLE_TECHNICIAN:
        return YdUtilInteface::IsFunctionAllowed(TECH_AUTHORITY_TOOLS_APPLICATION, -1);
    case USER_ROLE_OPERATOR:
        return false;
    default:
        return true;
    }
}

void ToolExhibitBaseWidget::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ToolExhibitBaseWidget::notify(int messageId, void*)
{
    // Reacts only while this card's tool is the current module. A nested tool is listed under its
    // parent's children, so both the top level and the parent's children are searched.
    if (messageId != YD_MSG_TOOL_LIST_CHANGED || YdUtilInteface::GetCurrentModuleID() != m_tool.nToolID)
        return;
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr)
        return;
    const QList<YdToolBox::BaseToolInfo> tools = box->GetToolList(0);
    for (const YdToolBox::BaseToolInfo& t : tools) {
        if (t.nToolID == m_tool.nToolID)
            m_tool.strCustomName = t.strCustomName;
        if (t.nToolID == m_tool.nParentID)
            for (const YdToolBox::BaseToolInfo& sub : t.lstChildren)
                if (sub.nToolID == m_tool.nToolID)
                    m_tool.strCustomName = sub.strCustomName;
    }
    UpdateTexts();
}

void ToolExhibitBaseWidget::changeEvent(QEvent* event)
{
    TVNCustomWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Texts such as "Exist = OK" come from the result; apply it again in the new language.
        const MODULE_RESULT last = m_lastResult;
        SetRunResult(last, m_tool.nToolID);
        UpdateTexts();
    }
}
