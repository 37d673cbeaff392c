/*
 * Builds the output step page, with sections for project-result logic, scheduled output with its
 * delay, save image, tool-result format and I/O, all read from and written to the current camera
 * through m_camera. LoadOutputParams rebinds the camera and fills every control with its signals
 * disconnected, then reconnects them, so filling never writes back. After that, each user change
 * writes one parameter and marks the scheme modified. Edit buttons run module editors made by a
 * replaceable factory as modal dialogs. Scheme-result broadcasts become SigModuleState, and chips
 * show OK or NG only for a matching editor's test run. A language change refreshes texts and
 * refills the logic combo.
 */
#include "OutputMainWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "CustomLogicSettingWidget.h"
#include "IYdDeviceControl.h"
#include "OutputEditTool.h"
#include "OutputInfoWidget.h"
#include "OutputParamWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSliderSpinBox.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdResultTypes.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "ZRNInterface.h"

namespace {

// Names of the camera values for scheduled output, read and written with the Get/Set Bool and Int
// value calls below.
const char kScheduledEnable[] = "OtScheduledTransEnable";
const char kScheduledTime[] = "OtScheduledTransTime";
// The custom logic, edited in its own editor.
constexpr int kCustomLogic = 3;

// Model types 2 and 3 drop the save-image section; the check is used both when loading and on
// camera login.
bool HidesSaveImage(int modelType)
{
    return modelType == 2 || modelType == 3;
}

TVNCustomLabel* SectionLabel(QWidget* parent)
{
    auto* label = new TVNCustomLabel(parent);
    QFont font = label->font();
    font.setWeight(75);
    font.setPixelSize(18);
    label->setFont(font);
    label->cSetFontColor(QStringLiteral("#F5F5F5"));
    label->setFixedHeight(32);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Edit buttons start hidden and are shown only once their module is enabled, or, for logic, when
// the custom logic is chosen.
TVNCustomPushButton* EditButton(QWidget* parent)
{
    auto* button = new TVNCustomPushButton(parent);
    button->setFixedSize(68, 28);
    // the client's look makes this grey button dark, so white text reads on it
    button->cSetStyleSelector(QStringLiteral("OT_Btn_Gray_Main"));
    button->cSetFontColor(QStringLiteral("#FFFFFF"));
    button->hide();
    return button;
}

// One page row: left widget, a stretch, then the optional right widget at the far edge; top is the
// gap above the row, and a null right (the I/O chip row) leaves the left widget alone.
QHBoxLayout* Row(QWidget* left, QWidget* right, int top)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, top, 0, 0);
    row->addWidget(left);
    row->addStretch();
    if (right != nullptr)
        row->addWidget(right);
    return row;
}

} // namespace

OutputMainWidget::OutputMainWidget(QWidget* parent) : TVNCustomWidget(parent)
{
    // Default mapping from module name to editor; any other name, "iomodule" included, yields
    // nullptr and RunEditor then does nothing.
    m_factory = [](const QString& module, QWidget* page) -> OutputBaseWidget* {
        if (module == QLatin1String("format"))
            return new OutputEditTool(page);
        if (module == QLatin1String("logic"))
            return new CustomLogicSettingWidget(page);
        if (module == QLatin1String("saveimage"))
            return new OutputParamWidget(page, module, 1); // a chosen value is bound, then written
        return nullptr;
    };
    // On failure the page is not registered and m_listening stays false, so the destructor skips
    // RemoveListener; the I/O write below is skipped too.
    if (!CreateWidgets())
        return;
    YdListenManager::Instance()->AddListener(this, 1);
    m_listening = true;
    // opening the step switches the IO output on (the camera's documented behaviour)
    OnIOOutputStateChanged(Qt::Checked);
}

OutputMainWidget::~OutputMainWidget()
{
    if (m_listening)
        YdListenManager::Instance()->RemoveListener(this);
}

