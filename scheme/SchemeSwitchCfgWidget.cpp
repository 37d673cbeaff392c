/*
 * Edits how one scheme switches on the camera. The mode combo is filled from the camera's mode
 * entries, a map of each scheme's switch line is read, and a SwitchLineCfgRefreshThread lists the
 * camera's lines and reports them through a queued signal. m_reads records which of the two parts
 * were read, and ShowReads turns that and the current mode into the OK button's state. OK copies
 * the inputs into an OkInput, runs the static OnOKProc on its own QThread through a shared
 * OkState, and OnOkEnded applies the outcome on the GUI thread. closeEvent and done keep the
 * dialog open while that write runs, unless Leave was called or the application is ending.
 */
#include "SchemeSwitchCfgWidget.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QVBoxLayout>

#include <memory>
#include <mutex>
#include <new>

#include "IYdDeviceControl.h"
#include "SwitchLineCfgRefreshThread.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoading.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustom.h"
#include "TVNCustomWidget.h"
#include "YdControlManager.h"
#include "YdReadNotice.h"
#include "YdWorkHold.h"
#include "YdControlTypes.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"
#include "YdWriteTicket.h"

namespace {

// The same feature name lists the modes in LoadModeList and writes the chosen one in OnOKProc.
const char* const kModeFeature = "SolutionSwitchMode";

TVNCustomLabel* MakeLabel(QWidget* parent)
{
    auto* label = new TVNCustomLabel(parent);
    label->setFixedHeight(32);
    label->cSetFontSize(14);
    label->cSetFontColor(QStringLiteral("#333333"));
    return label;
}

// Lays the widgets out left to right with no margins; the trailing stretch keeps them packed at
// the left instead of spread over the row.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return row;
}

// The parts the dialog reads.
const char kModesPart[] = QT_TRANSLATE_NOOP("SchemeSwitchCfgWidget", "the switch modes");
// QT_TRANSLATE_NOOP only marks these texts for translation. The same pointers are the keys of the
// two parts in m_reads and m_notice (Take, Wanted, IsRead, Guard).
const char kLinesPart[] = QT_TRANSLATE_NOOP("SchemeSwitchCfgWidget", "the switch lines");

} // namespace

SchemeSwitchCfgWidget::SchemeSwitchCfgWidget(int nCameraIndex, const QString& schemeName,
                                             const SCHEME_SWITCH_PARAMS& params, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraIndex(YdControlManager::CameraFor(nCameraIndex))
    , m_schemeName(schemeName)
{
    // Runs before anything wraps SCHEME_SWITCH_PARAMS in a QVariant, as OnOkEnded does.
    RegisterSchemeMetaTypes();
    // If InitUI stops early, the shadow, the modality and WA_DeleteOnClose below are not set
    // either.
    if (!InitUI(params))
        return;
    // The refresh thread already started inside InitUI. Its finished signal is queued to this
    // GUI-thread object, so OnRefreshFinished can only run after this flag has been set.
    m_lineMapRead = LoadSwitchLineMap();
    ShowReads();
    cEnableDefualtShadow();
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("SchemeSwitchCfgWidget"));
    setAttribute(Qt::WA_DeleteOnClose);
}

SchemeSwitchCfgWidget::~SchemeSwitchCfgWidget()
{
    // A refresh the camera still holds (the dialog closed by its camera's logout) goes on without
    // the dialog and deletes itself at its end: nothing here waits for the camera.
    if (YdWorkHold::HandOver(m_refreshThread, nullptr))
        m_refreshThread = nullptr;
    // So does a write of OK still under way (its loading window stays until it ends).
    if (m_okWorker != nullptr && YdWorkHold::HandOver(m_okWorker, nullptr))
        m_okWorker = nullptr;
}

