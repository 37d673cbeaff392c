/*
 * Implements the base of a tool card. Each MODULE_RESULT whose module ID matches the card's tool
 * becomes a value text, a range text and a result code, and SigUpdate is then emitted so the
 * subclass repaints. When the tool list changes and this card's tool is the current module, the
 * card copies its custom name from the tool box and then either repaints or rereads its OK limits
 * from the camera. EditTool opens the editor through the tool box and watches it for Close or
 * destruction, both of which end in EditorClosed. The mouse handlers let the edit button and
 * double-click act only when IsEditAllowed agrees.
 */
#include "ToolBasicItem.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>

#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "ToolLimitFeatures.h"
#include "YdAnswerGuard.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdToolEditorWatch.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "YdWindowTickets.h"

namespace {

// Marks a branch card's tool type; the string is compared exactly, case included.
bool IsBranchType(const QString& type) { return type == QLatin1String("ifmodule"); }

} // namespace

ToolBasicItem::ToolBasicItem(const YdToolBox::BaseToolInfo& tool, QWidget* parent, int mode)
    : TVNCustomWidget(parent), m_stToolInfo(tool), m_nMode(mode)
{
    // Roles without tool-editing rights get edit-button state 3 from the start. Here -1 is passed
    // as the camera, while IsEditAllowed later asks with the card's own camera.
    const USER_ROLE role = YdUtilInteface::GetLoginRole(-1);
    if ((role == USER_ROLE_TECHNICIAN && !YdUtilInteface::IsFunctionAllowed(TECH_AUTHORITY_TOOLS_APPLICATION, -1))
        || role == USER_ROLE_OPERATOR)
        m_nEditBtnState = 3;
}

ToolBasicItem::~ToolBasicItem()
{
    if (m_pEditor)
        m_pEditor->removeEventFilter(this);
}

QString ToolBasicItem::DisplayName() const
{
    // A custom name is used in every language; otherwise the Chinese kit language picks the CN
    // name and any other language picks the EN name.
    if (!m_stToolInfo.strCustomName.isEmpty())
        return m_stToolInfo.strCustomName;
    return TVNCustom::language() == TVNCustom::LanguageChinese ? m_stToolInfo.strNameCN : m_stToolInfo.strNameEN;
}

QString ToolBasicItem::ShownName() const
{
    return DisplayName() + QLatin1Char(' ') + QString::number(m_stToolInfo.nToolID);
}

QString ToolBasicItem::RangeText() const
{
    // Measure limits (type 4) are floats printed with two decimals, so 1.5 and 3 give "OK
    // Range:1.50-3.00". Every other type prints the integer limits as they are.
    if (m_nStatisticsType == 4)
        return tr("OK Range:%1-%2").arg(QString::number(double(m_fLimitLow), 'f', 2),
                                        QString::number(double(m_fLimitHigh), 'f', 2));
    return tr("OK Range:%1-%2").arg(m_nLimitLow).arg(m_nLimitHigh);
}

