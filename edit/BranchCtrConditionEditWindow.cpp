/*
 * Edits one branch tool's condition on the camera whose index is read from the parent window: its
 * custom name, the parameter the branch subscribes to, the result value or compare string tested
 * against it, and the fixture switch. Construction makes the tool the camera's current module and
 * builds and lays out the controls. It then reads the condition, fixture and judge kind before the
 * texts are filled. Edits write to the camera first and change cached values only once it
 * accepted; a refused name, result or fixture write puts the control back and shows the camera's
 * error. The fixture Edit button hides the window and runs the position-correction dialog through
 * BranchBaseImgInstance; a run-page message closes that dialog and then this window.
 */
#include "BranchCtrConditionEditWindow.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QTimer>

#include <cstring>
#include <memory>

#include "ActionData.h"
#include "BranchBaseImgInstance.h"
#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "ToolBranchRootWidget.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdParamMenuBuilder.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"

namespace {

// Names of the camera parameters this window reads and writes; kSubStatus holds the key of the
// parameter the branch tests.
const char kSubStatus[] = "SINGLE_if_sub_status";
const char kJudgeCondition[] = "IfmoduleIfJudgeCondition";
const char kJudgeKind[] = "IfmoduleIfJudgeIntOrString";
const char kCompareString[] = "IfmoduleIfJudgeCompareString";
const char kFixtureEnable[] = "IfmodulePriFixtureEnable";

// The window's camera; none once it is gone (nothing then reaches another camera).
IYdDeviceControl* Camera(int index)
{
    // Each caller here skips its camera calls when this yields null.
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr && index >= 0 ? manager->GetDevice(index) : nullptr;
}

// Padding, frame and drop-down arrow of the kit's combo box around its text.
constexpr int kComboChrome = 48;

bool English() { return TVNCustom::language() == TVNCustom::LanguageEnglish; }

void SetTitleStyle(TVNCustomLabel* label)
{
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(18);
    f.setWeight(75);
    label->cSetFont(f);
    label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_BranchConditionEdit_Title_Text"));
}

void SetContentStyle(TVNCustomLabel* label)
{
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(14);
    label->cSetFont(f);
    label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_BranchConditionEdit_Content_Text"));
}

QString EntryName(const EnumEntryList& entries, quint32 i)
{
    // Both reads are bounded by the buffer size, so a name that fills its buffer without a
    // terminator still ends there; an empty display name falls back to the symbolic one.
    QString name = QString::fromUtf8(entries.szDisplayName[i], int(qstrnlen(entries.szDisplayName[i], EnumEntryList::kDisplaySize)));
    if (name.isEmpty())
        name = QString::fromUtf8(entries.szSymbolic[i], int(qstrnlen(entries.szSymbolic[i], EnumEntryList::kNameSize)));
    return name;
}

} // namespace

BranchCtrConditionEditWindow::BranchCtrConditionEditWindow(const YdToolBox::BaseToolInfo& tool, QWidget* parent)
    : TVNCustomMainWindow(parent), m_stToolInfo(tool), m_cameraIndex(YdWindowTickets::CameraOf(parent))
{
    setObjectName(QStringLiteral("BranchCtrConditionEditWindow"));
    YdWindowTickets::MarkCamera(this, m_cameraIndex);
    // Zeroed so that, when the entry read fails, nCount is 0 and RetranslateUi puts nothing in the
    // result combo.
    std::memset(&m_stEntries, 0, sizeof(m_stEntries));
    // Listener, button bar and title controls are set up only after a full Init; when Init fails,
    // m_bInitialised stays false and changeEvent never retranslates.
    m_bInitialised = Init();
    if (m_bInitialised) {
        YdListenManager::Instance()->AddListener(this, 1);
        cSetEnableButtonBar(false);
        if (cTitleBar() != nullptr)
            cTitleBar()->cSetTitleControls(4);
    }
}

BranchCtrConditionEditWindow::~BranchCtrConditionEditWindow()
{
    YD_CORE_LOG(3, "BranchCtrConditionEditWindow::~BranchCtrConditionEditWindow", "delete BranchCtrConditionEditWindow");
    m_pSelectedAction.clear();
    // The builder is made with new in InitControls and deleted only here.
    delete m_pMenuBuilder;
    m_pMenuBuilder = nullptr;
    YdListenManager::Instance()->RemoveListener(this);
}

bool BranchCtrConditionEditWindow::Init()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    // The named reads below come after the tool is made the camera's current module; without a
    // camera, or when that call fails, Init stops before any control is created.
    if (camera == nullptr || !camera->SetCurrentModule(m_stToolInfo.nToolID))
        return false;
    if (!InitControls() || !InitLayout())
        return false;
    // RetranslateUi comes after the loads because it fills the combos and texts from the entries,
    // values and kind they read.
    LoadCondition();
    LoadFixture();
    LoadJudgeKind();
    RetranslateUi();
    return ConnectSignals();
}