bool SchemeSwitchCfgWidget::InitUI(const SCHEME_SWITCH_PARAMS& params)
{
    // This is the stored record. SelectInitialMode, the two edits,
    // OnSigSwitchLineCfgRefreshThreadEnd and the OK input all read it.
    m_params = params;
    auto* body = new (std::nothrow) TVNCustomWidget(this);
    if (body == nullptr)
        return false;
    body->setFixedSize(418, 180);

    m_modeLabel = MakeLabel(body);
    m_modeCombo = new TVNCustomComboBox(body);
    m_modeCombo->setObjectName(QStringLiteral("SwitchMode"));
    m_modeCombo->setFixedSize(234, 32);
    m_ioLabel = MakeLabel(body);
    m_sourceCombo = new TVNCustomComboBox(body);
    // At zero size, and UpdateRows never shows it. It only holds the listed lines, so that
    // setCurrentText can pick the stored one into m_source.
    m_sourceCombo->setFixedSize(0, 0);
    m_switchLineLabel = MakeLabel(body);
    m_switchLineLabel->setObjectName(QStringLiteral("SwitchLine"));
    m_switchLineLabel->setFixedWidth(130);
    m_setButton = new TVNCustomPushButton(body);
    m_setButton->setObjectName(QStringLiteral("SetSwitchLine"));
    m_setButton->setFixedSize(104, 32);
    for (int state : {0, 1, 2})
        m_setButton->cSetBackgroundColor(QStringLiteral("#FFFFFF"), state);
    m_setButton->cSetBackgroundColor(QStringLiteral("#8CC4C7CC"), 3);
    for (int state : {0, 1, 2, 3})
        m_setButton->cSetFontColor(QStringLiteral("#00A0FF"), state);
    m_setButton->cSetFontSize(14);
    m_setButton->setLayoutDirection(Qt::LeftToRight);
    m_commLabel = MakeLabel(body);
    m_commEdit = new TVNCustomLineEdit(body);
    m_commEdit->setObjectName(QStringLiteral("SwitchString"));
    m_commEdit->setFixedSize(234, 32);
    m_retLabel = MakeLabel(body);
    m_retEdit = new TVNCustomLineEdit(body);
    m_retEdit->setObjectName(QStringLiteral("SwitchReturnString"));
    m_retEdit->setFixedSize(234, 32);
    // Accepts 1 to 58 characters: ASCII letters, digits, the listed punctuation and a range of CJK
    // ideographs. OnOKProc still passes the text through cutString with kMaxSwitchStringBytes, so
    // an accepted string can be cut; 20 ideographs already take 60 UTF-8 bytes.
    const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.!@#%^\\-=+,\\x{4E00}-\\x{9FA5}]{1,58}$"));
    m_commEdit->setValidator(new QRegularExpressionValidator(allowed, m_commEdit));
    m_retEdit->setValidator(new QRegularExpressionValidator(allowed, m_retEdit));

    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(12, 10, 12, 10);
    m_rows->addWidget(Row(body, {m_modeLabel, m_modeCombo}));
    m_rows->addWidget(Row(body, {m_ioLabel, m_sourceCombo, m_switchLineLabel, m_setButton}));
    m_rows->addWidget(Row(body, {m_commLabel, m_commEdit}));
    m_rows->addWidget(Row(body, {m_retLabel, m_retEdit}));
    m_rows->addStretch();
    for (TVNCustomLabel* label : {m_modeLabel, m_ioLabel, m_commLabel, m_retLabel})
        label->setFixedWidth(140);
    cSetCentralWidget(body);

    // Parented to this dialog. The destructor hands it over when the camera still holds it.
    m_refreshThread = new (std::nothrow) SwitchLineCfgRefreshThread(m_cameraIndex, m_schemeName, this);
    if (m_refreshThread == nullptr)
        return false;

    if (TVNCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleControls(4);
    cSetButtons(3);
    cSetStrechEdges(0);
    cSetEnableButtonBar(true);
    // Runs after every label and the button exist, so all of their texts get set.
    RetranslateUi();

    // Any connect that fails makes InitUI return false, and the constructor then skips the rest of
    // its setup.
    if (!connect(m_modeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                 &SchemeSwitchCfgWidget::OnSwitchModeChanged)
        || !connect(m_sourceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &SchemeSwitchCfgWidget::OnSwitchSourceChanged)
        || !connect(m_refreshThread, &SwitchLineCfgRefreshThread::SigSwitchLineCfgRefreshThreadEnd, this,
                    &SchemeSwitchCfgWidget::OnSigSwitchLineCfgRefreshThreadEnd)
        || !connect(m_setButton, &QPushButton::clicked, this, &SchemeSwitchCfgWidget::OnIOSettingBtnClicked)
        || !connect(m_refreshThread, &QThread::finished, this, &SchemeSwitchCfgWidget::OnRefreshFinished))
        return false;
    // May be null. When present, it is told which widgets each part feeds, and its Read Again
    // request runs ReadAgain.
    m_notice = YdReadNotice::InButtonBar(this);
    if (m_notice != nullptr) {
        m_notice->Guard(kModesPart, {m_modeCombo});
        m_notice->Guard(kLinesPart, {m_switchLineLabel});
        connect(m_notice, &YdReadNotice::SigReadAgain, this, &SchemeSwitchCfgWidget::ReadAgain);
    }

    // m_mode is still 0 (off) here, so every optional row starts hidden.
    UpdateRows(m_mode);
    // Adding the first item to the empty combo makes it current, and this already runs
    // OnSwitchModeChanged. SelectInitialMode then moves to the stored mode.
    m_reads.Take("SchemeSwitchCfgWidget", kModesPart, LoadModeList());
    YdWriteTicket::CarryInto(m_refreshThread);
    m_refreshThread->start(QThread::InheritPriority);
    SelectInitialMode();
    m_commEdit->setText(m_params.strSwitchString);
    m_retEdit->setText(m_params.strSwitchRetVal);
    return true;
}

bool SchemeSwitchCfgWidget::LoadModeList()
{
    // Returns false before adding any item, so a later ReadAgain never adds the entries twice.
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    if (device == nullptr)
        return false;
    auto entries = std::make_unique<EnumEntryList>();
    // Zeroed so that names and counts the device leaves unset read as empty.
    memset(entries.get(), 0, sizeof(EnumEntryList));
    if (!device->GetEnumEntries(kModeFeature, entries.get()))
        return false;
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    const bool english = ZRNInterface::language() == QLatin1String("ENG");
    // Clamped so that a device count above kMaxEntries cannot index past the fixed arrays.
    const quint32 count = qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries);
    for (quint32 i = 0; i < count; ++i) {
        // qstrnlen stops at kNameSize when a name has no terminator, and the spaces are removed
        // before the map lookup.
        const QString key = QString::fromLocal8Bit(entries->szSymbolic[i], int(qstrnlen(entries->szSymbolic[i],
                                                                                      EnumEntryList::kNameSize)))
                                .remove(QLatin1Char(' '));
        const QStringList texts = names.value(key);
        // Index 0 is shown for English and index 1 otherwise. With fewer than two names the
        // symbolic key itself is shown, so a key missing from the map appears as it is.
        const QString shown = texts.size() > 1 ? texts.at(english ? 0 : 1) : key;
        // The item data is the camera's value, not the position; OnSwitchModeChanged reads it into
        // m_mode.
        m_modeCombo->addItem(shown, QVariant(uint(entries->nValues[i])));
    }
    return true;
}