bool OutputMainWidget::CreateWidgets()
{
    m_logicLabel = SectionLabel(this);
    m_logicCombo = new TVNCustomComboBox(this);
    m_logicCombo->setFixedSize(227, 32);
    m_logicCombo->cSetFontColor(QStringLiteral("#E6E6E6"));
    m_logicCombo->cSetFontSize(14);
    // the light text needs the dark field of the page
    m_logicCombo->cSetBackgroundColor(QStringLiteral("#2E323B"));
    m_logicChip = new OutputInfoWidget(this);
    m_logicEdit = EditButton(this);

    m_scheduledLabel = SectionLabel(this);
    m_scheduledCheck = new TVNCustomCheckBox(this);
    m_delayLabel = new TVNCustomLabel(this);
    m_delayLabel->cSetFontColor(QStringLiteral("#E0E0E0"));
    m_delayLabel->cSetFontSize(14);
    m_delayLabel->setFixedHeight(32);
    m_delayLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_delay = new TVNCustomSliderSpinBox(this);
    m_delay->setFixedHeight(32);
    // Placeholder range, replaced by the camera's own range, step and value in LoadOutputParams.
    m_delay->setRange(10, 1000000);
    m_delay->spinBox()->setFixedWidth(90);

    m_saveImageBox = new QWidget(this);
    m_saveImageLabel = SectionLabel(m_saveImageBox);
    m_saveImageCheck = new TVNCustomCheckBox(m_saveImageBox);
    m_saveImageChip = new OutputInfoWidget(m_saveImageBox);
    m_saveImageEdit = EditButton(m_saveImageBox);

    m_formatLabel = SectionLabel(this);
    m_formatCheck = new TVNCustomCheckBox(this);
    m_formatChip = new OutputInfoWidget(this);
    m_formatEdit = EditButton(this);

    m_ioLabel = SectionLabel(this);
    m_ioEdit = EditButton(this);
    m_ioChip = new OutputInfoWidget(this);
    for (OutputInfoWidget* chip : {m_logicChip, m_saveImageChip, m_formatChip, m_ioChip})
        chip->hide();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 0, 24, 0);
    m_layout->setSpacing(0);
    m_layout->addLayout(Row(m_logicLabel, m_logicCombo, 16));
    m_layout->addLayout(Row(m_logicChip, m_logicEdit, 12));
    m_layout->addSpacing(12);
    m_layout->addLayout(Row(m_scheduledLabel, m_scheduledCheck, 16));
    m_layout->addWidget(m_delayLabel, 0, Qt::AlignLeft);
    m_layout->addWidget(m_delay);
    m_layout->addSpacing(12);
    auto* saveLayout = new QVBoxLayout(m_saveImageBox);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->setSpacing(0);
    saveLayout->addLayout(Row(m_saveImageLabel, m_saveImageCheck, 40));
    saveLayout->addLayout(Row(m_saveImageChip, m_saveImageEdit, 12));
    m_layout->addWidget(m_saveImageBox);
    m_layout->addLayout(Row(m_formatLabel, m_formatCheck, 40));
    m_layout->addLayout(Row(m_formatChip, m_formatEdit, 12));
    m_layout->addLayout(Row(m_ioLabel, m_ioEdit, 40));
    m_layout->addLayout(Row(m_ioChip, nullptr, 12));
    m_layout->addStretch();

    // Each connect yields a Connection that converts to true when made, and && stops at the first
    // failure; ConnectControls returns void, so the comma expression supplies true for the last
    // term.
    return connect(m_logicEdit, &QPushButton::clicked, this, &OutputMainWidget::OnBtnSchemeResultEditClick)
           && connect(m_saveImageEdit, &QPushButton::clicked, this, &OutputMainWidget::OnBtnSaveImageEditClick)
           && connect(m_formatEdit, &QPushButton::clicked, this, &OutputMainWidget::OnBtnOutputInfoEditClick)
           && connect(m_ioEdit, &QPushButton::clicked, this, &OutputMainWidget::OnBtnIOOutputEditClick)
           && connect(this, &OutputMainWidget::SigModuleState, this, &OutputMainWidget::OnSigModuleState)
           && (ConnectControls(true), true);
}

void OutputMainWidget::ConnectLogicCombo(bool on)
{
    // UniqueConnection keeps repeated on-calls from stacking duplicate connections, each of which
    // would write the value once more per change.
    if (on)
        connect(m_logicCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &OutputMainWidget::OnCbxSchemeResultChanged, Qt::UniqueConnection);
    else
        disconnect(m_logicCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &OutputMainWidget::OnCbxSchemeResultChanged);
}