bool BranchCtrConditionEditWindow::InitControls()
{
    m_pBasicTitle = new TVNCustomLabel(this);
    m_pNameLabel = new TVNCustomLabel(this);
    m_pNameEdit = new TVNCustomLineEdit(this);
    m_pNameEdit->setObjectName(QStringLiteral("editBranchName"));
    m_pConditionTitle = new TVNCustomLabel(this);
    m_pTypeLabel = new TVNCustomLabel(this);
    m_pIfLabel = new TVNCustomLabel(this);
    m_pResultIsLabel = new TVNCustomLabel(this);
    m_pRunBranchLabel = new TVNCustomLabel(this);
    m_pParamEdit = new TVNCustomLineEdit(this);
    m_pParamEdit->setObjectName(QStringLiteral("editBranchParam"));
    m_pParamMenu = new TVNCustomMenu(this, 1);
    m_pResultCombo = new TVNCustomComboBox(this);
    m_pResultCombo->setObjectName(QStringLiteral("comboBranchResult"));
    m_pCompareEdit = new TVNCustomLineEdit(this);
    m_pCompareEdit->setObjectName(QStringLiteral("editBranchCompare"));
    m_pTypeCombo = new TVNCustomComboBox(this);
    m_pTypeCombo->setObjectName(QStringLiteral("comboBranchType"));
    m_pFixtureTitle = new TVNCustomLabel(this);
    m_pFixtureEnableLabel = new TVNCustomLabel(this);
    m_pFixtureCheck = new TVNCustomCheckBox(this, TVNCustomCheckBox::StyleSwitch);
    m_pFixtureCheck->setObjectName(QStringLiteral("checkBranchFixture"));
    m_pFixtureLabel = new TVNCustomLabel(this);
    m_pFixtureEditBtn = new TVNCustomPushButton(this);
    m_pFixtureEditBtn->setObjectName(QStringLiteral("btnBranchFixtureEdit"));
    m_pMenuBuilder = new YdParamMenuBuilder(QStringLiteral("OT_Menu_GrayWhite"));

    // The height set here is replaced by LoadFixture and LoadJudgeKind; the width 650 stays only
    // when the judge kind is readable.
    setFixedSize(650, 395);
    // Connected before ConnectSignals adds OnPosCorrectionChanged, so on a toggle the rows follow
    // the switch first and the camera write runs after.
    connect(m_pFixtureCheck, &QCheckBox::stateChanged, this, [this](int) { UpdateFixtureRows(); });
    cSetBackgroundColor(QStringLiteral("#FFFFFF"));
    for (TVNCustomLabel* title : {m_pBasicTitle, m_pConditionTitle, m_pFixtureTitle})
        SetTitleStyle(title);
    for (TVNCustomLabel* content : {m_pTypeLabel, m_pIfLabel, m_pResultIsLabel, m_pRunBranchLabel, m_pFixtureEnableLabel,
                                    m_pFixtureLabel, m_pNameLabel})
        SetContentStyle(content);
    m_pNameEdit->setFixedSize(234, 32);
    m_pParamEdit->setFixedHeight(32);
    // Read-only: a parameter is chosen only from m_pParamMenu, which the edit's search button
    // opens.
    m_pParamEdit->setReadOnly(true);
    m_pParamEdit->cSetEnableSearchButton(true);
    m_pParamEdit->cSetEnableIntoSelected(false);
    m_pResultCombo->setFixedSize(60, 32);
    m_pCompareEdit->setFixedHeight(32);
    m_pTypeCombo->setFixedSize(200, 32);
    m_pFixtureEnableLabel->setFixedWidth(380);
    m_pFixtureCheck->setFixedSize(48, 28);
    m_pFixtureLabel->setFixedWidth(380);
    m_pFixtureEditBtn->setFixedSize(72, 30);
    m_pFixtureEditBtn->cSetStyleSelector(QStringLiteral("OT_Btn_Gray_WhiteBakground"));
    return true;
}