void ToolBasicItem::SetRunResult(const MODULE_RESULT& result)
{
    // Results of other tools are dropped, so the card only ever keeps a result of its own tool.
    if (result.nModuleID != m_stToolInfo.nToolID)
        return;
    // Stored before anything else so that changeEvent can replay it when the language changes.
    m_stResult = result;
    QString value;
    QString range;
    const MODULE_STATISTICS& st = result.stStatistics;
    m_nStatisticsType = st.nStatisticsType;
    if (result.nSingleStatus == 2) {
        ResetRunResult();
        // On the run page a tool that did not run in this frame (its branch's condition did not
        // hold) says so as a tool without a value does, rather than showing nothing.
        if (IsRunPage()) {
            m_strValue = QStringLiteral("--");
            emit SigUpdate();
        }
        return;
    }
    // Status 0 means the tool gave no value: each type then shows "--" in place of a value, while
    // the range text is still filled in.
    const bool noValue = result.nSingleStatus == 0;
    switch (m_nStatisticsType) {
    case 1: {
        // Any nonzero nModuleResult counts as OK here, and zero as NG.
        value = noValue ? QStringLiteral("--") : (result.nModuleResult != 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
        // The judge text follows ZRNInterface's language, not the TVNCustom language DisplayName
        // uses. When the camera gives no text, one is built from nNotExistOK.
        range = ZRNInterface::language() == QLatin1String("CH") ? st.stExist.strJudgeCN : st.stExist.strJudgeEN;
        if (range.isEmpty())
            range = st.stExist.nNotExistOK != 0 ? tr("Not Exist = OK") : tr("Exist = OK");
        break;
    }
    case 2:
        if (!noValue)
            value = st.stNumber.nNumber < 10000 ? QString::number(st.stNumber.nNumber) : QStringLiteral("9999");
        m_nLimitLow = int(st.stNumber.nLimitLow);
        m_nLimitHigh = int(st.stNumber.nLimitHigh);
        range = RangeText();
        break;
    case 3:
        if (!noValue) {
            // A FLOAT similarity gets two decimals and a percent sign, so 87.456 shows 87.46%. An
            // integer similarity of 1000 or more shows as 999...%.
            if (st.stSimilarity.strValueType == QLatin1String("FLOAT"))
                value = QStringLiteral("%1%").arg(QString::number(double(st.stSimilarity.fValue), 'f', 2));
            else if (st.stSimilarity.nValue < 1000)
                value = QStringLiteral("%1%").arg(st.stSimilarity.nValue);
            else
                value = QStringLiteral("999...%");
        }
        // Stored in the integer limit fields, which RangeText reads for every type but 4.
        m_nLimitLow = st.stSimilarity.nLimitLow;
        m_nLimitHigh = st.stSimilarity.nLimitHigh;
        range = RangeText();
        break;
    case 4:
        if (!noValue)
            value = QString::number(double(st.stMeasure.fValue), 'f', 2);
        // Stored in the float limit fields, which RangeText reads only for type 4.
        m_fLimitLow = st.stMeasure.fLimitLow;
        m_fLimitHigh = st.stMeasure.fLimitHigh;
        range = RangeText();
        break;
    default:
        break;
    }
    // Type 1 already set "--" above. For types 2 to 4 the switch left the value empty when there
    // was none, so it is set here. An unknown type keeps both texts empty.
    if (noValue && m_nStatisticsType >= 2 && m_nStatisticsType <= 4)
        value = QStringLiteral("--");
    m_strValue = value;
    m_strRange = range;
    // The raw module result is kept for painting; -1, set by ResetRunResult, means no result.
    m_nResult = result.nModuleResult;
    emit SigUpdate();
}

void ToolBasicItem::ResetRunResult()
{
    // m_nStatisticsType is not reset, so RefreshLimits still knows which limits to read after a
    // reset.
    m_stResult = MODULE_RESULT();
    m_strValue.clear();
    m_strRange.clear();
    m_nResult = -1;
    m_nLimitLow = m_nLimitHigh = 0;
    m_fLimitLow = m_fLimitHigh = 0;
    emit SigUpdate();
}

void ToolBasicItem::SetSelected(bool selected)
{
    // Only a real change emits SigUpdate, so repeated calls with the same value cause no repaint.
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    emit SigUpdate();
}

QSize ToolBasicItem::GetCardSize() const
{
    // The size depends only on the mode value; any mode not listed gets 446 by 92.
    switch (m_nMode) {
    case 2:
        return QSize(366, 92);
    case 5:
        return QSize(396, 84);
    case 6:
        return QSize(326, 88);
    default:
        return QSize(446, 92);
    }
}

bool ToolBasicItem::IsEditAllowed() const
{
    // A technician needs the tools-application right on this card's camera, an operator may never
    // edit, and any other role may.
    const int camera = YdWindowTickets::CameraOf(this);
    const USER_ROLE role = YdUtilInteface::GetLoginRole(camera);
    if (role == USER_ROLE_TECHNICIAN)
        return YdUtilInteface::IsFunctionAllowed(TECH_AUTHORITY_TOOLS_APPLICATION, camera);
    return role != USER_ROLE_OPERATOR;
}

void ToolBasicItem::RefreshLimits()
{
    // Without a camera nothing changes and no SigUpdate is emitted.
    IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this);
    if (camera == nullptr)
        return;
    // The names the run page's cards write the limits under.
    const QString prefix = ToolLimitFeatures::Prefix(m_stToolInfo.strToolType);
    // The %1 in each parameter name is replaced by the type's prefix. A read that fails leaves the
    // previous limit as it was.
    auto readInt = [&](const char* format, int* out) {
        IntValueInfo info;
        if (camera->GetIntValue(QString::fromLatin1(format).arg(prefix).toLatin1().constData(), &info))
            *out = int(info.nCurValue);
    };
    auto readFloat = [&](const char* format, float* out) {
        FloatValueInfo info;
        if (camera->GetFloatValue(QString::fromLatin1(format).arg(prefix).toLatin1().constData(), &info))
            *out = info.fCurValue;
    };
    switch (m_nStatisticsType) {
    case 2:
        readInt("%1NumberLimitLow", &m_nLimitLow);
        readInt("%1NumberLimitHigh", &m_nLimitHigh);
        m_strRange = RangeText();
        break;
    case 3:
        readInt("%1SimilarityLimitLow", &m_nLimitLow);
        readInt("%1SimilarityLimitHigh", &m_nLimitHigh);
        m_strRange = RangeText();
        break;
    case 4:
        readFloat("%1MeasureLimitLow", &m_fLimitLow);
        readFloat("%1MeasureLimitHigh", &m_fLimitHigh);
        m_strRange = RangeText();
        break;
    default:
        break;
    }
    emit SigUpdate();
}

