/*
 * The System Settings dialog for auto launch, the camera start mode and how tool results are drawn
 * (OK and NG colours, font size, transparency). The constructor fills each control from QLocalCfg,
 * or from the defaults when there is no instance, and reads the auto-start state from the system
 * entry itself rather than from the stored setting. cOnOKClicked writes everything back and
 * reports failures. The auto-start helpers match the entry, named after the executable, against
 * either the launcher script or the bare executable path. They ask before replacing or removing an
 * entry that was written for neither.
 */
#include "SystemSettingDlg.h"

#include "ClientDataLock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "AutoStart.h"
#include "FailureText.h"
#include "QLocalCfg.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSpinBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"

namespace {
// These defaults are used when no QLocalCfg instance exists and again by Reset, so both paths give
// the same values.
const char* const kDefaultOKColor = "#0DE10D";
const char* const kDefaultNGColor = "#FF0000";
constexpr int kDefaultFontSize = 14;
constexpr int kDefaultTransparency = 50;

// Each spin box gets the same fixed 150x35 size, so the right-hand column lines up. Callers set
// the value only after this range is in place.
TVNCustomSpinBox* MakeSpin(QWidget* parent, int minimum, int maximum)
{
    TVNCustomSpinBox* spin = new TVNCustomSpinBox(parent, 1);
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    spin->setFixedSize(150, 35);
    spin->setRange(minimum, maximum);
    return spin;
}

// The text is shown as given and is not checked here; cOnOKClicked stores it only if QColor
// accepts it as a colour name.
TVNCustomLineEdit* MakeColorField(QWidget* parent, const QString& text)
{
    TVNCustomLineEdit* field = new TVNCustomLineEdit(parent, 2);
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    field->setFixedSize(150, 35);
    field->setText(text);
    return field;
}
}