void OutputMainWidget::ConnectControls(bool on)
{
    ConnectLogicCombo(on);
    if (on) {
        connect(m_saveImageCheck, &QCheckBox::stateChanged, this, &OutputMainWidget::OnSaveImageStateChanged, Qt::UniqueConnection);
        connect(m_formatCheck, &QCheckBox::stateChanged, this, &OutputMainWidget::OnOutputInfoStateChanged, Qt::UniqueConnection);
        connect(m_scheduledCheck, &QCheckBox::stateChanged, this, &OutputMainWidget::OnTimingoutStateChanged, Qt::UniqueConnection);
        connect(m_delay, &TVNCustomSliderSpinBox::sigReleaseValueChanged, this, &OutputMainWidget::OnTimingoutTimeChanged,
                Qt::UniqueConnection);
    } else {
        disconnect(m_saveImageCheck, &QCheckBox::stateChanged, this, &OutputMainWidget::OnSaveImageStateChanged);
        disconnect(m_formatCheck, &QCheckBox::stateChanged, this, &OutputMainWidget::OnOutputInfoStateChanged);
        disconnect(m_scheduledCheck, &QCheckBox::stateChanged, this, &OutputMainWidget::OnTimingoutStateChanged);
        disconnect(m_delay, &TVNCustomSliderSpinBox::sigReleaseValueChanged, this, &OutputMainWidget::OnTimingoutTimeChanged);
    }
}

void OutputMainWidget::SetEditorFactory(EditorFactory factory)
{
    m_factory = std::move(factory);
}

// Example: names["X"] = {"A", "B"} gives "B" in Chinese and "A" otherwise; with no entry for "X",
// the camera's display name is used, and "X" itself when that is empty too. An index outside the
// arrays gives an empty string.
QString OutputMainWidget::LogicEntryText(const QMap<QString, QStringList>& names, const EnumEntryList& entries, int i,
                                         bool chinese)
{
    if (i < 0 || i >= EnumEntryList::kMaxEntries)
        return QString();
    const QString symbolic = ZRNInterface::char2QString(entries.szSymbolic[i], EnumEntryList::kNameSize);
    const QStringList list = names.value(symbolic);
    if (chinese && list.size() >= 2)
        return list.at(1);
    if (!list.isEmpty())
        return list.at(0);
    // no translation for this entry: the camera's own name rather than nothing
    const QString display = ZRNInterface::char2QString(entries.szDisplayName[i], EnumEntryList::kDisplaySize);
    return display.isEmpty() ? symbolic : display;
}

void OutputMainWidget::SetDelayTooltip(qint64 minimum, qint64 maximum, qint64 step)
{
    m_delay->spinBox()->setToolTip(QStringLiteral("Min:%1; Max:%2; Step Value:%3").arg(minimum).arg(maximum).arg(step));
}

void OutputMainWidget::RetranslateUi()
{
    // Guards against a call arriving before CreateWidgets has made the widgets.
    if (m_logicCombo == nullptr)
        return;
    m_logicLabel->setText(tr("Project Results"));
    m_saveImageLabel->setText(tr("Save Image"));
    m_formatLabel->setText(tr("Tool Results"));
    m_ioLabel->setText(tr("I/O"));
    m_scheduledLabel->setText(tr("Enable Scheduled Output"));
    m_delayLabel->setText(tr("Output After (ms)"));
    for (TVNCustomPushButton* b : {m_logicEdit, m_saveImageEdit, m_formatEdit, m_ioEdit})
        b->setText(tr("Edit"));
    // Re-setting the stored states makes each chip fetch its translated text again.
    m_logicChip->SetState(m_logicState);
    m_formatChip->SetState(m_formatState);
    m_saveImageChip->SetState(m_saveImageState);
    m_ioChip->SetState(m_ioState);

    IYdDeviceControl* device = m_camera.Device();
    if (device == nullptr)
        return;
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    if (names.isEmpty())
        return;
    // The selection is kept across the refill, and combo signals are off so clear and addItem do
    // not write a logic type to the camera.
    const int index = m_logicCombo->currentIndex();
    ConnectLogicCombo(false);
    m_logicCombo->clear();
    std::unique_ptr<EnumEntryList> entries(new EnumEntryList);
    // Zeroed so that names the camera leaves unset read as empty; if GetEnumEntries fails, the
    // combo stays empty.
    std::memset(entries.get(), 0, sizeof(EnumEntryList));
    if (device->GetEnumEntries("LogicType", entries.get())) {
        const bool chinese = ZRNInterface::language() == QLatin1String("CH");
        // A count above kMaxEntries is clamped, so the loop never indexes past the fixed arrays.
        const int count = int(qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries));
        for (int i = 0; i < count; ++i)
            m_logicCombo->addItem(LogicEntryText(names, *entries, i, chinese), entries->nValues[i]);
    }
    m_logicCombo->setCurrentIndex(index);
    ConnectLogicCombo(true);
    IntValueInfo time;
    if (device->GetIntValue(kScheduledTime, &time, true))
        SetDelayTooltip(time.nMin, time.nMax, time.nInc);
}