bool BranchCtrConditionEditWindow::InitLayout()
{
    m_pNameRow = new QHBoxLayout;
    m_pNameRow->setContentsMargins(0, 0, 0, 0);
    m_pNameRow->addWidget(m_pNameLabel);
    m_pNameRow->addSpacing(30);
    m_pNameRow->addWidget(m_pNameEdit);
    m_pNameRow->addStretch();
    m_pTypeRow = new QHBoxLayout;
    m_pTypeRow->setContentsMargins(0, 0, 0, 0);
    m_pTypeRow->setSpacing(12);
    m_pTypeRow->addWidget(m_pTypeLabel);
    m_pTypeRow->addWidget(m_pTypeCombo);
    m_pTypeRow->addStretch();
    // The type row appears only when LoadJudgeKind can read the judge kind from the camera.
    m_pTypeLabel->hide();
    m_pTypeCombo->hide();
    m_pConditionRow = new QHBoxLayout;
    m_pConditionRow->setContentsMargins(0, 0, 0, 0);
    m_pConditionRow->setSpacing(12);
    m_pConditionRow->addWidget(m_pIfLabel);
    m_pConditionRow->addWidget(m_pParamEdit, 1);
    m_pConditionRow->addWidget(m_pResultIsLabel);
    m_pConditionRow->addWidget(m_pResultCombo);
    m_pConditionRow->addWidget(m_pCompareEdit, 1);
    m_pConditionRow->addWidget(m_pRunBranchLabel);
    // Shown only for the communication-string kind, in place of the result combo.
    m_pCompareEdit->hide();
    m_pFixtureForm = new QFormLayout;
    m_pFixtureForm->setContentsMargins(0, 0, 0, 0);
    m_pFixtureForm->setVerticalSpacing(10);
    m_pFixtureForm->addRow(m_pFixtureEnableLabel, m_pFixtureCheck);
    m_pFixtureForm->addRow(m_pFixtureLabel, m_pFixtureEditBtn);

    auto* central = new TVNCustomWidget(this);
    central->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_BranchConditionEdit_Bg"));
    m_pMainLayout = new QVBoxLayout(central);
    m_pMainLayout->setContentsMargins(38, 38, 38, 38);
    m_pMainLayout->setSpacing(15);
    m_pMainLayout->addWidget(m_pBasicTitle);
    m_pMainLayout->addLayout(m_pNameRow);
    m_pMainLayout->addWidget(m_pConditionTitle);
    m_pMainLayout->addLayout(m_pTypeRow);
    m_pMainLayout->addSpacing(15);
    m_pMainLayout->addLayout(m_pConditionRow);
    m_pMainLayout->addWidget(m_pFixtureTitle);
    m_pMainLayout->addLayout(m_pFixtureForm);
    m_pMainLayout->addStretch();
    cSetCentralWidget(central);
    return true;
}

bool BranchCtrConditionEditWindow::ReadSubStatus(QString* out) const
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (camera == nullptr)
        return false;
    QJsonObject json;
    // The subscription JSON is preferred; when it can't be read, the plain string value is used
    // and its success decides the return.
    if (camera->GetSubStatusJson(m_stToolInfo.nToolID, kSubStatus, 1, &json)) {
        *out = YdUtilInteface::ParseSubscriptionData(json);
        return true;
    }
    return camera->GetStringValue(kSubStatus, out);
}

BRANCH_CONDITION_INFO* BranchCtrConditionEditWindow::MapEntry() const
{
    BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
    // contains is checked first because operator[] on a missing key would insert an empty entry
    // for this tool.
    if (map == nullptr || !map->contains(m_stToolInfo.nToolID))
        return nullptr;
    return &(*map)[m_stToolInfo.nToolID];
}

void BranchCtrConditionEditWindow::LoadCondition()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    m_strSubStatus.clear();
    const bool subRead = ReadSubStatus(&m_strSubStatus);
    bool entriesRead = false;
    bool valueRead = false;
    if (camera != nullptr) {
        // Read into a zeroed scratch list and copied over m_stEntries only on success, so a failed
        // read keeps the earlier list.
        auto entries = std::make_unique<EnumEntryList>();
        std::memset(entries.get(), 0, sizeof(EnumEntryList));
        entriesRead = camera->GetEnumEntries(kJudgeCondition, entries.get());
        if (entriesRead)
            m_stEntries = *entries;
        EnumValueInfo value;
        valueRead = camera->GetEnumValue(kJudgeCondition, &value);
        if (valueRead)
            m_stEnumValue = value;
    }
    // Each read is copied into the shared entry only when it succeeded, so a failed read leaves
    // the entry's earlier value.
    if (BRANCH_CONDITION_INFO* entry = MapEntry()) {
        if (subRead)
            entry->strSubStatus = m_strSubStatus;
        if (entriesRead)
            entry->stConditionList = m_stEntries;
        if (valueRead)
            entry->stCondition = m_stEnumValue;
    }
}