SystemSettingDlg::SystemSettingDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetBackgroundColor("#FFFFFF", 0);
    setFixedSize(450, 520);

    QLocalCfg* cfg = QLocalCfg::GetInstance();
    TVNCustomWidget* central = new TVNCustomWidget(this);

    m_lblBasic = MakeLabel(tr("Basic Settings"), true);
    m_lblAutoStart = MakeLabel(tr("Auto Launch"), false);
    m_chkAutoStart = new TVNCustomCheckBox(central, 3);
    m_chkAutoStart->setFixedHeight(28);
    // What is true, not what was stored: an entry that could not be written, or that the user
    // removed, starts nothing.
    m_autoStartShown = AutoStartIsSet();
    // The state shown at opening is kept so that OK can tell whether the user actually changed the
    // box.
    m_chkAutoStart->setChecked(m_autoStartShown);

    m_lblStartMode = MakeLabel(tr("Camera Start Mode"), false);
    m_cmbStartMode = new TVNCustomComboBox(central, 2, false);
    m_cmbStartMode->setFixedSize(150, 35);
    m_cmbStartMode->addItem(QIcon(), tr("Stop Runing"), 0);
    m_cmbStartMode->addItem(QIcon(), tr("Run Continuously"), 1);
    m_cmbStartMode->addItem(QIcon(), tr("Run Once"), 2);
    // The stored mode is used directly as the index. The item data 0, 1 and 2 follow the index
    // order, so the currentData that OK stores round-trips to the same item.
    m_cmbStartMode->setCurrentIndex(cfg ? cfg->GetCameraStartMode() : 0);

    m_lblResultDisplay = MakeLabel(tr("Tool Result Display"), true);
    m_btnReset = new TVNCustomPushButton(central, 0);
    m_btnReset->setFixedSize(32, 32);
    m_btnReset->cSetBackgroundImage(":/Client/VextraClient/reset.png", 0);
    m_btnReset->cSetBackgroundImage(":/Client/VextraClient/reset_sel.png", 1);
    m_btnReset->cSetBackgroundImage(":/Client/VextraClient/reset_sel.png", 2);
    m_btnReset->cSetBackgroundImage(":/Client/VextraClient/reset_dis.png", 3);
    m_btnReset->setToolTip(tr("Reset"));

    m_lblOKColor = MakeLabel(tr("Color of OK"), false);
    m_editOKColor = MakeColorField(central, cfg ? cfg->GetResultOKColor() : QString(kDefaultOKColor));
    m_editOKColor->setReadOnly(true);
    // With the filter installed, a mouse press on the field opens the colour picker through
    // eventFilter instead of leaving the field to be edited.
    m_editOKColor->installEventFilter(this);
    m_lblNGColor = MakeLabel(tr("Color of NG"), false);
    m_editNGColor = MakeColorField(central, cfg ? cfg->GetResultNGColor() : QString(kDefaultNGColor));
    m_editNGColor->installEventFilter(this);

    m_lblFontSize = MakeLabel(tr("Font Size"), false);
    // Font size is limited to 6 to 100 and transparency to 20 to 80.
    m_spinFontSize = MakeSpin(central, 6, 100);
    m_spinFontSize->setValue(cfg ? cfg->GetResultFontSize() : kDefaultFontSize);
    m_lblTransparency = MakeLabel(tr("Transparency(%)"), false);
    m_spinTransparency = MakeSpin(central, 20, 80);
    m_spinTransparency->setValue(cfg ? cfg->GetResultTransparency() : kDefaultTransparency);

    // The field labels share one column of at least 130 px, wide enough for the longest text in
    // the current font and language.
    const QList<TVNCustomLabel*> fieldLabels{m_lblAutoStart, m_lblStartMode, m_lblOKColor,
                                             m_lblNGColor,   m_lblFontSize,  m_lblTransparency};
    // ensurePolished applies the style's font before sizeHint is measured. For example, if the
    // longest label measures 158 px, all six labels become 158 wide; if none exceeds 130, they
    // keep MakeLabel's 130.
    int labelWidth = 130;
    for (TVNCustomLabel* l : fieldLabels) {
        l->ensurePolished();
        labelWidth = qMax(labelWidth, l->sizeHint().width());
    }
    for (TVNCustomLabel* l : fieldLabels)
        l->setFixedWidth(labelWidth);

    // The title bar settings are applied only when the window actually has a title bar.
    if (TVNCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleControls(4);
        bar->setFixedHeight(40);
        bar->cSetFontSize(14, 0);
    }
    cSetTitleText(tr("System Settings"));
    cSetButtons(3);

    // Each grid sits in a row that ends in a stretch, so the grid keeps its natural width and
    // stays pinned to the left edge. The final stretch in the column pushes spare height below the
    // last section.
    QVBoxLayout* column = new QVBoxLayout(central);
    column->setContentsMargins(30, 20, 30, 0);
    column->setSpacing(20);
    column->addWidget(m_lblBasic);

    QGridLayout* basicGrid = new QGridLayout;
    basicGrid->setContentsMargins(20, 0, 0, 0);
    basicGrid->setHorizontalSpacing(30);
    basicGrid->setVerticalSpacing(20);
    basicGrid->addWidget(m_lblAutoStart, 0, 0);
    basicGrid->addWidget(m_chkAutoStart, 0, 1, Qt::AlignLeft);
    basicGrid->addWidget(m_lblStartMode, 1, 0);
    basicGrid->addWidget(m_cmbStartMode, 1, 1);
    QHBoxLayout* basicRow = new QHBoxLayout;
    basicRow->setContentsMargins(0, 0, 0, 0);
    basicRow->setSpacing(0);
    basicRow->addLayout(basicGrid);
    basicRow->addStretch();
    column->addLayout(basicRow);

    QHBoxLayout* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(10);
    headingRow->addWidget(m_lblResultDisplay);
    headingRow->addWidget(m_btnReset);
    headingRow->addStretch();
    column->addLayout(headingRow);

    QGridLayout* resultGrid = new QGridLayout;
    resultGrid->setContentsMargins(20, 0, 0, 0);
    resultGrid->setHorizontalSpacing(30);
    resultGrid->setVerticalSpacing(10);
    resultGrid->addWidget(m_lblOKColor, 0, 0);
    resultGrid->addWidget(m_editOKColor, 0, 1);
    resultGrid->addWidget(m_lblNGColor, 1, 0);
    resultGrid->addWidget(m_editNGColor, 1, 1);
    resultGrid->addWidget(m_lblFontSize, 2, 0);
    resultGrid->addWidget(m_spinFontSize, 2, 1);
    resultGrid->addWidget(m_lblTransparency, 3, 0);
    resultGrid->addWidget(m_spinTransparency, 3, 1);
    QHBoxLayout* resultRow = new QHBoxLayout;
    resultRow->setContentsMargins(0, 0, 0, 0);
    resultRow->setSpacing(0);
    resultRow->addLayout(resultGrid);
    resultRow->addStretch();
    column->addLayout(resultRow);
    column->addStretch();
    cSetCentralWidget(central);

    // Reset only changes the controls; nothing reaches the configuration until OK.
    connect(m_btnReset, &QPushButton::clicked, this, &SystemSettingDlg::OnResetBtnClicked);
}