void OutputMainWidget::ShowLogicControls(int value)
{
    m_logicChip->setVisible(value == kCustomLogic);
    m_logicEdit->setVisible(value == kCustomLogic);
}

void OutputMainWidget::RefreshLogicState()
{
    bool finished = false;
    IYdDeviceControl* device = m_camera.Device();
    if (device != nullptr && device->IsModuleFinished(QStringLiteral("logic"), &finished)) {
        m_logicState = finished ? OutputInfoWidget::Finished : OutputInfoWidget::Unfinished;
        m_logicChip->SetState(m_logicState);
    }
}

void OutputMainWidget::LoadOutputParams()
{
    // Filled for the camera current now: the page writes there until it is filled again.
    m_camera.Rebind(-1);
    RetranslateUi();
    IYdDeviceControl* device = m_camera.Device();
    if (device == nullptr || m_logicCombo == nullptr)
        return;
    // What the page shows from now on is this scheme's: a change made on it is for no other.
    YdWindowTickets::MarkSchemePart(this);
    // Signals off while the camera's values are put into the controls, so none of them is written
    // back.
    ConnectControls(false);

    EnumValueInfo logic;
    if (device->GetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), &logic)) {
        // by value: the camera need not list the entries in value order
        const int at = m_logicCombo->findData(int(logic.nCurValue));
        // Not found by value: the value is taken as a 1-based position, e.g. value 3 selects index
        // 2.
        m_logicCombo->setCurrentIndex(at >= 0 ? at : int(logic.nCurValue) - 1);
        ShowLogicControls(int(logic.nCurValue));
    }
    RefreshLogicState();

    bool enabled = false, finished = false;
    // Chip and edit button follow the format enable flag only when the read succeeds; otherwise
    // all three keep their state.
    if (device->GetModuleBoolParam(QStringLiteral("format"), QStringLiteral("FormatEnable"), &enabled)) {
        m_formatCheck->setChecked(enabled);
        m_formatChip->setVisible(enabled);
        m_formatEdit->setVisible(enabled);
    }
    if (device->IsModuleFinished(QStringLiteral("format"), &finished)) {
        m_formatState = finished ? OutputInfoWidget::Finished : OutputInfoWidget::Unfinished;
        m_formatChip->SetState(m_formatState);
    }
    // Shown whenever this read succeeds; the value read into enabled is not used for the I/O
    // section.
    if (device->GetModuleBoolParam(QStringLiteral("iomodule"), QStringLiteral("iomodule_enable"), &enabled)) {
        m_ioChip->show();
        m_ioEdit->show();
    }
    if (device->IsModuleFinished(QStringLiteral("iomodule"), &finished)) {
        // Unlike the other modules, an unfinished I/O module shows a blank chip instead of
        // "Unfinished".
        m_ioState = finished ? OutputInfoWidget::Finished : OutputInfoWidget::Blank;
        m_ioChip->SetState(m_ioState);
    }

    const int modelType = device->GetDeviceModelType();
    // Model types 1–3 set module ID 4 and the rest 5; the page then asks for a base-image run.
    YdUtilInteface::SetCurrentModuleID(modelType >= 1 && modelType <= 3 ? 4 : 5);
    bool again = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);

    // Only read for models that show the section; the box's own visibility is set on camera login
    // in notify.
    if (!HidesSaveImage(modelType)) {
        if (device->GetModuleBoolParam(QStringLiteral("saveimage"), QStringLiteral("saveimage_enable"), &enabled)) {
            m_saveImageCheck->setChecked(enabled);
            m_saveImageChip->setVisible(enabled);
            m_saveImageEdit->setVisible(enabled);
            if (device->IsModuleFinished(QStringLiteral("saveimage"), &finished)) {
                m_saveImageState = finished ? OutputInfoWidget::Finished : OutputInfoWidget::Unfinished;
                m_saveImageChip->SetState(m_saveImageState);
            }
        }
    }

    if (device->GetBoolValue(kScheduledEnable, &enabled, true))
        m_scheduledCheck->setChecked(enabled);
    // The delay follows the check box even when the read above failed and the box kept its
    // previous state.
    m_delay->setEnabled(m_scheduledCheck->isChecked());
    IntValueInfo time;
    if (device->GetIntValue(kScheduledTime, &time, true)) {
        m_delay->setRange(time.nMin, time.nMax);
        m_delay->setSingleStep(time.nInc);
        m_delay->setValue(time.nCurValue);
        SetDelayTooltip(time.nMin, time.nMax, time.nInc);
    }
    ConnectControls(true);
}