void BranchCtrConditionEditWindow::LoadFixture()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_pFixtureTitle, m_pFixtureEnableLabel, m_pFixtureCheck,
                                                      m_pFixtureLabel, m_pFixtureEditBtn})
        w->hide();
    // Fixture rows start hidden at the 315 px height; only a readable kFixtureEnable shows them
    // and grows the window to 395.
    m_bFixtureAvailable = false;
    m_nBaseHeight = 315;
    setFixedHeight(m_nBaseHeight);
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    IntValueInfo info;
    if (camera == nullptr || !camera->GetIntValue(kFixtureEnable, &info))
        return;
    m_stFixtureInfo = info;
    m_bFixtureAvailable = true;
    m_pFixtureTitle->show();
    m_pFixtureEnableLabel->show();
    m_pFixtureCheck->show();
    // The fixture row and its Edit button show only while the fixture is enabled: nCurValue 1
    // shows them, 0 hides them.
    m_pFixtureLabel->setVisible(info.nCurValue != 0);
    m_pFixtureEditBtn->setVisible(info.nCurValue != 0);
    m_nBaseHeight = 395;
    setFixedHeight(m_nBaseHeight);
}

void BranchCtrConditionEditWindow::ShowJudgeKind(int kind, bool deferMenu)
{
    // Blocked so that setting the index here starts none of the combo's handlers.
    QSignalBlocker block(m_pTypeCombo);
    // Any non-zero kind shows the communication-string item and its compare edit; 0 shows the
    // module-status item and the result combo.
    m_pTypeCombo->setCurrentIndex(kind != 0 ? 1 : 0);
    m_pCompareEdit->setVisible(kind != 0);
    m_pResultCombo->setVisible(kind == 0);
    if (kind != 0)
        LoadCompareString();
    // The menu key picks the choices: COMMUNICATION for strings, int for module status.
    const QString key = kind != 0 ? QStringLiteral("COMMUNICATION") : QStringLiteral("int");
    // From the menu's own signal the menu must not be rebuilt under the triggered action.
    if (deferMenu)
        QMetaObject::invokeMethod(this, [this, key] { LoadParamMenu(key); }, Qt::QueuedConnection);
    else
        LoadParamMenu(key);
}

void BranchCtrConditionEditWindow::LoadJudgeKind()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    IntValueInfo info;
    if (camera != nullptr && camera->GetIntValue(kJudgeKind, &info)) {
        m_pTypeLabel->show();
        m_pTypeCombo->show();
        {
            QSignalBlocker block(m_pTypeCombo);
            m_pTypeCombo->clear();
            m_pTypeCombo->addItem(tr("Module Status"), 0);
            m_pTypeCombo->addItem(tr("Communication String"), 1);
        }
        // 60 px more for the type row, e.g. 455 with the fixture rows and 375 without.
        setFixedHeight(m_nBaseHeight + 60);
        // The camera kind and the shown kind start equal, both reduced to 0 or 1.
        m_nJudgeKind = m_nUiJudgeKind = info.nCurValue != 0 ? 1 : 0;
        ShowJudgeKind(m_nJudgeKind, false);
    } else {
        // Without a judge kind, the window narrows to 600 and tests module status only.
        setFixedWidth(600);
        m_pTypeCombo->hide();
        m_pCompareEdit->hide();
        m_pResultCombo->show();
        m_nJudgeKind = 0;
        LoadParamMenu(QStringLiteral("int"));
    }
    if (BRANCH_CONDITION_INFO* entry = MapEntry())
        entry->nJudgeKind = m_nJudgeKind;
}

void BranchCtrConditionEditWindow::LoadParamMenu(const QString& key)
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (camera == nullptr || m_pMenuBuilder == nullptr)
        return;
    // The key is kept even when the read fails, so OnShowMenu can tell which type found nothing.
    m_strMenuKey = key;
    QJsonObject json;
    QMap<QString, QStringList> names;
    if (!camera->GetModuleParamJson(key, 1, m_stToolInfo.nToolID, &json) || !camera->GetModuleNameMap(&names)) {
        // not the choices of the other condition type: none, and the search button says why
        m_strMenuFailure = camera->GetLastErrorText().trimmed();
        // An empty error text is replaced, so the search button always has a reason to show.
        if (m_strMenuFailure.isEmpty())
            m_strMenuFailure = tr("The camera did not answer.");
        m_pParamMenu->clear();
        return;
    }
    m_strMenuFailure.clear();
    // The held selection is dropped whenever a new menu is built.
    m_pSelectedAction.clear();
    m_pMenuBuilder->BuildModuleParamMenu(json, m_pParamMenu, &names, English(), false, false);
}

