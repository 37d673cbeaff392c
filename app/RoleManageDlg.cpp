/*
 * Edits the camera's three login roles, each an enable flag and a password: technician (which also
 * has a permission list), maintainer and operator. The constructor builds widgets, layout and
 * signal links, then reads the roles from the device in GetRoleAuthorityData. m_reads tracks which
 * roles were read; only those are shown, refilled on first show and written back. done with r of 1
 * checks the passwords of enabled roles, then SetRoleAuthorityData writes each read role and runs
 * the apply command, reporting failures in a message box. The permission boxes keep linked rules,
 * and SetQuietly stops the rules from setting each other off.
 */
#include "RoleManageDlg.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QRegExpValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "IYdDeviceControl.h"
#include "QebLog.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdAnswerGuard.h"
#include "YdReadNotice.h"
#include "YdWriteSteps.h"


namespace {
// Texts of the permission boxes by TechAuthority number.
const char* const kAuthorityTexts[] = {
    nullptr,
    QT_TRANSLATE_NOOP("RoleManageDlg", "Camera Settings"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "Communication Settings"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "Create Project"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "IO Settings"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "Camera Parameters"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "Base Image"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "Tools Application"),
    QT_TRANSLATE_NOOP("RoleManageDlg", "Output Settings"),
};
// Permission numbers run 1..kAuthorityCount, matching the eight texts after the unused slot 0. The
// box map and PermissionNumbers both use this range.
constexpr int kAuthorityCount = 8;

// The parts the dialog reads and writes: each role with all it holds.
const char kTechnicianPart[] = QT_TRANSLATE_NOOP("RoleManageDlg", "the Technician role");
const char kMaintainerPart[] = QT_TRANSLATE_NOOP("RoleManageDlg", "the Maintainer role");
const char kOperatorPart[] = QT_TRANSLATE_NOOP("RoleManageDlg", "the Operator role");
// The apply command is a step of its own, so a failure there can be told apart from a failure in a
// role's values.
const char kApplyStep[] = QT_TRANSLATE_NOOP("RoleManageDlg", "the command that applies the roles");

void LogFailure(int line, const char* function, const char* format)
{
    // The format gets the line and the function as its %d and %s.
    QEB_LOG_Format(5, "QX-Kavrin", format, line, function);
}
}

RoleManageDlg::RoleManageDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setFixedSize(700, 610);
    cSetButtons(3);
    cSetBorderWidth(0, 4, 0);
    setFocusPolicy(Qt::StrongFocus);

    if (TVNCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleControls(4);
        bar->cSetBackgroundColor("#4A4F5C", 0);
        bar->setFixedHeight(40);
        bar->cSetFontSize(14, 0);
        // The kit's dark title text would vanish on this grey bar; the label's own sheet wins over
        // the application's rule for kit titles.
        if (QLabel* title = bar->cTitleLabel())
            title->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    }
    cSetTitleText(tr("Role Management"));

    // The chain stops at the first false. Each Init method here returns true, so the rest of the
    // constructor runs.
    if (!InitWidgets() || !InitLayout() || !InitConnections())
        return;
    // The notice may be null; the roles are then read and written without it. Each part name
    // guards that role's widgets, and SigReadAgain reruns the read.
    m_notice = YdReadNotice::InButtonBar(this);
    if (m_notice != nullptr) {
        // The technician part covers its enable box, Select All and every permission box.
        QList<QWidget*> technician{m_chkTechEnable, m_chkSelectAll};
        for (TVNCustomCheckBox* box : qAsConst(m_mapAuthority))
            technician << box;
        m_notice->Guard(kTechnicianPart, technician);
        m_notice->Guard(kMaintainerPart, {m_chkMaintainEnable});
        m_notice->Guard(kOperatorPart, {m_chkOperatorEnable});
        connect(m_notice, &YdReadNotice::SigReadAgain, this, &RoleManageDlg::GetRoleAuthorityData);
    }
    Retranslate();
    // The roles shown are those of the camera and login the window opens for: OK after either
    // changed sets nothing.
    m_asked.reset(new YdAnswerGuard(this, -1, YdAnswerTarget::Camera));
    // The first read comes after Retranslate, so widgets already have their texts when the values
    // arrive.
    GetRoleAuthorityData();
}

RoleManageDlg::~RoleManageDlg() = default;