void SchemeSwitchCfgWidget::SelectInitialMode()
{
    // The DI flag wins over the communication flag: a record with both set selects IO, and one
    // with neither selects off.
    const int wanted = m_params.bSwitchDiFlag ? SWITCH_MODE_IO
        : m_params.bSwitchCommFlag           ? SWITCH_MODE_COMM
                                             : SWITCH_MODE_OFF;
    // By value: cameras need not list the modes in any particular order. Position only when no
    // entry carries the value.
    int at = m_modeCombo->findData(QVariant(uint(wanted)));
    // The fallback positions follow the enum order: IO 0, communication 1, off 2.
    if (at < 0)
        at = wanted == SWITCH_MODE_IO ? 0 : wanted == SWITCH_MODE_COMM ? 1 : 2;
    // A combo with two entries that lacks the off value gets at = 2, so the current entry stays as
    // it is.
    if (at < m_modeCombo->count())
        m_modeCombo->setCurrentIndex(at);
}

bool SchemeSwitchCfgWidget::LoadSwitchLineMap()
{
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    QJsonObject object;
    // On any failure the earlier map is kept and false is returned: no device, a failed call, an
    // empty object, or "data" that is not an array.
    if (device == nullptr || !device->GetSwitchConfigJson(&object) || object.isEmpty()
        || !object.value(QStringLiteral("data")).isArray())
        return false;
    m_switchLineMap.clear();
    for (const QJsonValue& v : object.value(QStringLiteral("data")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject item = v.toObject();
        const QString line = item.value(QStringLiteral("SwitchLineCfg")).toString();
        // Entries without a line are skipped, so their scheme shows "No data". A repeated Name
        // keeps the last line, because QMap::insert replaces the value.
        if (!line.isEmpty())
            m_switchLineMap.insert(item.value(QStringLiteral("Name")).toString(), line);
    }
    return true;
}

void SchemeSwitchCfgWidget::ReadAgain()
{
    // The modes are read again only while still wanted. The stored mode is selected again when
    // Take returns true.
    if (m_reads.Wanted(kModesPart) && m_reads.Take("SchemeSwitchCfgWidget", kModesPart, LoadModeList()))
        SelectInitialMode();
    if (m_reads.Wanted(kLinesPart)) {
        if (!m_lineMapRead)
            m_lineMapRead = LoadSwitchLineMap();
        // Lines not yet listed with the thread idle start the thread again, and OnRefreshFinished
        // records the result. A running thread is left to finish. Lines already listed are
        // recorded at once with the map's state.
        if (!m_linesListed && m_refreshThread != nullptr && !m_refreshThread->isRunning()) {
            YdWriteTicket::CarryInto(m_refreshThread);
            m_refreshThread->start(QThread::InheritPriority);
        } else if (m_linesListed) {
            m_reads.Take("SchemeSwitchCfgWidget", kLinesPart, m_lineMapRead);
            UpdateSwitchLineLabel();
        }
    }
    ShowReads();
}

void SchemeSwitchCfgWidget::OnRefreshFinished()
{
    // SigSwitchLineCfgRefreshThreadEnd is emitted inside run, so it is queued ahead of finished
    // and m_linesListed is already set here. The lines count as read only if both the list and the
    // map were read.
    m_reads.Take("SchemeSwitchCfgWidget", kLinesPart, m_linesListed && m_lineMapRead);
    ShowReads();
}

void SchemeSwitchCfgWidget::ShowReads()
{
    if (m_notice != nullptr)
        m_notice->Show(m_reads);
    // What OK writes must have been read: the modes always, the lines for IO.
    const bool writable = m_reads.IsRead(kModesPart) && (m_mode != SWITCH_MODE_IO || m_reads.IsRead(kLinesPart));
    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(writable && !m_okRunning);
}

void SchemeSwitchCfgWidget::UpdateRows(int mode)
{
    // Everything is hidden first. Off then shows no extra row, communication shows the two string
    // rows, and IO shows the line label and the Set button.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ioLabel, m_sourceCombo, m_switchLineLabel, m_setButton,
                                                      m_commLabel, m_commEdit, m_retLabel, m_retEdit})
        w->hide();
    if (mode == SWITCH_MODE_COMM) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_commLabel, m_commEdit, m_retLabel, m_retEdit})
            w->show();
    } else if (mode == SWITCH_MODE_IO) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_ioLabel, m_switchLineLabel, m_setButton})
            w->show();
    }
}