void BranchCtrConditionEditWindow::LoadCompareString()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    int maxLength = 0;
    QString text;
    if (camera == nullptr || !camera->GetStringValue(kCompareString, &text, &maxLength))
        return;
    m_strCompareString = text;
    // A length of 0 or less sets no limit; 32 would cap the edit at 32 characters and say so in
    // the tooltip.
    if (maxLength > 0) {
        m_pCompareEdit->setMaxLength(maxLength);
        m_pCompareEdit->setToolTip(tr("Max. Length: %1").arg(maxLength));
    }
    {
        QSignalBlocker block(m_pCompareEdit);
        // Blocked so that filling the field from the camera starts none of its handlers.
        m_pCompareEdit->setText(text);
    }
    if (BRANCH_CONDITION_INFO* entry = MapEntry())
        entry->strCompareString = text;
}

QString BranchCtrConditionEditWindow::DisplayName() const
{
    // A custom name wins; otherwise the tool's name in the UI language is used.
    if (!m_stToolInfo.strCustomName.isEmpty())
        return m_stToolInfo.strCustomName;
    return English() ? m_stToolInfo.strNameEN : m_stToolInfo.strNameCN;
}

QString BranchCtrConditionEditWindow::ParamDisplayName(const QString& key) const
{
    bool found = false;
    const QString name = ToolBranchRootWidget::FindParamDisplayName(m_pParamMenu, key, English(), &found);
    // When the menu holds no entry for the key, e.g. after its read failed, the raw key is shown.
    return found ? name : key;
}

void BranchCtrConditionEditWindow::SelectResultValue(quint32 value)
{
    QSignalBlocker block(m_pResultCombo);
    // Without an item of that value, the combo keeps its current index.
    for (int i = 0; i < m_pResultCombo->count(); ++i)
        if (m_pResultCombo->itemData(i).toUInt() == value) {
            m_pResultCombo->setCurrentIndex(i);
            return;
        }
}

void BranchCtrConditionEditWindow::RetranslateUi()
{
    m_pBasicTitle->setText(tr("Basic Settings"));
    m_pNameLabel->setText(tr("Custom Name"));
    m_pConditionTitle->setText(tr("Condition"));
    m_pTypeLabel->setText(tr("If Subscribed"));
    m_pIfLabel->setText(tr("If"));
    m_pResultIsLabel->setText(tr("Result Is"));
    m_pRunBranchLabel->setText(tr("Run Branch"));
    m_pFixtureTitle->setText(tr("Fixture"));
    m_pFixtureEnableLabel->setText(tr("Enable Fixture"));
    m_pFixtureLabel->setText(tr("Fixture"));
    m_pFixtureEditBtn->setText(tr("Edit"));
    cSetTitleText(tr("Edit"));
    // Two items exist only when LoadJudgeKind filled the type combo.
    if (m_pTypeCombo->count() == 2) {
        m_pTypeCombo->setItemText(0, tr("Module Status"));
        m_pTypeCombo->setItemText(1, tr("Communication String"));
    }
    // Each retranslation resets the field to the stored name, replacing any text not yet finished.
    m_pNameEdit->setText(DisplayName());
    // a branch without a bound parameter holds "null": nothing chosen yet
    const QString param = m_strSubStatus == QLatin1String("null") ? QString() : ParamDisplayName(m_strSubStatus);
    m_pParamEdit->setText(param);
    m_pParamEdit->setToolTip(param);
    m_pParamEdit->setPlaceholderText(tr("Choose a parameter"));
    {
        QSignalBlocker block(m_pResultCombo);
        m_pResultCombo->clear();
        // The camera's count is capped at the array size, so no entry past kMaxEntries is read.
        const quint32 n = qMin<quint32>(m_stEntries.nCount, EnumEntryList::kMaxEntries);
        for (quint32 i = 0; i < n; ++i)
            m_pResultCombo->addItem(EntryName(m_stEntries, i), m_stEntries.nValues[i]);
    }
    FitResultCombo();
    // The combo shows the camera's value, read in LoadCondition or taken by the last accepted
    // write.
    SelectResultValue(m_stEnumValue.nCurValue);
    if (m_bFixtureAvailable) {
        QSignalBlocker block(m_pFixtureCheck);
        // Blocked so that showing the camera's value writes nothing back.
        m_pFixtureCheck->setChecked(m_stFixtureInfo.nCurValue != 0);
    }
}

void BranchCtrConditionEditWindow::FitResultCombo()
{
    // 60 px holds no entry name with the drop-down arrow beside it: widen to the longest name
    int widest = 0;
    const QFontMetrics metrics(m_pResultCombo->font());
    for (int i = 0; i < m_pResultCombo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(m_pResultCombo->itemText(i)));
    // A widest name of 40 px gives 88; 10 px would give 58, so the 60 px floor holds.
    m_pResultCombo->setFixedWidth(qMax(60, widest + kComboChrome));
}