void ToolBasicItem::notify(int messageId, void*)
{
    // Only the tool-list-changed message counts, and only on the card whose tool is the current
    // module; other cards keep their names.
    if (messageId != YD_MSG_TOOL_LIST_CHANGED || m_stToolInfo.nToolID != YdUtilInteface::GetCurrentModuleID())
        return;
    if (IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface()) {
        const QList<YdToolBox::BaseToolInfo> tools = box->GetToolList(0);
        for (const YdToolBox::BaseToolInfo& t : tools) {
            if (t.nToolID == m_stToolInfo.nToolID) {
                m_stToolInfo.strCustomName = t.strCustomName;
            } else if (t.nToolID == m_stToolInfo.nParentID) {
                for (const YdToolBox::BaseToolInfo& c : t.lstChildren)
                    if (c.nToolID == m_stToolInfo.nToolID)
                        m_stToolInfo.strCustomName = c.strCustomName;
            }
        }
    }
    // In run mode 2 or on the run page the card only repaints. Elsewhere the limits are reread,
    // and RefreshLimits emits SigUpdate itself.
    if (YdUtilInteface::GetRunMode() == 2 || IsRunPage()) {
        emit SigUpdate();
        return;
    }
    RefreshLimits();
}

void ToolBasicItem::EditTool(bool bNewTool)
{
    // The card may go while the box below asks (its camera lost, the list rebuilt).
    const QPointer<ToolBasicItem> self(this);
    emit SigSelectItem();
    if (IsRunPage()) {
        // The camera may load another scheme while the box is up: its tool of this number is
        // another one.
        YdAnswerGuard asked(this, YdWindowTickets::CameraOf(this));
        // In run mode 2 the user must answer 1 to go on. A refusal, a guard that reports no
        // device, or a card deleted while the box was up all end the call with nothing changed.
        if (YdUtilInteface::GetRunMode() == 2
            && (TVNCustomMessageBox::ask(this, tr("Before editing the project or the tools, the running of the "
                                                  "project will stop. Continue?"),
                                         QString(), 3) != 1
                || asked.Device() == nullptr || self.isNull()))
            return;
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        if (plugin == nullptr)
            return;
        const int camera = YdWindowTickets::CameraOf(this);
        // Image saving is stopped only when it runs on this card's camera, and the broadcast tells
        // other listeners that saving changed.
        if (plugin->GetSavingDeviceIndex() == camera) {
            plugin->StopSaveImage(camera, true);
            YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED);
        }
        // The current render mode is saved before it is set to 0.
        YdUtilInteface::SaveRenderMode();
        YdUtilInteface::SetRenderMode(0, true);
    }
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    // The tool box edits the tools of the camera shown: another camera's would be opened.
    if (box == nullptr || !YdWindowTickets::ToolBoxServes(this))
        return;
    // Marked open before the editor exists, and cleared again if OpenToolEditor returns null.
    m_bEditorOpen = true;
    QWidget* page = parentWidget();
    // The editor's parent is the nearest edit or run page up the widget tree, or null when there
    // is none.
    while (page != nullptr && !page->inherits("SchemeEditWidget") && !page->inherits("SchemeRunWidget"))
        page = page->parentWidget();
    // Computed before SetCurrentModuleID overwrites the current module; it then decides whether
    // the base image runs again.
    const bool changed = m_stToolInfo.nToolID != YdUtilInteface::GetCurrentModuleID();
    YdUtilInteface::SetCurrentModuleID(m_stToolInfo.nToolID);
    if (IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this)) {
        QString info;
        camera->GetModuleEditInfo(&info, m_stToolInfo.strToolType);
    }
    if (IsRunPage())
        YdUtilInteface::SetViewState(2);
    QWidget* editor = box->OpenToolEditor(quint16(m_stToolInfo.nToolID), IsRunPage(), bNewTool, page);
    if (editor != nullptr) {
        // Only one editor is filtered at a time: the previous one stops being watched when a
        // different one arrives.
        if (m_pEditor && m_pEditor != editor)
            m_pEditor->removeEventFilter(this);
        m_pEditor = editor;
        editor->installEventFilter(this);
        // A window destroyed without a Close event (deleted by its owner) ends editing as well.
        connect(editor, &QObject::destroyed, this, &ToolBasicItem::EditorClosed, Qt::UniqueConnection);
        // the run view comes back however it goes (the card may be gone by then)
        if (IsRunPage())
            YdToolEditorWatch::Instance()->Watch(editor);
    } else {
        m_bEditorOpen = false;
    }
    // The base image runs again when the current tool changed, when the tool is new, or when it
    // sits in a branch (parent ID 0 or more). The flag goes to listeners by pointer.
    bool runAgain = changed || bNewTool || m_stToolInfo.nParentID >= 0;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);
    YdListenManager::Instance()->Broadcast(YD_MSG_TOOL_EDITOR_OPENED);
}