void SchemeSwitchCfgWidget::UpdateSwitchLineLabel()
{
    // Looks up this scheme's name, not the selected source, so changing m_source leaves the text
    // the same.
    const auto it = m_switchLineMap.constFind(m_schemeName);
    m_switchLineLabel->setText(it != m_switchLineMap.constEnd() ? it.value() : tr("No data"));
}

void SchemeSwitchCfgWidget::OnSigSwitchLineCfgRefreshThreadEnd(QStringList strSwitchLineCfg)
{
    // Set even when the list is empty.
    m_linesListed = true;
    m_sourceCombo->addItems(strSwitchLineCfg);
    // On a non-editable combo, a stored line that is not in the list changes nothing. m_source
    // then takes the first listed line, or stays empty when the list is empty.
    m_sourceCombo->setCurrentText(m_params.strSwitchLineCfg);
    m_source = m_sourceCombo->currentText();
    UpdateSwitchLineLabel();
}

void SchemeSwitchCfgWidget::OnSwitchSourceChanged(int /*nIndex*/)
{
    m_source = m_sourceCombo->currentText();
    UpdateSwitchLineLabel();
}

void SchemeSwitchCfgWidget::OnSwitchModeChanged(int nIndex)
{
    // Takes the item's camera value, not its index: a camera that lists IO first gives index 0 and
    // mode 2.
    m_mode = m_modeCombo->itemData(nIndex).toInt();
    UpdateRows(m_mode);
    ShowReads();
}