bool BranchCtrConditionEditWindow::ConnectSignals()
{
    // Any failed connect makes this false, and Init passes that on, leaving m_bInitialised false.
    bool ok = true;
    ok &= bool(connect(m_pNameEdit, &QLineEdit::editingFinished, this, &BranchCtrConditionEditWindow::OnCustomNameEditFinished));
    ok &= bool(connect(m_pFixtureEditBtn, &QPushButton::clicked, this, &BranchCtrConditionEditWindow::OnEditClicked));
    ok &= bool(connect(m_pParamEdit, &TVNCustomLineEdit::cSigSearchClicked, this, &BranchCtrConditionEditWindow::OnShowMenu));
    ok &= bool(connect(m_pParamMenu, &QMenu::triggered, this, &BranchCtrConditionEditWindow::OnMenuSelect));
    ok &= bool(connect(m_pResultCombo, QOverload<int>::of(&QComboBox::activated), this,
                       &BranchCtrConditionEditWindow::OnConditionResChanged));
    ok &= bool(connect(m_pFixtureCheck, &QCheckBox::stateChanged, this, &BranchCtrConditionEditWindow::OnPosCorrectionChanged));
    ok &= bool(connect(m_pTypeCombo, QOverload<int>::of(&QComboBox::activated), this,
                       &BranchCtrConditionEditWindow::OnConditionTypeChanged));
    ok &= bool(connect(m_pCompareEdit, &QLineEdit::editingFinished, this,
                       &BranchCtrConditionEditWindow::OnCompareStringEditFinished));
    return ok;
}

void BranchCtrConditionEditWindow::OnShowMenu()
{
    if (m_pParamMenu == nullptr)
        return;
    // A non-empty menu opens at the cursor; choosing from it reaches OnMenuSelect through
    // triggered.
    if (!m_pParamMenu->isEmpty()) {
        m_pParamMenu->exec(QCursor::pos());
        return;
    }
    // Nothing to choose from: the button says why instead of doing nothing.
    if (!m_strMenuFailure.isEmpty()) {
        TVNCustomMessageBox::error(this, tr("What the condition may read could not be read."), tr("Prompt"), 1,
                                   m_strMenuFailure);
    } else if (m_strMenuKey == QLatin1String("COMMUNICATION")) {
        TVNCustomMessageBox::warning(
            this, tr("Nothing can be linked to %1: no protocol of the project receives a string.").arg(tr("If")),
            tr("Prompt"), 1);
    } else {
        // The message names this tool by its display name and id, e.g. "Branch 7".
        TVNCustomMessageBox::warning(this,
                                     tr("Nothing can be linked to %1: no tool that runs before %2 gives a module status.")
                                         .arg(tr("If"), DisplayName() + QLatin1Char(' ') + QString::number(m_stToolInfo.nToolID)),
                                     tr("Prompt"), 1);
    }
}

void BranchCtrConditionEditWindow::OnMenuSelect(QAction* pAction)
{
    // Nothing is shown or flagged unless the camera took the selection.
    if (!ApplyParamSelection(pAction))
        return;
    m_pSelectedAction = pAction;
    if (pAction->data().canConvert<ACTION_DATA>()) {
        const ACTION_DATA data = pAction->data().value<ACTION_DATA>();
        // The edit shows the path in the UI language; the camera received the key path.
        const QString path = English() ? data.strEnPath : data.strChPath;
        m_pParamEdit->setText(path);
        m_pParamEdit->setToolTip(path);
    }
    emit SigUpdateBranchCondition();
    YdUtilInteface::SetCurrentSchemeModified(true);
}

