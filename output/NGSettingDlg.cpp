/*
 * Edits a camera's failure output in two parts: the failure prompt (switch and text) and the
 * condition judge output (switch, a status parameter picked from a menu of tool statuses, and an
 * output strategy). The constructor builds the widgets, puts a read notice over each part's
 * controls and calls Load. Load reads only the parts m_reads still wants and records each result,
 * so a retry from the notice reads just what failed. OK writes only the parts that were read,
 * through YdWriteSteps, so a failure can report which writes had already been made.
 */
#include "NGSettingDlg.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cstring>

#include "ActionData.h"
#include "CallFailure.h"
#include "CameraReason.h"
#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdReadNotice.h"
#include "YdUtilInteface.h"
#include "YdWriteSteps.h"
#include "ZRNInterface.h"

namespace {

const char kConditionEnable[] = "FormatOutputConditionEnable";
const char kConditionParam[] = "SINGLE_format_sub_status";
const char kStrategy[] = "FormatOutputStrategy";
// The format module's features are reached as module 2.
constexpr int kFormatModule = 2;
// The parts the dialog reads and writes.
const char kPromptPart[] = QT_TRANSLATE_NOOP("NGSettingDlg", "the failure prompt");
// These strings key both the notice's guards and the read record, so both must use the same text.
const char kConditionPart[] = QT_TRANSLATE_NOOP("NGSettingDlg", "the condition judge output");

// Called after every successful write, so any change marks the scheme as modified.
void Modified(IYdDeviceControl* device)
{
    device->SetSchemeModified(true);
}

// Searches depth first through submenus and returns the first match's strEnPath when
// secondLanguage, otherwise its strChPath; it returns empty when no key path matches.
QString SearchMenu(const QMenu* menu, const QString& key, bool secondLanguage)
{
    for (QAction* action : menu->actions()) {
        if (action->data().canConvert<ACTION_DATA>()) {
            const ACTION_DATA data = qvariant_cast<ACTION_DATA>(action->data());
            if (data.strKeyPath == key)
                return secondLanguage ? data.strEnPath : data.strChPath;
        }
        if (action->menu() != nullptr && !action->menu()->actions().isEmpty()) {
            const QString found = SearchMenu(action->menu(), key, secondLanguage);
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

} // namespace

NGSettingDlg::NGSettingDlg(QWidget* parent)
    : TVNCustomMainWindow(parent), m_camera(-1), m_strategies(new EnumEntryList)
{
    m_camera.Mark(this);
    // Zeroed so nCount is 0 and the strategy combo stays empty until a read fills it.
    std::memset(m_strategies.get(), 0, sizeof(EnumEntryList));
    cSetButtons(3);
    cSetEnableButtonBar(true);
    cTitleBar()->cSetTitleControls(4);
    setFixedSize(525, 360);
    if (Camera() == nullptr || !CreateWidgets())
        return;
    // Each part's controls are guarded by its own key; SigReadAgain runs Load again for the parts
    // still unread.
    m_notice = YdReadNotice::InButtonBar(this);
    if (m_notice != nullptr) {
        m_notice->Guard(kPromptPart, {m_promptCheck, m_promptEdit});
        m_notice->Guard(kConditionPart, {m_conditionCheck, m_conditionRow});
        connect(m_notice, &YdReadNotice::SigReadAgain, this, &NGSettingDlg::Load);
    }
    Load();
}

void NGSettingDlg::Load()
{
    IYdDeviceControl* device = Camera();
    if (device == nullptr || m_promptCheck == nullptr)
        return;
    // Module 2's features are read as the current module's: without it nothing is read.
    const bool module = device->SetCurrentModule(kFormatModule);
    if (m_reads.Wanted(kPromptPart))
        m_reads.Take("NGSettingDlg", kPromptPart, module && LoadPrompt());
    // A failed menu build skips LoadCondition, and the condition then counts as unread too.
    if (m_reads.Wanted(kConditionPart)
        && !m_reads.Take("NGSettingDlg", kConditionPart, module && BuildParamMenu() && LoadCondition()))
        m_conditionRow->hide();   // its state is not known: no row of defaults
    // Also refreshes the condition display and the notice from the new read record.
    RetranslateUi();
}

NGSettingDlg::~NGSettingDlg() = default;

bool NGSettingDlg::CreateWidgets()
{
    auto makeLabel = [](QWidget* parent) {
        auto* label = new TVNCustomLabel(parent);
        label->setFixedHeight(28);
        label->cSetFontColor(QStringLiteral("#4C4C4C"));
        return label;
    };
    auto* central = new QWidget(this);
    m_promptLabel = makeLabel(central);
    m_promptCheck = new TVNCustomCheckBox(central);
    m_promptCheck->setFixedSize(50, 28);
    m_promptTextLabel = makeLabel(central);
    m_promptEdit = new TVNCustomLineEdit(central);
    m_promptEdit->setFixedHeight(28);
    // Accepts 1 to 15 characters from the listed set, e.g. "NG_1"; "NG 1" is refused because a
    // space is not in the set.
    m_promptEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9_.!@#^\\-_=+,]{1,15}$")), m_promptEdit));
    m_conditionLabel = makeLabel(central);
    m_conditionCheck = new TVNCustomCheckBox(central);
    m_conditionCheck->setFixedSize(50, 28);

    m_conditionRow = new TVNCustomWidget(central);
    m_ifLabel = makeLabel(m_conditionRow);
    m_paramEdit = new TVNCustomLineEdit(m_conditionRow);
    m_paramEdit->setFixedSize(150, 32);
    // Read-only, so the parameter is set only by picking from the menu behind the search button.
    m_paramEdit->setReadOnly(true);
    m_paramEdit->cSetEnableSearchButton(true);
    m_paramEdit->cSetEnableIntoSelected(false);
    m_resultLabel = makeLabel(m_conditionRow);
    m_strategyCombo = new TVNCustomComboBox(m_conditionRow);
    m_strategyCombo->setFixedSize(120, 32);
    m_outputLabel = makeLabel(m_conditionRow);
    m_paramMenu = new TVNCustomMenu(this);

    // If a connection fails, the constructor skips the notice and Load, and nothing is read.
    if (!connect(m_conditionCheck, &QCheckBox::stateChanged, this, &NGSettingDlg::OnConJudgeOutputEnableChanged)
        || !connect(m_paramEdit, &TVNCustomLineEdit::cSigSearchClicked, this, &NGSettingDlg::OnShowMenu)
        || !connect(m_paramMenu, &QMenu::triggered, this, &NGSettingDlg::OnMenuSelect))
        return false;

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(20);
    grid->addWidget(m_promptLabel, 0, 0);
    grid->addWidget(m_promptCheck, 0, 1, Qt::AlignCenter);
    grid->addWidget(m_promptTextLabel, 1, 0);
    grid->addWidget(m_promptEdit, 1, 1);
    grid->addWidget(m_conditionLabel, 2, 0);
    grid->addWidget(m_conditionCheck, 2, 1, Qt::AlignCenter);
    auto* row = new QHBoxLayout(m_conditionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_ifLabel);
    row->addWidget(m_paramEdit);
    row->addWidget(m_resultLabel);
    row->addWidget(m_strategyCombo);
    row->addWidget(m_outputLabel);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(40, 45, 40, 45);
    layout->setSpacing(20);
    layout->addLayout(grid);
    layout->addWidget(m_conditionRow);
    layout->addStretch();
    cSetCentralWidget(central);
    return true;
}

bool NGSettingDlg::BuildParamMenu()
{
    m_menuBuilder.reset(new YdParamMenuBuilder(QStringLiteral("OT_Menu_GrayWhite")));
    IYdDeviceControl* device = Camera();
    if (device == nullptr)
        return false;
    QJsonObject tree;
    QMap<QString, QStringList> names;
    // Both the status tree of module 2 and the module name map are needed; without either, the
    // build fails.
    if (!device->GetModuleParamJson(QStringLiteral("status"), 1, kFormatModule, &tree) || !device->GetModuleNameMap(&names))
        return false;
    if (m_menuBuilder->BuildModuleParamMenu(tree, m_paramMenu, &names, TVNCustom::language() == 1, false, false))
        return true;
    // A scheme without tools publishes no status: the menu stays empty, the prompt is still set.
    const QJsonValue modules = tree.value(QStringLiteral("data"));
    return modules.isArray() && modules.toArray().isEmpty();
}

bool NGSettingDlg::LoadPrompt()
{
    bool enable = false;
    QString text;
    // Relies on Load having checked that Camera() is not null.
    if (!Camera()->GetNGOutputConfig(&enable, &text))
        return false;
    m_promptCheck->setChecked(enable);
    m_promptEdit->setText(text);
    return true;
}

bool NGSettingDlg::LoadCondition()
{
    bool enabled = false;
    IYdDeviceControl* device = Camera();
    // A silent failure leaves the part unread; a failure with an answer means the camera lacks the
    // feature, so its controls are hidden, the dialog shrinks to 250 px high, and the part counts
    // as read.
    if (!device->GetBoolValue(kConditionEnable, &enabled, true)) {
        // Nothing came back: unread, not unsupported.
        if (CallFailure::Silent(device))
            return false;
        m_conditionSupported = false;
        m_conditionLabel->hide();
        m_conditionCheck->hide();
        m_conditionRow->hide();
        setFixedSize(525, 250);
        return true;
    }
    m_conditionSupported = true;
    // Blocked so that showing the camera's state does not fire OnConJudgeOutputEnableChanged and
    // read everything again.
    m_conditionCheck->blockSignals(true);
    m_conditionCheck->setChecked(enabled);
    m_conditionCheck->blockSignals(false);
    return ReloadCondition(enabled);
}

bool NGSettingDlg::ReloadCondition(bool enabled)
{
    if (!m_conditionSupported)
        return true;
    m_conditionRow->setVisible(enabled);
    IYdDeviceControl* device = Camera();
    // While the condition is off, the row is hidden and earlier values are kept without a read.
    if (!enabled || device == nullptr)
        return true;
    // Only a silent failure counts against the answer. A failure with an answer keeps the previous
    // value and still counts as read; e.g. a good key read followed by a silent enum-list failure
    // returns false.
    bool answered = true;
    QString key;
    if (device->GetStringValue(kConditionParam, &key, nullptr, true))
        m_paramKey = key;
    else
        answered = answered && !CallFailure::Silent(device);
    // Read into a fresh list and swapped in only on success, so a failed read keeps the list
    // already shown.
    std::unique_ptr<EnumEntryList> entries(new EnumEntryList);
    std::memset(entries.get(), 0, sizeof(EnumEntryList));
    if (device->GetEnumEntries(kStrategy, entries.get()))
        m_strategies = std::move(entries);
    else
        answered = answered && !CallFailure::Silent(device);
    EnumValueInfo value;
    if (device->GetEnumValue(kStrategy, &value, true))
        m_strategy = value;
    else
        answered = answered && !CallFailure::Silent(device);
    return answered;
}

void NGSettingDlg::ShowCondition()
{
    if (!m_conditionSupported || m_paramEdit == nullptr)
        return;
    // Shows the key's menu text, or the raw key when the menu lacks it; the literal "null" is
    // cleared so the placeholder shows.
    QString text = FindParamText(m_paramKey, TVNCustom::language() == 1);
    if (text.isEmpty())
        text = m_paramKey;
    if (text == QLatin1String("null"))
        text.clear();
    m_paramEdit->setText(text);
    m_paramEdit->setToolTip(text);
    m_paramEdit->setPlaceholderText(m_paramMenu->actions().isEmpty() ? tr("No tool to choose from") : QString());

    m_strategyCombo->clear();
    // Capped at kMaxEntries so a bad count cannot index past the fixed arrays.
    const quint32 count = qMin<quint32>(m_strategies->nCount, EnumEntryList::kMaxEntries);
    for (quint32 i = 0; i < count; ++i) {
        m_strategyCombo->addItem(ZRNInterface::char2QString(m_strategies->szDisplayName[i], EnumEntryList::kDisplaySize),
                                 m_strategies->nValues[i]);
        // Each item's data is the enum value. The item equal to the current value becomes current;
        // if none matches, the first item added stays current.
        if (m_strategies->nValues[i] == m_strategy.nCurValue)
            m_strategyCombo->setCurrentIndex(int(i));
    }
}

QString NGSettingDlg::FindParamText(const QString& key, bool secondLanguage) const
{
    return m_paramMenu != nullptr ? SearchMenu(m_paramMenu, key, secondLanguage) : QString();
}

void NGSettingDlg::RetranslateUi()
{
    cSetTitleText(tr("Settings"));
    m_promptLabel->setText(tr("Failure Prompt"));
    m_promptTextLabel->setText(tr("Enter Failure Prompt"));
    m_conditionLabel->setText(tr("Condition Judge Output"));
    m_ifLabel->setText(tr("If"));
    m_resultLabel->setText(tr("Result is"));
    m_outputLabel->setText(tr("Output Value"));
    ShowCondition();
    if (m_notice != nullptr)
        m_notice->Show(m_reads);
}

void NGSettingDlg::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // Skipped when the widgets were never built.
    if (event->type() == QEvent::LanguageChange && m_promptCheck != nullptr)
        RetranslateUi();
}

void NGSettingDlg::OnConJudgeOutputEnableChanged()
{
    // Turning the switch on reads the parameter and strategy again from the camera before they are
    // shown.
    ReloadCondition(m_conditionCheck->isChecked());
    ShowCondition();
}

void NGSettingDlg::OnShowMenu()
{
    // the condition not read from the camera: the dialog changes nothing of it
    if (m_paramMenu == nullptr || !m_reads.IsRead(kConditionPart))
        return;
    if (m_paramMenu->actions().isEmpty()) {
        // the button says why there is nothing to choose instead of doing nothing
        TVNCustomMessageBox::warning(this, tr("Nothing can be linked to the condition: no tool gives a module status."),
                                     tr("Prompt"), 1);
        return;
    }
    m_paramMenu->exec(QCursor::pos());
}

void NGSettingDlg::OnMenuSelect(QAction* pAction)
{
    if (pAction == nullptr || m_paramEdit == nullptr || !pAction->data().canConvert<ACTION_DATA>())
        return;
    const ACTION_DATA data = qvariant_cast<ACTION_DATA>(pAction->data());
    // The key is kept for the write; the edit shows only the display path.
    m_paramKey = data.strKeyPath;
    const QString text = TVNCustom::language() != 0 ? data.strEnPath : data.strChPath;
    m_paramEdit->setText(text);
    m_paramEdit->setToolTip(text);
    m_paramEdit->setPlaceholderText(m_paramMenu->actions().isEmpty() ? tr("No tool to choose from") : QString());
}

bool NGSettingDlg::Fail(const QString& text)
{
    TVNCustomMessageBox::error(this, text, tr("Prompt"), 1);
    return false;
}

void NGSettingDlg::cOnOKClicked()
{
    if (m_promptCheck == nullptr || m_promptEdit == nullptr)
        return;
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    // What was not read is not written: the controls show defaults, not the camera's settings.
    YdWriteSteps steps(device);
    // Marks the scheme modified only when the call succeeds; steps records each named step for the
    // report.
    auto write = [&](const char* step, const std::function<bool()>& call) {
        return steps.Run("NGSettingDlg", step, [&] {
            if (!call())
                return false;
            Modified(device);
            return true;
        });
    };
    // A failure after other writes says which were made; a first one is said as before.
    auto failed = [&](const QString& text) {
        const QString made = steps.MadeText();
        return Fail(made.isEmpty() ? text : text + QLatin1Char('\n') + made);
    };
    // A failed prompt write stops before the condition, and the dialog stays open.
    if (m_reads.IsRead(kPromptPart)
        && !write(kPromptPart, [&] { return device->SetNGOutputConfig(m_promptCheck->isChecked(), m_promptEdit->text()); })) {
        TVNCustomMessageBox::warning(this, steps.FailureUnknown() ? steps.Report() : tr("Setting Failed."), tr("Alarm"), 1);
        return;
    }
    // With the condition unsupported or unread, only the prompt is written before the dialog
    // closes.
    if (!m_conditionSupported || !m_reads.IsRead(kConditionPart)) {
        TVNCustomMainWindow::cOnOKClicked();
        return;
    }
    const bool checked = m_conditionCheck->isChecked();
    if (checked && (m_paramEdit->text().isEmpty() || m_paramEdit->text() == QLatin1String("null"))) {
        failed(tr("The output condition cannot be empty."));
        return;
    }
    // key: "<module id> <module name>.<parameter path>"; the path may itself hold dots
    const int blank = m_paramKey.indexOf(QLatin1Char(' '));
    const int dot = m_paramKey.indexOf(QLatin1Char('.'));
    bool idOk = false;
    const int sourceModule = m_paramKey.left(blank).toInt(&idOk);
    const QVariant strategy = m_strategyCombo->currentData();
    bool valueOk = false;
    const int value = strategy.toInt(&valueOk);
    // Checked before the condition's writes: a condition half written would be refused on the camera.
    if (checked && (blank <= 0 || dot < 0 || !idOk || !strategy.isValid() || !valueOk || value < 0)) {
        failed(tr("Invalid data."));
        return;
    }
    const char kSwitchStep[] = QT_TRANSLATE_NOOP("NGSettingDlg", "the condition's switch");
    const char kParamStep[] = QT_TRANSLATE_NOOP("NGSettingDlg", "the condition's parameter");
    const char kStrategyStep[] = QT_TRANSLATE_NOOP("NGSettingDlg", "the output value");
    // Used only when the switch is on, where validation has ensured a dot exists.
    const QByteArray sourceParam = m_paramKey.mid(dot + 1).toLocal8Bit();
    const QByteArray key = m_paramKey.toLocal8Bit();
    // The switch is written first. The parameter (binding, then raw key) and the strategy are
    // asked for only if that write succeeded with the switch on; switching off writes the switch
    // alone.
    if (write(kSwitchStep, [&] { return device->SetBoolValue(kConditionEnable, checked); }) && checked) {
        write(kParamStep, [&] {
            return device->SetSubParam(1, kFormatModule, kConditionParam, sourceModule, sourceParam.constData())
                && device->SetStringValueRaw(kConditionParam, key.constData());
        });
        write(kStrategyStep, [&] { return device->SetEnumValue(kStrategy, quint32(value)); });
    }
    // The steps' report is shown when the failure is unknown or earlier writes were made;
    // otherwise the camera's last reason is shown. Either way the dialog stays open.
    if (steps.Failed()) {
        // The camera's own reason alone when nothing else was written and it answered.
        Fail(steps.FailureUnknown() || steps.MadeCount() > 0 ? steps.Report() : CameraReason::Last(device));
        return;
    }
    // The dialog closes only once every write asked for has succeeded.
    TVNCustomMainWindow::cOnOKClicked();
}