void SchemeSwitchCfgWidget::OnIOSettingBtnClicked()
{
    emit SigShowIOSettingsWidget(1);
}

void SchemeSwitchCfgWidget::cOnOKClicked()
{
    // Nothing unread is written (OK is off then; Return reaches here all the same).
    if (m_okRunning || !m_reads.IsRead(kModesPart) || (m_mode == SWITCH_MODE_IO && !m_reads.IsRead(kLinesPart)))
        return;
    m_error.clear();
    // Everything is copied on the GUI thread, so the worker touches no widget.
    OkInput input;
    input.cameraIndex = m_cameraIndex;
    input.mode = m_mode;
    input.source = m_source;
    input.switchString = m_commEdit->text();
    input.returnString = m_retEdit->text();
    input.schemeName = m_schemeName;
    input.params = m_params;

    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(false);
    // The write runs on a thread of its own and its end continues in OnOkEnded: nothing here waits
    // for the camera. The input and the outcome live in a state the thread shares, so the thread
    // may outlive the dialog (handed over to the application); the lock makes the hand-over of
    // the outcome visible to race checkers, which cannot see through QThread's end.
    auto state = std::make_shared<OkState>();
    state->input = input;
    m_okRunning = true;
    // It writes for the scheme this window was opened for, whatever loads meanwhile.
    m_okWorker = QThread::create(YdWriteTicket::Carried([state]() {
        OkOutcome outcome = OnOKProc(state->input);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->outcome = outcome;
    }));
    m_okWorker->setParent(this);
    m_okWorker->setObjectName(QStringLiteral("AutoSwitchSettingWrite"));
    // The user's work: the dialog is not closed under it, and an ending client waits for it.
    YdWorkHold::MarkWork(m_okWorker);
    // The loading window goes with the write, also where the dialog went before its end; before
    // the outcome is handled, so that a box about it is not held back behind it.
    TVNCustomLoading::WithThread(m_okWorker, tr("Auto-Switch Setting..."));
    // With this as the context, the connection goes away with the dialog, and a write that
    // outlives it never calls OnOkEnded.
    connect(m_okWorker, &QThread::finished, this, [this, state] { OnOkEnded(state); });
    m_okWorker->start();
}

void SchemeSwitchCfgWidget::OnOkEnded(const std::shared_ptr<OkState>& state)
{
    // Cleared so that the destructor and OkWorker no longer see a write.
    if (m_okWorker != nullptr) {
        m_okWorker->deleteLater();
        m_okWorker = nullptr;
    }
    m_okRunning = false;
    // OK comes back before any error box, so the user can try again after a refusal.
    ShowReads();
    OkOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        outcome = state->outcome;
    }
    // Taken even on failure, so m_params holds the flags and strings written up to the failing
    // step.
    m_params = outcome.params;
    m_error = outcome.error;
    // Ended by the client for a load while the write ran: the write's outcome is for the project
    // that went (a refusal was said where it was held back), and the dialog goes now.
    if (m_endAfterWork) {
        // Closes without emitting the new parameters.
        TVNCustomMainWindow::done(QDialog::Rejected);
        return;
    }
    if (!m_error.isEmpty()) {
        TVNCustomMessageBox::error(this, m_error, tr("Prompt"), 1);
        return;
    }
    // Reported only on full success, then the base OK handling closes the dialog.
    emit SigUpdateSchemeSwitchParams(m_schemeName, QVariant::fromValue(m_params));
    TVNCustomMainWindow::cOnOKClicked();
}

void SchemeSwitchCfgWidget::Leave()
{
    // With m_goes set, HeldByWrite returns false, so this close goes through while a write runs.
    m_goes = true;
    close();
}

void SchemeSwitchCfgWidget::closeEvent(QCloseEvent* event)
{
    if (HeldByWrite()) {
        // The ignored close leaves the dialog open under the write's loading window.
        event->ignore();
        return;
    }
    TVNCustomMainWindow::closeEvent(event);
}

void SchemeSwitchCfgWidget::done(int result)
{
    // The write runs on: its loading window holds the user and the dialog stays with it. The
    // client's end has its own bound for the work and closes every dialog.
    if (HeldByWrite())
        return;
    TVNCustomMainWindow::done(result);
}