// Headings get 18 px text and a free width. Field labels get 14 px text and 130 px, which the
// constructor may widen afterwards to fit the longest label.
TVNCustomLabel* SystemSettingDlg::MakeLabel(const QString& text, bool heading)
{
    TVNCustomLabel* label = new TVNCustomLabel(this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setText(text);
    label->cSetFontColor("#4C4C4C", 0);
    if (heading) {
        label->cSetFontSize(18, 0);
    } else {
        label->cSetFontSize(14, 0);
        label->setFixedWidth(130);
    }
    return label;
}

void SystemSettingDlg::OnResetBtnClicked()
{
    // Cancelling the dialog after a Reset leaves the stored values untouched.
    m_editOKColor->setText(kDefaultOKColor);
    m_editNGColor->setText(kDefaultNGColor);
    m_spinFontSize->setValue(kDefaultFontSize);
    m_spinTransparency->setValue(kDefaultTransparency);
}

// The picker opens at the field's current colour. An invalid result (nothing chosen) leaves the
// field as it was. A colour equal to the other field's colour brings a warning and also leaves it
// unchanged. An accepted colour is stored as an upper-case name, so "#0de10d" becomes "#0DE10D".
void SystemSettingDlg::PickColor(TVNCustomLineEdit* field, TVNCustomLineEdit* other)
{
    const QColor chosen = TVNCustom::getColor(QColor(field->text()), this, tr("Color Settings"));
    if (!chosen.isValid())
        return;
    // If the other field holds no valid colour name, QColor(other->text()) is invalid and can
    // never equal a valid choice, so no warning appears.
    if (chosen == QColor(other->text())) {
        TVNCustomMessageBox::warning(this, tr("The color of OK is the same as the color of NG."), tr("Alarm"), 1);
        return;
    }
    field->setText(chosen.name().toUpper());
}

bool SystemSettingDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed. It still goes to the base filter after the picker closes.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_editOKColor)
            PickColor(m_editOKColor, m_editNGColor);
        else if (watched == m_editNGColor)
            PickColor(m_editNGColor, m_editOKColor);
    }
    return TVNCustomMainWindow::eventFilter(watched, event);
}