bool BranchCtrConditionEditWindow::ApplyParamSelection(QAction* pAction)
{
    if (m_pParamMenu == nullptr || pAction == nullptr || m_pResultCombo == nullptr
        || !pAction->data().canConvert<ACTION_DATA>())
        return false;
    // strKeyPath is the key written to the camera, unlike the display paths.
    const QString key = pAction->data().value<ACTION_DATA>().strKeyPath;
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (camera == nullptr)
        return false;
    // isVisibleTo answers for the window's own layout, so the check holds while the window itself
    // is hidden; the combo is shown only when the judge kind was readable.
    if (m_pTypeCombo->isVisibleTo(this)) {
        bool ok = false;
        const int kind = m_pTypeCombo->currentData().toInt(&ok);
        if (!ok || kind < 0)
            return false;
        // The kind is written only when the chosen type differs from the camera's, e.g. camera 0
        // and combo 1 after OnConditionTypeChanged.
        if ((kind != 0) != (m_nJudgeKind != 0)) {
            if (!camera->SetIntValue(kJudgeKind, kind)) {
                // The camera keeps its type: show that one again.
                m_nUiJudgeKind = m_nJudgeKind;
                ShowJudgeKind(m_nJudgeKind, true);
                return false;
            }
            m_nJudgeKind = kind != 0 ? 1 : 0;
        }
    }
    // For a key such as "5 A.B", blank is 1 and source 5, dot is 3 and param "B"; a key that
    // starts with a blank or has no dot is refused.
    const int blank = key.indexOf(QLatin1Char(' '));
    const int dot = key.indexOf(QLatin1Char('.'));
    if (blank <= 0 || dot < 0)
        return false;
    bool ok = false;
    const int source = key.left(blank).toInt(&ok);
    if (!ok)
        return false;
    const QByteArray param = key.mid(dot + 1).toLocal8Bit();
    // The subscription is set before the key string, and local state changes only after both
    // writes succeed.
    if (!camera->SetSubParam(1, m_stToolInfo.nToolID, kSubStatus, source, param.constData()))
        return false;
    if (!camera->SetStringValueRaw(kSubStatus, key.toLocal8Bit().constData()))
        return false;
    // m_strSubStatus now holds the key, so a later RetranslateUi shows its display name.
    m_strSubStatus = key;
    if (BRANCH_CONDITION_INFO* entry = MapEntry()) {
        entry->strSubStatus = key;
        // The entry also takes the result value the combo shows now.
        entry->stCondition.nCurValue = m_pResultCombo->currentData().toUInt();
        entry->nJudgeKind = m_nJudgeKind;
    }
    return true;
}

void BranchCtrConditionEditWindow::OnConditionTypeChanged()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    bool ok = false;
    const int kind = m_pTypeCombo->currentData().toInt(&ok);
    // Picking the type that is already shown does nothing.
    if (camera == nullptr || !ok || kind < 0 || (kind != 0) == (m_nUiJudgeKind != 0))
        return;
    // The type is written only for the menu of the new type; the camera holds the old type
    // until a parameter of the new one is chosen.
    camera->SetIntValue(kJudgeKind, kind);
    m_pCompareEdit->setVisible(kind != 0);
    m_pResultCombo->setVisible(kind == 0);
    if (kind != 0)
        LoadCompareString();
    LoadParamMenu(kind != 0 ? QStringLiteral("COMMUNICATION") : QStringLiteral("int"));
    // E.g. with camera kind 0 and the user picking 1: 1 is written, the compare string and the
    // COMMUNICATION menu are read, 0 is written back, and m_nUiJudgeKind becomes 1 while
    // m_nJudgeKind stays 0.
    camera->SetIntValue(kJudgeKind, m_nJudgeKind);
    // The old parameter belongs to the other type, so the field is emptied.
    m_pParamEdit->clear();
    m_pParamEdit->setToolTip(QString());
    m_nUiJudgeKind = kind != 0 ? 1 : 0;
}

void BranchCtrConditionEditWindow::OnConditionResChanged()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (camera == nullptr || m_pResultCombo == nullptr)
        return;
    bool ok = false;
    // Connected to activated, so only a user's pick arrives here, not SelectResultValue's.
    const int value = m_pResultCombo->currentData().toInt(&ok);
    if (!ok || value < 0)
        return;
    if (!camera->SetEnumValue(kJudgeCondition, quint32(value))) {
        // Refused: the combo shows the camera's value again and nothing counts as changed.
        const QString error = camera->GetLastErrorText();
        SelectResultValue(m_stEnumValue.nCurValue);
        TVNCustomMessageBox::error(this, error, tr("Prompt"), 1);
        return;
    }
    // Cached so that a later refusal or retranslation restores this value.
    m_stEnumValue.nCurValue = quint32(value);
    // The shared entry also re-reads the subscribed key, so it matches the camera after the write.
    if (BRANCH_CONDITION_INFO* entry = MapEntry()) {
        QString sub;
        if (ReadSubStatus(&sub))
            entry->strSubStatus = sub;
        entry->stCondition.nCurValue = quint32(value);
    }
    emit SigUpdateBranchCondition();
    YdUtilInteface::SetCurrentSchemeModified(true);
}

void BranchCtrConditionEditWindow::OnCompareStringEditFinished()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (camera == nullptr)
        return;
    // Trimmed, and written only when it differs from the last value the camera took.
    const QString text = m_pCompareEdit->text().trimmed();
    if (text != m_strCompareString) {
        if (camera->SetStringValue(kCompareString, text)) {
            m_strCompareString = text;
        } else {
            // A refused string is replaced by the last accepted one, without a message.
            QSignalBlocker block(m_pCompareEdit);
            m_pCompareEdit->setText(m_strCompareString);
        }
    }
    // The entry and the update signal follow even when nothing was written.
    if (BRANCH_CONDITION_INFO* entry = MapEntry())
        entry->strCompareString = m_strCompareString;
    emit SigUpdateBranchCondition();
}