bool RoleManageDlg::IsChinese() const
{
    return TVNCustom::language() == TVNCustom::LanguageChinese;
}

TVNCustomLabel* RoleManageDlg::MakeLabel(const QString& color)
{
    TVNCustomLabel* label = new TVNCustomLabel(this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setFixedHeight(32);
    label->cSetFontColor(color, 0);
    // The kit writes the whole font, size included.
    QFont font = label->font();
    font.setPixelSize(14);
    label->cSetFont(font, 0);
    label->cSetFontSize(14, 0);
    return label;
}

TVNCustomCheckBox* RoleManageDlg::MakeCheckBox(int style, const QString& color)
{
    TVNCustomCheckBox* box = new TVNCustomCheckBox(this, style);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setFixedHeight(32);
    box->cSetFontColor(color, 0);
    // The kit writes the whole font, size included.
    QFont font = box->font();
    font.setPixelSize(14);
    box->cSetFont(font, 0);
    box->cSetFontSize(14, 0);
    return box;
}

TVNPasswordLineEdit* RoleManageDlg::MakePasswordEdit()
{
    TVNPasswordLineEdit* edit = new TVNPasswordLineEdit(this, 2);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Widths depend on the language: 250 pixels in Chinese and 410 otherwise, the same widths the
    // tip uses in OnCodeEditFocusIn.
    edit->setFixedSize(IsChinese() ? 250 : 410, 32);
    // The validator admits only these characters and at most 15 of them. Shorter text passes as
    // intermediate while typing. Length and character mix are checked in done through
    // IsPasswordValid.
    edit->setValidator(new QRegExpValidator(QRegExp("[a-zA-Z0-9@$!%*#_~?&]{6,15}$"), edit));
    // Disabled until its role's enable box is checked.
    edit->setEnabled(false);
    return edit;
}

bool RoleManageDlg::InitWidgets()
{
    m_lblTechRole = MakeLabel("#666666");
    m_chkTechEnable = MakeCheckBox(3, "#4C4C4C");
    m_lblTechPassword = MakeLabel("#666666");
    m_editTechPassword = MakePasswordEdit();
    m_lblTechAuthority = MakeLabel("#666666");
    m_chkSelectAll = MakeCheckBox(1, "#4C4C4C");
    m_lblEditProject = MakeLabel("#AA666666");
    m_lblGlobalSettings = MakeLabel("#AA666666");
    // The group headings sit over a 200-pixel column: longer names wrap instead of being cut.
    for (TVNCustomLabel* heading : {m_lblEditProject, m_lblGlobalSettings}) {
        heading->setWordWrap(true);
        heading->setFixedWidth(200);
        heading->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Boxes are keyed 1..kAuthorityCount, the numbers the camera's permission list is written in.
    for (int number = 1; number <= kAuthorityCount; ++number)
        m_mapAuthority.insert(number, MakeCheckBox(1, "#4C4C4C"));
    m_lblMaintainRole = MakeLabel("#666666");
    m_chkMaintainEnable = MakeCheckBox(3, "#4C4C4C");
    m_lblMaintainPassword = MakeLabel("#666666");
    m_editMaintainPassword = MakePasswordEdit();
    m_lblOperatorRole = MakeLabel("#666666");
    m_chkOperatorEnable = MakeCheckBox(3, "#4C4C4C");
    m_lblOperatorPassword = MakeLabel("#666666");
    m_editOperatorPassword = MakePasswordEdit();

    // The tip floats over the dialog beside the focused password field; it is in no layout.
    m_lblTip = new TVNCustomLabel(this);
    m_lblTip->cSetFontColor("TVN_DB_COLOR_Color_CameraSetting_PWDSetting_PassWordTipBox_Text", 0);
    m_lblTip->cSetFontSize(10, 0);
    m_lblTip->cSetBackgroundColor("TVN_DB_COLOR_Color_CameraSetting_PWDSetting_PassWordTipBox_Bg", 0);
    m_lblTip->cSetBorderWidth(1, 4, 0);
    m_lblTip->cSetBorderColor("TVN_DB_COLOR_Color_CameraSetting_PWDSetting_PassWordTipBox_Boder", 4, 0);
    m_lblTip->setWordWrap(true);
    m_lblTip->setAlignment(Qt::AlignTop);
    m_lblTip->setMargin(4);
    // Hidden until a password field takes focus.
    m_lblTip->hide();
    return true;
}

bool RoleManageDlg::InitLayout()
{
    QWidget* central = new QWidget(this);
    central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QGridLayout* permissions = new QGridLayout;
    permissions->setContentsMargins(0, 0, 0, 0);
    permissions->setVerticalSpacing(14);
    permissions->setHorizontalSpacing(30);
    // Each column is at least as wide as the 200-pixel heading above it.
    permissions->setColumnMinimumWidth(0, 200);
    permissions->setColumnMinimumWidth(1, 200);
    const Qt::Alignment cell = Qt::AlignLeft | Qt::AlignTop;
    permissions->addWidget(m_lblEditProject, 0, 0, cell);
    permissions->addWidget(m_lblGlobalSettings, 0, 1, cell);
    // Row r puts permission r + 4 under the editing heading and permission r under the global one:
    // row 1 holds 5 and 1, and row 4 holds 8 and 4.
    for (int row = 1; row <= 4; ++row) {
        permissions->addWidget(m_mapAuthority.value(row + 4), row, 0, cell);
        permissions->addWidget(m_mapAuthority.value(row), row, 1, cell);
    }

    QGridLayout* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(33);
    const Qt::Alignment left = Qt::AlignLeft;
    grid->addWidget(m_lblTechRole, 0, 0, left);
    grid->addWidget(m_chkTechEnable, 0, 1, left);
    grid->addWidget(m_lblTechPassword, 1, 0, left);
    grid->addWidget(m_editTechPassword, 1, 1, left);
    grid->addWidget(m_lblTechAuthority, 2, 0, left);
    grid->addWidget(m_chkSelectAll, 2, 1, left);
    // The permission grid sits in column 1 under Select All; column 0 of that row stays empty.
    grid->addLayout(permissions, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_lblMaintainRole, 4, 0, left);
    grid->addWidget(m_chkMaintainEnable, 4, 1, left);
    grid->addWidget(m_lblMaintainPassword, 5, 0, left);
    grid->addWidget(m_editMaintainPassword, 5, 1, left);
    grid->addWidget(m_lblOperatorRole, 6, 0, left);
    grid->addWidget(m_chkOperatorEnable, 6, 1, left);
    grid->addWidget(m_lblOperatorPassword, 7, 0, left);
    grid->addWidget(m_editOperatorPassword, 7, 1, left);

    QHBoxLayout* outer = new QHBoxLayout(central);
    outer->setContentsMargins(48, 24, 24, 24);
    outer->setSpacing(0);
    outer->addLayout(grid);
    // The stretch after the grid keeps it against the left margin.
    outer->addStretch();
    cSetCentralWidget(central);
    return true;
}

bool RoleManageDlg::InitConnections()
{
    // stateChanged also fires on changes made in code, which is why the rules set boxes through
    // SetQuietly.
    connect(m_chkSelectAll, &QCheckBox::stateChanged, this, &RoleManageDlg::OnTechAuthorityAllCheckBoxClicked);
    for (TVNCustomCheckBox* box : qAsConst(m_mapAuthority))
        connect(box, &QCheckBox::stateChanged, this, &RoleManageDlg::OnTechAuthorityCheckBoxClicked);
    connect(m_chkTechEnable, &QCheckBox::stateChanged, this, &RoleManageDlg::OnTechCheckBox);
    connect(m_chkMaintainEnable, &QCheckBox::stateChanged, this, &RoleManageDlg::OnMaintainCheckBox);
    connect(m_chkOperatorEnable, &QCheckBox::stateChanged, this, &RoleManageDlg::OnOperatorCheckBox);
    for (TVNPasswordLineEdit* edit : {m_editTechPassword, m_editMaintainPassword, m_editOperatorPassword}) {
        connect(edit, &TVNPasswordLineEdit::sigFocusIn, this, &RoleManageDlg::OnCodeEditFocusIn);
        connect(edit, &TVNPasswordLineEdit::sigFocusOut, this, &RoleManageDlg::OnCodeEditFocusOut);
    }
    return true;
}

void RoleManageDlg::Retranslate()
{
    cSetTitleText(tr("Role Management"));
    // Before InitWidgets has run, the labels are null and only the title is set.
    if (!m_lblTechRole)
        return;
    m_lblTechRole->setText(tr("Technician role"));
    m_lblTechPassword->setText(tr("Technician Password"));
    m_lblTechAuthority->setText(tr("Technician Permissions"));
    m_chkSelectAll->setText(tr("Select All"));
    m_lblEditProject->setText(tr("Permission for Editing Project"));
    m_lblGlobalSettings->setText(tr("Permission for Global Settings"));
    // Translations differ in length, so each heading is measured again at its 200-pixel width and
    // kept at least 32 high. ensurePolished applies the style's font before measuring.
    for (TVNCustomLabel* heading : {m_lblEditProject, m_lblGlobalSettings}) {
        heading->ensurePolished();
        heading->setFixedHeight(qMax(32, heading->heightForWidth(heading->width())));
    }
    for (auto it = m_mapAuthority.cbegin(); it != m_mapAuthority.cend(); ++it)
        it.value()->setText(tr(kAuthorityTexts[it.key()]));
    m_lblMaintainRole->setText(tr("Maintainer role"));
    m_lblMaintainPassword->setText(tr("Maintainer Password"));
    m_lblOperatorRole->setText(tr("Operator role"));
    m_lblOperatorPassword->setText(tr("Operator Password"));
    const QString placeholder = tr("Enter a password containing 6 to 15 characters");
    for (TVNPasswordLineEdit* edit : {m_editTechPassword, m_editMaintainPassword, m_editOperatorPassword})
        edit->setPlaceholderText(placeholder);
    // A visible tip is rebuilt in the new language. With no sender, OnCodeEditFocusIn finds the
    // focused field itself.
    if (m_lblTip->isVisible())
        OnCodeEditFocusIn();
    if (m_notice != nullptr)
        m_notice->Show(m_reads);
}

void RoleManageDlg::SetQuietly(TVNCustomCheckBox* box, bool checked)
{
    // The blocker silences the box only until this scope ends, so no rule slot sees this change.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

void RoleManageDlg::UpdateSelectAll()
{
    // Select All shows checked only when every permission box is checked.
    bool all = true;
    for (TVNCustomCheckBox* box : qAsConst(m_mapAuthority))
        all = all && box->isChecked();
    SetQuietly(m_chkSelectAll, all);
}

void RoleManageDlg::GetRoleAuthorityData()
{
    IYdDeviceControl* device = YdControlManager::Instance() ? YdControlManager::Instance()->GetDevice(-1) : nullptr;
    // With no device or no widgets nothing is read, and the widgets keep their defaults.
    if (!device || !m_chkTechEnable)
        return;
    static const char* const kFunction = "RoleManageDlg::GetRoleAuthorityData";
    // A role is read whole or not at all: what of it could be read is not shown either, so that
    // the dialog never shows a role half the camera's and half defaults.
    auto readFlag = [&](const char* feature, const char* format, bool* value) {
        bool flag = false;
        if (device->GetBoolValue(feature, &flag, true)) {
            *value = flag;
            return true;
        }
        LogFailure(__LINE__, kFunction, format);
        return false;
    };
    auto readText = [&](const char* feature, const char* format, bool decrypt, QString* value) {
        QString text;
        if (device->GetStringValue(feature, &text, nullptr, true)) {
            *value = decrypt ? YdUtilInteface::DecryptString(text) : text;
            return true;
        }
        LogFailure(__LINE__, kFunction, format);
        return false;
    };

    if (m_reads.Wanted(kTechnicianPart)) {
        bool enable = false;
        QString password, authority;
        // && stops at the first failed read, and only that failure is logged. The authority list
        // is read as plain text.
        const bool read = readFlag("OtDeviceTechnicianEnable", "<%d>\t<%s>,Get OtDeviceTechnicianEnable error!", &enable)
                          && readText("OtDeviceTechnicianPassword", "<%d>\t<%s>,Get OtDeviceTechnicianPassword error!",
                                      true, &password)
                          && readText("OtDeviceTechnicianAuthority", "<%d>\t<%s>,Get OtDeviceTechnicianAuthority error!",
                                      false, &authority);
        // Values reach the members and widgets only when m_reads.Take accepts the part's result.
        if (m_reads.Take("RoleManageDlg", kTechnicianPart, read)) {
            m_bTechEnable = enable;
            m_strTechPassword = password;
            m_strTechAuthority = authority;
            // The enable box runs its rule, which only enables the field.
            m_chkTechEnable->setChecked(m_bTechEnable);
            m_editTechPassword->setText(m_strTechPassword);
            // Set directly as well, because setChecked emits nothing when the box already had that
            // state.
            m_editTechPassword->setEnabled(m_bTechEnable);
            // Boxes are cleared and set quietly so that the Create Project rule cannot rewrite the
            // list the camera gave. Select All is then set from the result.
            for (TVNCustomCheckBox* box : qAsConst(m_mapAuthority))
                SetQuietly(box, false);
            for (int number : PermissionNumbers(m_strTechAuthority))
                SetQuietly(m_mapAuthority.value(number), true);
            UpdateSelectAll();
        }
    }
    // One table lets maintainer and operator share a read path; the pointers name the members and
    // widgets that get the values.
    struct Role
    {
        const char* part;
        const char* enableFeature;
        const char* enableFormat;
        const char* passwordFeature;
        const char* passwordFormat;
        bool* enable;
        QString* password;
        TVNCustomCheckBox* box;
        TVNPasswordLineEdit* edit;
    };
    const Role roles[] = {
        {kMaintainerPart, "OtDeviceMaintainEnable", "<%d>\t<%s>,Get OtDeviceMaintainEnable error!", "OtDeviceMaintainPassword",
         "<%d>\t<%s>,Get OtDeviceMaintainPassword error!", &m_bMaintainEnable, &m_strMaintainPassword, m_chkMaintainEnable,
         m_editMaintainPassword},
        {kOperatorPart, "OtDeviceOperatorEnable", "<%d>\t<%s>,Get OtDeviceOperatorEnable error!", "OtDeviceOperatorPassword",
         "<%d>\t<%s>,Get OtDeviceOperatorPassword error!", &m_bOperatorEnable, &m_strOperatorPassword, m_chkOperatorEnable,
         m_editOperatorPassword},
    };
    for (const Role& role : roles) {
        if (!m_reads.Wanted(role.part))
            continue;
        bool enable = false;
        QString password;
        const bool read = readFlag(role.enableFeature, role.enableFormat, &enable)
                          && readText(role.passwordFeature, role.passwordFormat, true, &password);
        if (!m_reads.Take("RoleManageDlg", role.part, read))
            continue;
        *role.enable = enable;
        *role.password = password;
        // Not quiet, so the enable rule runs; the setEnabled below covers a box whose state did
        // not change.
        role.box->setChecked(enable);
        role.edit->setText(password);
        role.edit->setEnabled(enable);
    }
    if (m_notice != nullptr)
        m_notice->Show(m_reads);
}

QList<int> RoleManageDlg::PermissionNumbers(const QString& list)
{
    QList<int> numbers;
    // Entries that are empty, not numbers, outside 1..kAuthorityCount or repeated are skipped, in
    // first-seen order: "3,1,,9,1,x" gives 3 and 1.
    for (const QString& part : list.split(',', Qt::KeepEmptyParts)) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (ok && number >= 1 && number <= kAuthorityCount && !numbers.contains(number))
            numbers << number;
    }
    return numbers;
}

QString RoleManageDlg::PermissionListText() const
{
    QStringList numbers;
    // The numbers of the checked boxes, in the map's order, joined by commas, for example "1,5,6".
    for (auto it = m_mapAuthority.cbegin(); it != m_mapAuthority.cend(); ++it) {
        if (it.value()->isChecked())
            numbers << QString::number(it.key());
    }
    return numbers.join(',');
}

bool RoleManageDlg::SetRoleAuthorityData()
{
    IYdDeviceControl* device = YdControlManager::Instance() ? YdControlManager::Instance()->GetDevice(-1) : nullptr;
    // With no device or no widgets nothing is written, and the call counts as success.
    if (!device || !m_chkTechEnable)
        return true;
    // When the answer guard made in the constructor has no device, the write stops before any
    // widget value is taken.
    if (m_asked != nullptr && m_asked->Device() == nullptr)
        return false;
    // Nothing read, nothing to write: the defaults shown are not the camera's.
    if (!m_reads.AnyRead())
        return true;

    // Members take the widgets' current values, so the show-time refill and the write agree.
    m_bTechEnable = m_chkTechEnable->isChecked();
    m_strTechPassword = m_editTechPassword->text();
    m_strTechAuthority = PermissionListText();
    m_bMaintainEnable = m_chkMaintainEnable->isChecked();
    m_strMaintainPassword = m_editMaintainPassword->text();
    m_bOperatorEnable = m_chkOperatorEnable->isChecked();
    m_strOperatorPassword = m_editOperatorPassword->text();

    // In the camera's order, each role only when it was read; the command applies them.
    YdWriteSteps steps(device);
    if (m_reads.IsRead(kTechnicianPart)) {
        steps.Run("RoleManageDlg", kTechnicianPart, [&] {
            // The password and the list go only for an enabled role. && ends a role's writes at
            // its first failure.
            return device->SetBoolValue("OtDeviceTechnicianEnable", m_bTechEnable)
                && (!m_bTechEnable
                    || (device->SetStringValue("OtDeviceTechnicianPassword", YdUtilInteface::EncryptString(m_strTechPassword))
                        && device->SetStringValue("OtDeviceTechnicianAuthority", m_strTechAuthority)));
        });
    }
    if (m_reads.IsRead(kMaintainerPart)) {
        steps.Run("RoleManageDlg", kMaintainerPart, [&] {
            return device->SetBoolValue("OtDeviceMaintainEnable", m_bMaintainEnable)
                && (!m_bMaintainEnable
                    || device->SetStringValue("OtDeviceMaintainPassword", YdUtilInteface::EncryptString(m_strMaintainPassword)));
        });
    }
    if (m_reads.IsRead(kOperatorPart)) {
        steps.Run("RoleManageDlg", kOperatorPart, [&] {
            return device->SetBoolValue("OtDeviceOperatorEnable", m_bOperatorEnable)
                && (!m_bOperatorEnable
                    || device->SetStringValue("OtDeviceOperatorPassword", YdUtilInteface::EncryptString(m_strOperatorPassword)));
        });
    }
    // The apply command runs after the roles, as its own step.
    steps.Run("RoleManageDlg", kApplyStep, [&] { return device->ExecuteCommand("CommandSetRoleManagement"); });
    if (!steps.Failed())
        return true;
    // The device's last error code is logged in hex.
    QEB_LOG_Format(5, "QX-Kavrin", "<%d>\t<%s>,Set role authority failed, error code %#x!", __LINE__,
                   "RoleManageDlg::SetRoleAuthorityData", unsigned(device->GetLastErrorCode()));
    QString text = tr("Setting role authority failed.") + QLatin1Char('\n') + steps.Report();
    // The camera takes the roles with the last step: what was written before it is not in effect.
    if (!(steps.FailedAt(kApplyStep) && steps.FailureUnknown()))
        text += QLatin1Char('\n') + tr("The camera applies the roles only with that command: they stay as they were.");
    // The message lists the failed steps from steps.Report; false tells the caller the write
    // failed.
    TVNCustomMessageBox::error(this, text, tr("Prompt"), 1);
    return false;
}

void RoleManageDlg::done(int r)
{
    // Only r of 1 checks and writes; any other r closes without writing.
    if (r == 1 && m_chkTechEnable) {
        struct Check { TVNCustomCheckBox* box; TVNPasswordLineEdit* edit; QString message; };
        const Check checks[] = {
            {m_chkTechEnable, m_editTechPassword, tr("The technician password is illegal.")},
            {m_chkMaintainEnable, m_editMaintainPassword, tr("The maintenance password is illegal.")},
            {m_chkOperatorEnable, m_editOperatorPassword, tr("The operator password is illegal.")},
        };
        for (const Check& check : checks) {
            // The first enabled role whose password fails IsPasswordValid keeps the dialog open
            // with its message. Disabled roles are not checked.
            if (check.box->isChecked() && !YdUtilInteface::IsPasswordValid(check.edit->text())) {
                TVNCustomMessageBox::error(this, check.message, tr("Prompt"), 1);
                return;
            }
        }
        // Reached only when every enabled role's password passed.
        SetRoleAuthorityData();
    }
    TVNCustomMainWindow::done(r);
}

void RoleManageDlg::OnTechAuthorityAllCheckBoxClicked(int nState)
{
    // Any state above 0, partial as well as checked, selects every box, quietly so that the
    // per-box rule stays out.
    for (TVNCustomCheckBox* box : qAsConst(m_mapAuthority))
        SetQuietly(box, nState > 0);
}

void RoleManageDlg::OnTechAuthorityCheckBoxClicked(int nState)
{
    // 0 when the sender is not one of the permission boxes, and then neither rule applies.
    const int number = m_mapAuthority.key(qobject_cast<TVNCustomCheckBox*>(sender()), 0);
    if (number == TECH_AUTHORITY_CREATE_PROJECT) {
        // Creating a project needs every editing step.
        for (int n = TECH_AUTHORITY_CAMERA_PARAMETERS; n <= TECH_AUTHORITY_OUTPUT_SETTINGS; ++n)
            SetQuietly(m_mapAuthority.value(n), nState > 0);
    } else if (number >= TECH_AUTHORITY_CAMERA_PARAMETERS && number <= TECH_AUTHORITY_OUTPUT_SETTINGS) {
        // Create Project follows the editing boxes: it is checked only when every one of them is.
        bool allEditing = true;
        for (int n = TECH_AUTHORITY_CAMERA_PARAMETERS; n <= TECH_AUTHORITY_OUTPUT_SETTINGS; ++n)
            allEditing = allEditing && m_mapAuthority.value(n)->isChecked();
        SetQuietly(m_mapAuthority.value(TECH_AUTHORITY_CREATE_PROJECT), allEditing);
    }
    // Select All is refreshed after any permission box changes.
    UpdateSelectAll();
}

void RoleManageDlg::OnTechCheckBox(int nState)
{
    // The field is enabled only while the box is checked or partly checked.
    m_editTechPassword->setEnabled(nState > 0);
}

void RoleManageDlg::OnMaintainCheckBox(int nState)
{
    m_editMaintainPassword->setEnabled(nState > 0);
}

void RoleManageDlg::OnOperatorCheckBox(int nState)
{
    m_editOperatorPassword->setEnabled(nState > 0);
}

void RoleManageDlg::OnCodeEditFocusIn()
{
    // Called directly from Retranslate there is no sender, so the focused password field is used.
    QWidget* field = qobject_cast<QWidget*>(sender());
    if (!field) {
        for (TVNPasswordLineEdit* edit : {m_editTechPassword, m_editMaintainPassword, m_editOperatorPassword}) {
            if (edit->hasFocus())
                field = edit;
        }
    }
    if (!field)
        return;
    m_lblTip->setText(tr("6-15 characters\nChoose 2 out of 4 for upper and lower case letters, numbers and special "
                         "characters\n(Special characters include @$!%*#_~?&)"));
    const int width = IsChinese() ? 250 : 410;
    const int height = IsChinese() ? 60 : 56;
    const QPoint pos = field->pos();
    // The tip's bottom edge is 37 pixels below the field's position whatever its height. The
    // English tip, 56 high, starts 19 pixels above the field.
    m_lblTip->setGeometry(pos.x(), pos.y() + 37 - height, width, height);
    // raise keeps the floating tip above the widgets it overlaps.
    m_lblTip->show();
    m_lblTip->raise();
}

void RoleManageDlg::OnCodeEditFocusOut()
{
    m_lblTip->hide();
}

void RoleManageDlg::showEvent(QShowEvent* event)
{
    TVNCustomMainWindow::showEvent(event);
    // Only the first show refills, and only once the widgets exist.
    if (m_shown || !m_chkTechEnable)
        return;
    m_shown = true;
    // A window fitted to a small screen at its first show moves its body, and the password fields
    // empty themselves as they are hidden: they show again what was read.
    const struct
    {
        const char* part;
        TVNPasswordLineEdit* edit;
        // A reference to the member, so the refill uses the value held at show time.
        const QString& password;
    } fields[] = {{kTechnicianPart, m_editTechPassword, m_strTechPassword},
                  {kMaintainerPart, m_editMaintainPassword, m_strMaintainPassword},
                  {kOperatorPart, m_editOperatorPassword, m_strOperatorPassword}};
    for (const auto& field : fields) {
        // Only an empty field is refilled, and only when its role was read and m_reads.Wanted is
        // false for it.
        if (m_reads.IsRead(field.part) && !m_reads.Wanted(field.part) && field.edit->text().isEmpty())
            field.edit->setText(field.password);
    }
}

void RoleManageDlg::changeEvent(QEvent* event)
{
    // Rerun on each language change so every text follows the current translation.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomMainWindow::changeEvent(event);
}