void ToolBasicItem::LeaveBus()
{
    // findChildren searches at every depth, so cards nested inside nested branches leave the bus
    // as well.
    YdListenManager::Instance()->RemoveListener(this);
    for (ToolBasicItem* inner : findChildren<ToolBasicItem*>())
        YdListenManager::Instance()->RemoveListener(inner);
}

void ToolBasicItem::EditorClosed()
{
    // the Close event and the window's destruction both end editing: say it once
    const bool wasOpen = m_bEditorOpen;
    m_bEditorOpen = false;
    emit SigUpdate();
    if (wasOpen && !IsRunPage())
        emit SigEditorClosed(m_stToolInfo.nToolID);
}

bool ToolBasicItem::eventFilter(QObject* watched, QEvent* event)
{
    // The Close event is not consumed here; it goes on to the base filter.
    if (watched == m_pEditor && event->type() == QEvent::Close)
        EditorClosed();
    return TVNCustomWidget::eventFilter(watched, event);
}

void ToolBasicItem::mousePressEvent(QMouseEvent* event)
{
    // A press counts only inside the edit-button rectangle that the subclass sets. State 1 draws
    // the button pressed until release.
    if (IsEditAllowed() && m_rectEditBtn.contains(event->pos())) {
        m_bPressed = true;
        m_nEditBtnState = 1;
        event->accept();
        update();
        return;
    }
    TVNCustomWidget::mousePressEvent(event);
}

void ToolBasicItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Once a press began on the button, a release anywhere opens the editor. The button then goes
    // back to state 0.
    if (IsEditAllowed() && m_bPressed) {
        EditTool(false);
        event->accept();
        m_nEditBtnState = 0;
        m_bPressed = false;
        update();
        return;
    }
    TVNCustomWidget::mouseReleaseEvent(event);
}

void ToolBasicItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPointer<ToolBasicItem> self(this);
    if (IsEditAllowed()) {
        // A branch opens its editor only if the camera accepts it as the current module and the
        // IfmodulePriFixtureEnable read succeeds; the value read is not checked.
        if (!IsBranchType(m_stToolInfo.strToolType)) {
            EditTool(false);
        } else if (IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this)) {
            IntValueInfo info;
            if (camera->SetCurrentModule(m_stToolInfo.nToolID) && camera->GetIntValue("IfmodulePriFixtureEnable", &info))
                EditTool(false);
        }
    }
    // Editing may have asked first, and the card gone meanwhile.
    if (!self.isNull())
        TVNCustomWidget::mouseDoubleClickEvent(event);
}

void ToolBasicItem::mouseMoveEvent(QMouseEvent* event)
{
    // Later tests overwrite earlier ones, so where rectangles overlap the value tip wins over the
    // range tip, and the range tip over the name tip. The name tip appears only when the painted
    // name was elided, and an empty tip clears it.
    QString tip;
    if (m_rectName.contains(event->pos()) && m_bNameElided)
        tip = DisplayName() + QLatin1Char(' ') + QString::number(m_stToolInfo.nToolID);
    if (m_rectRange.contains(event->pos()) && !m_strRange.isEmpty())
        tip = m_strRange;
    if (m_rectValue.contains(event->pos()) && !m_strValue.isEmpty())
        tip = m_strValue;
    setToolTip(tip);
    TVNCustomWidget::mouseMoveEvent(event);
}

void ToolBasicItem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Copied first because SetRunResult writes m_stResult. Replaying it rebuilds the tr()
        // texts in the new language, and only a stored result carrying this tool's ID is replayed.
        const MODULE_RESULT last = m_stResult;
        if (last.nModuleID == m_stToolInfo.nToolID)
            SetRunResult(last);
        update();
    }
    TVNCustomWidget::changeEvent(event);
}