void OutputMainWidget::OnCbxSchemeResultChanged(int index)
{
    // A null device from ForWrite means nothing is written and the combo keeps the user's choice.
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    // The camera value comes from the item's data, not from its position in the list.
    int value = m_logicCombo->itemData(index).toInt();
    if (device->SetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), value)) {
        device->SetSchemeModified(true);
    } else {
        TVNCustomMessageBox::warning(this, tr("Set Logic Type failed"), tr("Alarm"));
        // the camera may have gone (and its object with it) while the box was up
        device = m_camera.Device();
        EnumValueInfo logic;
        if (device != nullptr && device->GetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), &logic)) {
            // The camera's value is put back with signals off so the restore is not written again;
            // value then matches the restored item for ShowLogicControls.
            ConnectLogicCombo(false);
            const int at = m_logicCombo->findData(int(logic.nCurValue));
            m_logicCombo->setCurrentIndex(at >= 0 ? at : int(logic.nCurValue) - 1);
            value = m_logicCombo->currentData().toInt();
            ConnectLogicCombo(true);
        }
    }
    ShowLogicControls(value);
    RefreshLogicState();
}

// Shared by the three enable check boxes. Example: format checked, write succeeds, module not
// finished → m_formatState is Unfinished, shown with the edit button. For I/O the unfinished state
// passed in is Blank.
void OutputMainWidget::WriteEnable(const QString& module, const QString& key, int nState, int* state,
                                   OutputInfoWidget* chip, TVNCustomPushButton* edit, int unfinishedState)
{
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    bool enable = nState == Qt::Checked;
    if (!device->SetModuleBoolParam(module, key, &enable)) {
        // the chip tells; the stored state and the check box stay as they are
        chip->SetState(OutputInfoWidget::NG);
        return;
    }
    device->SetSchemeModified(true);
    bool finished = false;
    if (device->IsModuleFinished(module, &finished)) {
        *state = finished ? OutputInfoWidget::Finished : unfinishedState;
        chip->SetState(*state);
    }
    // Visibility follows the requested enable only after a successful write.
    chip->setVisible(enable);
    edit->setVisible(enable);
}

void OutputMainWidget::OnSaveImageStateChanged(int nState)
{
    WriteEnable(QStringLiteral("saveimage"), QStringLiteral("saveimage_enable"), nState, &m_saveImageState,
                m_saveImageChip, m_saveImageEdit, OutputInfoWidget::Unfinished);
}

void OutputMainWidget::OnOutputInfoStateChanged(int nState)
{
    WriteEnable(QStringLiteral("format"), QStringLiteral("FormatEnable"), nState, &m_formatState, m_formatChip,
                m_formatEdit, OutputInfoWidget::Unfinished);
}

void OutputMainWidget::OnIOOutputStateChanged(int nState)
{
    WriteEnable(QStringLiteral("iomodule"), QStringLiteral("iomodule_enable"), nState, &m_ioState, m_ioChip, m_ioEdit,
                OutputInfoWidget::Blank);
}

void OutputMainWidget::OnTimingoutStateChanged(int nState)
{
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    // The delay field and the modified flag change only on success; on failure the check box stays
    // as the user left it.
    if (device->SetBoolValue(kScheduledEnable, nState == Qt::Checked)) {
        m_delay->setEnabled(nState == Qt::Checked);
        device->SetSchemeModified(true);
    }
}