QString SystemSettingDlg::AutoStartName()
{
    // completeBaseName drops only the last suffix, so an executable named "client.bin" gives the
    // entry name "client".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString SystemSettingDlg::AutoStartProgram()
{
    // The launcher beside the program sets up the environment ./run.sh gives it (plug-in and
    // camera-data folders); started bare, the client would find no simulated cameras' data.
    const QString launcher = QCoreApplication::applicationDirPath() + QStringLiteral("/QX-Kavrin.sh");
    // If the launcher is missing or not executable, the entry falls back to starting the
    // executable itself.
    if (QFileInfo(launcher).isExecutable())
        return QDir::toNativeSeparators(launcher);
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

bool SystemSettingDlg::AutoStartIsSet()
{
    const QString program = SysPort::AutoStart::Entry(AutoStartName());
    // An entry counts as set only when it starts the launcher or the bare executable. An entry
    // that starts anything else, or no entry at all, reads as off.
    return !program.isEmpty()
           && (program == AutoStartProgram() || program == QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

bool SystemSettingDlg::AutoStartIsOwn()
{
    const QString name = AutoStartName();
    return SysPort::AutoStart::IsWrittenFor(name, AutoStartProgram())
           || SysPort::AutoStart::IsWrittenFor(name, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

bool SystemSettingDlg::ConfirmAutoStartChange(bool enable)
{
    // Nothing there, the client's own, or what no write replaces (a named pipe: refused and said).
    if (!SysPort::AutoStart::HasFile(AutoStartName()) || AutoStartIsOwn())
        return true;
    const QString entry = QDir::toNativeSeparators(SysPort::AutoStart::EntryPath(AutoStartName()));
    const QString text = enable ? tr("The autostart entry %1 was not written by QX-Kavrin: it may start another program "
                                     "or hold settings of your own.\nReplace it with QX-Kavrin's entry?")
                                      .arg(entry)
                                : tr("The autostart entry %1 was not written by QX-Kavrin: it may hold settings of your "
                                     "own.\nRemove it?")
                                      .arg(entry);
    return TVNCustomMessageBox::ask(this, text, tr("Prompt"), 3, QString(), true) == 1;
}

bool SystemSettingDlg::ApplyAutoStart(bool enable, QString* reason)
{
    const QString name = AutoStartName();
    // Switching off always goes through RemoveEntry, whatever the entry holds.
    if (!enable)
        return SysPort::AutoStart::RemoveEntry(name, reason);
    const QString program = AutoStartProgram();
    // Nothing is written when the entry already names the preferred program. An entry that names
    // the bare executable while the launcher exists is rewritten to the launcher.
    if (SysPort::AutoStart::Entry(name) == program)
        return true;
    return SysPort::AutoStart::SetEntry(name, program, reason);
}

void SystemSettingDlg::cOnOKClicked()
{
    if (!m_chkAutoStart)
        return;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // Beside another client the user's entry stays as that client keeps it (the start said so).
    // Auto Launch left as it showed leaves the entry as it is, whatever it is (one the user
    // wrote, switched off or starting a script of his own, or a named pipe).
    const bool wanted = m_chkAutoStart->isChecked();
    // When another client holds the data lock, changed stays false, so the entry is neither asked
    // about nor touched.
    const bool changed = wanted != m_autoStartShown && !ClientDataLock::HeldElsewhere();
    QString autoStartFailure;
    // The && chain short-circuits. A declined confirmation skips the write and shows no error;
    // only an attempted write that failed produces a message.
    if (changed && ConfirmAutoStartChange(wanted) && !ApplyAutoStart(wanted, &autoStartFailure)) {
        // The message names the entry's path and the system's reason, and says whether the client
        // will or will not start with the session.
        const QString entry = QDir::toNativeSeparators(SysPort::AutoStart::EntryPath(AutoStartName()));
        const QString text = wanted ? tr("Auto Launch could not be switched on: the entry %1 could not be written: %2.\n"
                                         "The client will not start with the session.")
                                          .arg(entry, FailureText::Reason(autoStartFailure))
                                    : tr("Auto Launch could not be switched off: the entry %1 could not be removed: %2.\n"
                                         "The client will still start with the session.")
                                          .arg(entry, FailureText::Reason(autoStartFailure));
        TVNCustomMessageBox::error(this, text, tr("Prompt"), 1);
    }
    // The setting keeps what is true, not what was asked for.
    if (cfg)
        cfg->SetAutoStart(ClientDataLock::HeldElsewhere() ? wanted : AutoStartIsSet());
    if (cfg) {
        // The stored start mode is the item data, 0 to 2, which the constructor later uses as the
        // index.
        cfg->SetCameraStartMode(m_cmbStartMode->currentData().toInt());
        // The image view draws with these colours; a typed name that is no colour keeps the stored one.
        if (QColor::isValidColor(m_editOKColor->text()))
            cfg->SetResultOKColor(m_editOKColor->text());
        if (QColor::isValidColor(m_editNGColor->text()))
            cfg->SetResultNGColor(m_editNGColor->text());
        // The spin values are already clamped to their ranges, so they are stored without further
        // checks.
        cfg->SetResultFontSize(m_spinFontSize->value());
        cfg->SetResultTransparency(m_spinTransparency->value());
        // The values apply for this session either way; the user learns they will not last.
        // Everything applied reaches the file, the start mode too, so a crash loses none of it.
        // Said here, with the system's reason, and taken so the main window does not say it again.
        QString reason;
        // A message appears only when saving failed and TakeWriteFailure hands over the failure.
        // Taking it stops the same failure from being reported a second time.
        if (!cfg->SaveCfg() && cfg->TakeWriteFailure(&reason)) {
            const QString file = QDir::toNativeSeparators(QLocalCfg::CfgFilePath());
            QString text;
            // The causes are tested in order: the lock held by another window, then a read-only
            // file, then a file that could not be read at start, then an unwritable file with no
            // read failure, then a plain write failure with or without a reason.
            if (ClientDataLock::HeldElsewhere())
                text = tr("The settings are not saved: another QX-Kavrin window is using the settings file %1.").arg(file);
            else if (cfg->IsReadOnlyFile())
                text = tr("The settings could not be saved: the settings file %1 is read-only, and was read at start but "
                          "not written.")
                           .arg(file);
            else if (!cfg->IsFileWritable() && !cfg->ReadFailure().isEmpty())
                text = tr("The settings could not be saved: the settings file %1 could not be read at start (%2) and is "
                          "left as it is.")
                           .arg(file, FailureText::Reason(cfg->ReadFailure()));
            else if (!cfg->IsFileWritable())
                text = tr("The settings could not be saved: the settings file %1 is damaged, no copy of it could be kept, "
                          "and it is left as it is.")
                           .arg(file);
            else if (reason.isEmpty())
                text = tr("The settings could not be saved to %1.").arg(file);
            else
                text = tr("The settings could not be saved to %1: %2.").arg(file, FailureText::Reason(reason));
            // Every variant ends by telling the user the values stay in force until the client
            // closes.
            TVNCustomMessageBox::error(this, text + QLatin1Char('\n') + tr("They apply until the client is closed."),
                                       tr("Prompt"), 1);
        }
    }
    // The base OK handling runs only after all writes and any messages are done.
    TVNCustomMainWindow::cOnOKClicked();
}