bool SchemeSwitchCfgWidget::HeldByWrite()
{
    // Nothing is held without a write, after Leave, or while the application is ending.
    if (!m_okRunning || m_goes || TVNCustom::isEnding())
        return false;
    // Ended by the client for a load of another project: the dialog goes as the write ends.
    if (YdWriteTicket::InProgramsEvent())
        m_endAfterWork = true;
    return true;
}

SchemeSwitchCfgWidget::OkOutcome SchemeSwitchCfgWidget::OnOKProc(const OkInput& input)
{
    OkOutcome out;
    out.params = input.params;
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(input.cameraIndex);
    if (device == nullptr) {
        out.error = tr("The camera is not connected.");
        return out;
    }
    if (!device->SetEnumValue(kModeFeature, quint32(input.mode))) {
        out.error = tr("Set switch mode failed: %1").arg(device->GetLastErrorText());
        return out;
    }
    SCHEME_SWITCH_PARAMS& p = out.params;
    if (input.mode == SWITCH_MODE_OFF) {
        p.bSwitchCommFlag = false;
        p.bSwitchDiFlag = false;
    } else if (input.mode == SWITCH_MODE_COMM) {
        p.bSwitchCommFlag = true;
        p.bSwitchDiFlag = false;
        // By this point the mode has already been written to the camera and the flags are set in
        // the record.
        if (input.switchString.isEmpty()) {
            out.error = tr("Communication string can't be empty!");
            return out;
        }
        if (input.returnString.isEmpty()) {
            out.error = tr("Switch return string can't be empty!");
            return out;
        }
        // The record keeps the text as passed to the camera, not the text that was typed.
        const QString trigger = ZRNInterface::cutString(input.switchString, kMaxSwitchStringBytes);
        if (!device->SetStringValue("SolutionSwitchString", trigger)) {
            out.error = tr("Set switch string failed: %1").arg(device->GetLastErrorText());
            return out;
        }
        p.strSwitchString = trigger;
        const QString ret = ZRNInterface::cutString(input.returnString, kMaxSwitchStringBytes);
        if (!device->SetStringValue("SolutionSwitchRetString", ret)) {
            out.error = tr("Set return string failed: %1").arg(device->GetLastErrorText());
            return out;
        }
        p.strSwitchRetVal = ret;
    } else if (input.mode == SWITCH_MODE_IO) {
        p.bSwitchCommFlag = false;
        p.bSwitchDiFlag = true;
        // The source is written as raw UTF-8 bytes.
        if (!device->SetStringValueRaw("SolutionDISwitchSrcCfg", input.source.toUtf8().constData())) {
            out.error = tr("Set IO failed: %1").arg(device->GetLastErrorText());
            return out;
        }
        p.strSwitchLineCfg = input.source;
    }
    // A zeroed 59-byte buffer; its size is passed so the conversion stays inside it.
    char name[59] = {};
    ZRNInterface::string2Char(input.schemeName, name, int(sizeof name));
    // A failure here only logs and sets the error. The record already holds the values written
    // above.
    if (!device->SetSolutionSwitchConfig(name)) {
        YD_CORE_LOG(5, "SchemeSwitchCfgWidget::OnOKProc", "Set Solution SwitchConfig Failed %s",
                    device->GetLastErrorText().toLocal8Bit().constData());
        out.error = tr("Set Solution SwitchConfig Failed");
    }
    return out;
}

void SchemeSwitchCfgWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    TVNCustomMainWindow::changeEvent(event);
}

void SchemeSwitchCfgWidget::RetranslateUi()
{
    cSetTitleText(tr("Project Auto-Switch Settings"));
    // These checks cover a language change that reaches a dialog whose InitUI stopped before these
    // widgets existed.
    if (m_modeLabel != nullptr)
        m_modeLabel->setText(tr("Mode"));
    if (m_ioLabel != nullptr)
        m_ioLabel->setText(tr("I/O Trigger Source"));
    if (m_commLabel != nullptr)
        m_commLabel->setText(tr("Communication String"));
    if (m_retLabel != nullptr)
        m_retLabel->setText(tr("Switch Return String"));
    if (m_setButton != nullptr)
        m_setButton->setText(tr("Set"));
}