void OutputMainWidget::OnTimingoutTimeChanged()
{
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    // Connected to the release signal, so one value is written per release, not one per step while
    // dragging.
    if (device->SetIntValue(kScheduledTime, m_delay->value()))
        device->SetSchemeModified(true);
}

void OutputMainWidget::RunEditor(const QString& module, int* state, OutputInfoWidget* chip)
{
    OutputBaseWidget* editor = m_factory ? m_factory(module, this) : nullptr;
    if (editor == nullptr)
        return;
    // Held only while the modal editor runs, so OnSigModuleState can match run results to it; it
    // is cleared right after exec returns.
    m_openEditor = editor;
    editor->exec();
    m_openEditor.clear();
    *state = editor->GetModuleState();
    chip->SetState(*state);
    editor->deleteLater();
}

void OutputMainWidget::OnBtnSchemeResultEditClick()
{
    RunEditor(QStringLiteral("logic"), &m_logicState, m_logicChip);
}

void OutputMainWidget::OnBtnSaveImageEditClick()
{
    RunEditor(QStringLiteral("saveimage"), &m_saveImageState, m_saveImageChip);
}

void OutputMainWidget::OnBtnOutputInfoEditClick()
{
    RunEditor(QStringLiteral("format"), &m_formatState, m_formatChip);
}

void OutputMainWidget::OnBtnIOOutputEditClick()
{
    // I/O has no editor here; the request goes out as a signal with the argument 2 for the
    // receiver.
    emit SigShowIOSettingsWidget(2);
}

void OutputMainWidget::OnSigModuleState(QString strModuleName, int nSingleStatus, int, int nModuleResult)
{
    // A chip tells a run's verdict only for a test run the user started in the module's editor:
    // the base-image runs of the editing page carry every module, configured or not.
    if (m_openEditor.isNull() || m_openEditor->IsTestIdle() || m_openEditor->ModuleName() != strModuleName)
        return;
    // A nonzero module result counts as OK and zero as NG; a single status of 2 counts as not run.
    const int state = nModuleResult != 0 ? OutputInfoWidget::OK : OutputInfoWidget::NG;
    const bool notRun = nSingleStatus == 2;
    // A not-run I/O module blanks its chip; for the other modules a not-run result leaves the chip
    // unchanged.
    if (strModuleName == QLatin1String("iomodule")) {
        m_ioState = notRun ? OutputInfoWidget::Blank : state;
        m_ioChip->SetState(m_ioState);
        return;
    }
    if (notRun)
        return;
    if (strModuleName == QLatin1String("logic")) {
        m_logicState = state;
        m_logicChip->SetState(state);
    } else if (strModuleName == QLatin1String("saveimage")) {
        m_saveImageState = state;
        m_saveImageChip->SetState(state);
    } else if (strModuleName == QLatin1String("format")) {
        m_formatState = state;
        m_formatChip->SetState(state);
    }
}

void OutputMainWidget::notify(int messageId, void* param)
{
    if (messageId == YD_MSG_SCHEME_RESULT && param != nullptr) {
        // param is treated as a SOLUTION_RESULT only for this message; only the four modules of
        // this page are passed on.
        const auto* result = static_cast<const SOLUTION_RESULT*>(param);
        static const QStringList modules{QStringLiteral("logic"), QStringLiteral("saveimage"), QStringLiteral("format"),
                                         QStringLiteral("iomodule")};
        for (const MODULE_RESULT& m : result->vecModuleResults)
            if (modules.contains(m.strModuleName))
                emit SigModuleState(m.strModuleName, m.nSingleStatus, m.nSingleParamStatus, m.nModuleResult);
    } else if (messageId == YD_MSG_CAMERA_LOGGED_IN && m_saveImageBox != nullptr) {
        // On camera login the save-image box is hidden for model types 2 and 3 and shown for all
        // others.
        m_saveImageBox->setVisible(!HidesSaveImage(YdUtilInteface::GetCurrentDeviceModelType()));
    }
}

void OutputMainWidget::changeEvent(QEvent* event)
{
    // The base handler runs first; a language change then refreshes texts and refills the logic
    // combo.
    TVNCustomWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}