void BranchCtrConditionEditWindow::OnCustomNameEditFinished()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (camera == nullptr || m_pNameEdit == nullptr)
        return;
    const QString current = DisplayName();
    const QString text = m_pNameEdit->text().trimmed();
    // The name left as it was (the field left, the dialog closed) changes nothing.
    if (text == current)
        return;
    char buffer[64];
    std::memset(buffer, 0, sizeof(buffer));
    const QByteArray utf8 = text.toUtf8();
    // At most 63 bytes go into the 64-byte buffer, leaving the zero that ends it; a 70-byte name
    // keeps its first 63.
    std::memcpy(buffer, utf8.constData(), size_t(qMin(utf8.size(), 63)));
    if (!camera->SetModuleCustomName(m_stToolInfo.nToolID, buffer)) {
        // Refused: the old name stays, on the camera and here.
        const QString error = camera->GetLastErrorText();
        QSignalBlocker block(m_pNameEdit);
        m_pNameEdit->setText(current);
        TVNCustomMessageBox::error(this, error, tr("Prompt"), 1);
        return;
    }
    buffer[63] = '\0';
    // The stored name is what was sent, so a cut name is what the tool and SigNameChanged get.
    const QString stored = QString::fromUtf8(buffer);
    m_stToolInfo.strCustomName = stored;
    emit SigNameChanged(stored);
    {
        QSignalBlocker block(m_pNameEdit);
        // An emptied name makes DisplayName fall back to the tool's name in the UI language.
        m_pNameEdit->setText(DisplayName());
    }
    YdUtilInteface::SetCurrentSchemeModified(true);
}

void BranchCtrConditionEditWindow::OnPosCorrectionChanged()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    if (!m_bFixtureAvailable || camera == nullptr)
        return;
    const bool checked = m_pFixtureCheck->isChecked();
    // On success only the cached value changes; the rows were already set by the handler connected
    // in InitControls.
    if (camera->SetIntValue(kFixtureEnable, checked ? 1 : 0)) {
        m_stFixtureInfo.nCurValue = checked ? 1 : 0;
        return;
    }
    const QString error = camera->GetLastErrorText();
    {
        QSignalBlocker block(m_pFixtureCheck);
        // Reverted with signals blocked so that no second write starts; the rows are then set by
        // hand, since the blocked signal also skips their handler.
        m_pFixtureCheck->setChecked(!checked);
    }
    UpdateFixtureRows();
    TVNCustomMessageBox::error(this, error, tr("Prompt"), 1);
}

void BranchCtrConditionEditWindow::OnEditClicked()
{
    IYdDeviceControl* camera = Camera(m_cameraIndex);
    // The tool is made the current module again before the dialog, which is opened with its id.
    if (!m_bFixtureAvailable || camera == nullptr || !camera->SetCurrentModule(m_stToolInfo.nToolID))
        return;
    hide();
    // The window is hidden first, and OpenPosCorrection blocks until its dialog closes; the window
    // is not shown again here.
    if (BranchBaseImgInstance* instance = BranchBaseImgInstance::GetInstance())
        instance->OpenPosCorrection(m_stToolInfo.nToolID, this);
    m_bShowAgain = true;
}

void BranchCtrConditionEditWindow::notify(int messageId, void*)
{
    if (messageId != YD_MSG_RUN_PAGE_SHOWN)
        return;
    // Closing the dialog ends its modal run, letting OnEditClicked return.
    if (BranchBaseImgInstance* instance = BranchBaseImgInstance::GetInstance())
        instance->ClosePosCorrection();
    QPointer<BranchCtrConditionEditWindow> self(this);
    // The window closes 100 ms later, and only if it still exists then.
    QTimer::singleShot(100, this, YdWriteTicket::Carried([self]() {
        if (self.isNull())
            return;
        self->m_bShowAgain = false;
        self->close();
    }));
}

void BranchCtrConditionEditWindow::UpdateFixtureRows()
{
    // The fixture row and Edit button follow the switch only when the camera has a fixture
    // setting.
    const bool show = m_bFixtureAvailable && m_pFixtureCheck->isChecked();
    m_pFixtureLabel->setVisible(show);
    m_pFixtureEditBtn->setVisible(show);
}

void BranchCtrConditionEditWindow::showEvent(QShowEvent* event)
{
    // m_pFixtureCheck is checked first because Init can stop before InitControls creates it.
    if (m_pFixtureCheck != nullptr)
        UpdateFixtureRows();
    TVNCustomMainWindow::showEvent(event);
}

void BranchCtrConditionEditWindow::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // Only an initialised window retranslates, since its controls may not exist otherwise.
    if (event->type() == QEvent::LanguageChange && m_bInitialised)
        RetranslateUi();
}
