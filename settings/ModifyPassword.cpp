/*
 * A dialog that changes one camera's password: old, new and confirm fields, a strength meter fed
 * by the new field, and a rule tip shown only while the new field has focus. The camera is read
 * once from the parent window's mark. OK first checks the new password's length and strength on
 * the client, then runs the camera side through YdCameraWork. A worker callback stores its outcome
 * in a shared, mutex-guarded answer, and a finishing callback reads it back and shows it. Until
 * that finish, m_work blocks a second OK and blocks done().
 */
#include "ModifyPassword.h"

#include <memory>
#include <mutex>
#include <new>

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "CallFailure.h"
#include "CameraReason.h"
#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "PasswordStrengthWidget.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdCameraWork.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "YdWorkHold.h"

// The camera index is read from the parent's mark and set on this window too, so CameraOf(this)
// gives the same camera for windows opened from it.
ModifyPassword::ModifyPassword(QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraIndex(YdWindowTickets::CameraOf(parent))
{
    YdWindowTickets::MarkCamera(this, m_cameraIndex);
    setFocusPolicy(Qt::StrongFocus);
    // If any step fails, the constructor stops here, and the buttons, title controls and tip
    // fitting are never set up.
    if (!InitUi() || !InitLayout() || !InitConnections())
        return;
    cSetButtons(3);
    cSetEnableButtonBar(true);
    cTitleBar()->cSetTitleControls(4);
    FitTip();
}

bool ModifyPassword::InitUi()
{
    // With nothrow new, a failed allocation gives null instead of an exception, so InitUi can
    // report it by returning false.
    m_tip = new (std::nothrow) TVNCustomLabel(this);
    m_strength = new (std::nothrow) PasswordStrengthWidget(this);
    if (m_tip == nullptr || m_strength == nullptr)
        return false;
    m_tip->setObjectName(QStringLiteral("lblPasswordTip"));
    m_tip->hide();
    m_tip->cSetFontSize(10);
    m_tip->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_PWDSetting_PassWordTipBox_Text"));
    m_tip->cSetBackgroundColor(QStringLiteral("#22447FE2"));
    m_tip->cSetBorderWidth(1, 4);
    m_tip->cSetBorderColor(QStringLiteral("#66447FE2"), 4);
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_tip->setMargin(4);
    m_tip->setFixedWidth(235);

    // Pointers to the members let one loop make the three pairs; index i pairs caption i with edit
    // i (old, new, confirm).
    TVNCustomLabel** captions[] = {&m_oldCaption, &m_newCaption, &m_confirmCaption};
    TVNPasswordLineEdit** edits[] = {&m_old, &m_new, &m_confirm};
    for (int i = 0; i < 3; ++i) {
        *captions[i] = new (std::nothrow) TVNCustomLabel(this);
        *edits[i] = new (std::nothrow) TVNPasswordLineEdit(this, 2);
        // A failure part way leaves the pairs made so far in place; construction stops on the
        // false.
        if (*captions[i] == nullptr || *edits[i] == nullptr)
            return false;
        (*captions[i])->setFixedHeight(32);
        (*captions[i])->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        (*captions[i])->cSetFontSize(14);
        (*captions[i])->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_PWDSetting_PassWordTitle_Text"));
        (*edits[i])->setFixedSize(235, 32);
    }
    m_old->setObjectName(QStringLiteral("edtOldPassword"));
    m_new->setObjectName(QStringLiteral("edtNewPassword"));
    m_confirm->setObjectName(QStringLiteral("edtConfirmPassword"));
    Retranslate();
    // Keyboard focus moves old, then new, then confirm.
    setTabOrder(m_old, m_new);
    setTabOrder(m_new, m_confirm);
    return true;
}

bool ModifyPassword::InitLayout()
{
    auto* central = new (std::nothrow) QWidget(this);
    if (central == nullptr)
        return false;
    // Each row puts the caption at the left and the field at the right, with a stretch between, so
    // all fields end at the same right edge.
    auto row = [](QWidget* caption, QWidget* field) {
        auto* layout = new QHBoxLayout();
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(caption);
        layout->addStretch();
        layout->addWidget(field);
        return layout;
    };
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(24, 20, 24, 20);
    box->setSpacing(0);
    box->addLayout(row(m_oldCaption, m_old));
    box->addSpacing(17);
    QHBoxLayout* newRow = row(m_newCaption, m_new);
    // The new row gets 15 px above and 5 px below, on top of the box's spacing.
    newRow->setContentsMargins(0, 15, 0, 5);
    box->addLayout(newRow);
    // The tip's room, there only while it shows.
    m_tipSpace = new QWidget(central);
    m_tipSpace->setFixedHeight(6);
    // The tip is hidden by InitUi, so the spacer starts hidden as well.
    m_tipSpace->setVisible(!m_tip->isHidden());
    box->addWidget(m_tipSpace);
    // The tip sits right-aligned under the new field, at the same 235 px width.
    box->addWidget(m_tip, 0, Qt::AlignRight);
    box->addSpacing(6);
    box->addWidget(m_strength, 0, Qt::AlignRight);
    box->addSpacing(17);
    box->addLayout(row(m_confirmCaption, m_confirm));
    box->addStretch();
    cSetCentralWidget(central);
    return true;
}

bool ModifyPassword::InitConnections()
{
    // Because of &&, once a connect fails the later ones are not tried and false is returned.
    return connect(m_new, &QLineEdit::textChanged, m_strength, &PasswordStrengthWidget::onPwdChanged)
        && connect(m_new, &TVNPasswordLineEdit::sigFocusIn, this, &ModifyPassword::ShowPasswordTip)
        && connect(m_new, &TVNPasswordLineEdit::sigFocusOut, this, &ModifyPassword::HidePasswordTip);
}

void ModifyPassword::Retranslate()
{
    cSetTitleText(tr("Password Settings"));
    m_oldCaption->setText(tr("Old Password"));
    m_newCaption->setText(tr("New Password"));
    m_confirmCaption->setText(tr("Confirm Password"));
    m_old->setToolTip(tr("Please enter old password"));
    m_new->setToolTip(tr("Please enter new password"));
    m_confirm->setToolTip(tr("Confirm new password."));
    // The text states the rules that CheckPasswordRule applies: 6-15 characters, and the 2-of-4
    // rule as judged by the strength meter.
    m_tip->setText(tr("6-15 characters\nChoose 2 out of 4 for upper and lower case letters, numbers and special "
                      "characters\n(Special characters include @$!%*#_~?&)"));
}

void ModifyPassword::FitTip()
{
    // The English text takes a line more. The window grows by the tip's room while the tip shows
    // and gives it back after: the tip covers nothing and leaves no gap.
    m_tip->ensurePolished();
    // The height is the larger of the language's least height and what the wrapped text needs at
    // 235 px. For example, if the text needs 90 px, the height is 90, whatever the language.
    const int least = TVNCustom::language() == TVNCustom::LanguageEnglish ? 75 : 56;
    const int height = qMax(least, m_tip->heightForWidth(m_tip->width()));
    m_tip->setFixedHeight(height);
    const bool shown = !m_tip->isHidden();
    m_tipSpace->setVisible(shown);
    // Laid out again now, each level up to the window, not once the hidden or shown parts'
    // notices come in.
    for (QWidget* level = m_tip->parentWidget(); level != nullptr && level != this; level = level->parentWidget()) {
        // Each level's layout is invalidated and its geometry marked dirty, so the sizes read
        // below already count the tip.
        if (QLayout* inner = level->layout())
            inner->invalidate();
        level->updateGeometry();
    }
    // Activating now makes minimumSizeHint below reflect the current tip state.
    if (QLayout* frame = layout()) {
        frame->invalidate();
        frame->activate();
    }
    // With the tip shown at 90 px, room is 96 (tip plus the 6 px spacer), so the height is at
    // least 396. Hidden, it is at least 300. The width is always 429.
    const int room = shown ? height + 6 : 0;
    setFixedSize(429, qMax(300 + room, minimumSizeHint().height()));
}

void ModifyPassword::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // A language change that arrives before the fields exist does nothing. Otherwise the texts are
    // refitted, since the tip's wrapped height can change with them.
    if (event->type() == QEvent::LanguageChange && m_confirm != nullptr) {
        Retranslate();
        FitTip();
    }
}

void ModifyPassword::ShowPasswordTip()
{
    // Repeated focus-in signals do nothing while the tip already shows; 289 does the same for
    // focus-out.
    if (!m_tip->isHidden())
        return;
    m_tip->show();
    FitTip();
}

void ModifyPassword::HidePasswordTip()
{
    if (m_tip->isHidden())
        return;
    m_tip->hide();
    FitTip();
}

ModifyPassword::~ModifyPassword()
{
    // A change still under way goes on without the window (the client's end waits for it).
    if (!TVNCustom::isEnding())
        YdWorkHold::HandOver(this);
    // The base class hides the window as it goes, and the new-password field then loses the
    // keyboard: its signal must not reach this part of the window, already gone by then.
    if (m_new != nullptr)
        disconnect(m_new, nullptr, this, nullptr);
}

// Returns an empty string when the password passes, or else the first message that applies. Length
// is checked before strength. The level comes from the meter fed by m_new, which only matches
// because the caller passes m_new's text.
QString ModifyPassword::CheckPasswordRule(const QString& password) const
{
    if (password.size() < 6 || password.size() > 15)
        return tr("Password should be constituted by 6-15 letters, numbers and special characters");
    if (m_strength->GetLevel() == PASSWORD_STRENGTH_INVALID)
        return tr("Please choose 2 out of 4 for upper and lower case letters, numbers and special characters");
    return QString();
}

void ModifyPassword::ClearFields()
{
    // All three fields are emptied together, so the next try starts clean.
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
}

void ModifyPassword::done(int result)
{
    // While a change runs, closing is refused unless the whole client is ending.
    if (m_work != nullptr && !TVNCustom::isEnding())
        return;
    TVNCustomMainWindow::done(result);
}

void ModifyPassword::cOnOKClicked()
{
    // A second OK during a running change is ignored.
    if (m_work != nullptr)
        return;
    // A negative index never looks up a device, and then the method just returns (see the check at
    // 337).
    IYdDeviceControl* device = m_cameraIndex >= 0 ? YdControlManager::Instance()->GetDevice(m_cameraIndex) : nullptr;
    if (device == nullptr) {
        // The camera the window was opened for is gone: nothing goes to another, and nothing is
        // left to do here. Said once; the window goes.
        if (m_cameraIndex >= 0) {
            YdWindowTickets::TellCameraGone(this, m_cameraIndex);
            TVNCustomMainWindow::done(0);
        }
        return;
    }
    const QString newText = m_new->text();
    const QString rule = CheckPasswordRule(newText);
    if (!rule.isEmpty()) {
        TVNCustomMessageBox::warning(this, rule, tr("Alarm"), 1);
        return;
    }
    // The worker and the finishing callback both hold the answer through the shared_ptr, and the
    // mutex guards outcome and reason between them. If the worker never stores, CheckFailed is
    // what gets read.
    struct Answer
    {
        std::mutex mutex;
        Outcome outcome = CheckFailed;
        QString reason;
    };
    auto answer = std::make_shared<Answer>();
    // The texts are copied into byte arrays for the worker's captures, so the worker never reads
    // the widgets.
    const QByteArray oldPassword = m_old->text().toLocal8Bit();
    const QByteArray newPassword = newText.toLocal8Bit();
    // The match is taken now but acted on only after the old password passes, so a wrong old
    // password is reported ahead of a mismatch.
    const bool confirmed = newText == m_confirm->text();
    // Whose remembered password a change makes wrong: taken now, the camera may be gone by the end.
    PASSWORD_CHANGED_INFO changed;
    changed.strDeviceKey = device->GetDeviceKey();
    changed.nLoginRole = YdUtilInteface::GetLoginRole(m_cameraIndex);
    // The camera's answers, however late they come: nothing here waits for them.
    m_work = YdCameraWork::Start(
        this, device, tr("Changing the password..."), true,
        [answer, oldPassword, newPassword, confirmed](IYdDeviceControl* camera) {
            Outcome outcome = Changed;
            QString reason;
            if (!camera->CheckPassword(oldPassword.constData())) {
                // Only the camera's wrong-password code counts as WrongOld; any other failure of
                // the check is CheckFailed.
                outcome = quint32(camera->GetLastErrorCode()) == CallFailure::kWrongPassword ? WrongOld : CheckFailed;
                reason = CameraReason::Last(camera);
            } else if (!confirmed) {
                outcome = Mismatch;
            } else if (!camera->ModifyPassword(oldPassword.constData(), newPassword.constData())) {
                outcome = Refused;
                reason = CameraReason::Last(camera);
                // After a silent failure, the new password is tried first, then the old one.
                // Neither working gives NotKnown.
                if (CallFailure::Silent(camera)) {
                    // No answer: the camera may have made the change all the same. Asked which
                    // password it holds now.
                    if (camera->CheckPassword(newPassword.constData()))
                        outcome = Changed;
                    else if (camera->CheckPassword(oldPassword.constData()))
                        outcome = Unchanged;
                    else
                        outcome = NotKnown;
                }
            }
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->outcome = outcome;
            answer->reason = reason;
        },
        [this, answer, changed] {
            // m_work is cleared first, so OK and done() work again before the outcome is shown.
            m_work = nullptr;
            Outcome outcome;
            QString reason;
            {
                std::lock_guard<std::mutex> lock(answer->mutex);
                outcome = answer->outcome;
                reason = answer->reason;
            }
            ShowOutcome(outcome, reason, changed);
        });
}

void ModifyPassword::ShowOutcome(Outcome outcome, const QString& reason, PASSWORD_CHANGED_INFO changed)
{
    // Every failure except CheckFailed clears the fields. Changed and NotKnown both fall through
    // to the logout below.
    switch (outcome) {
    case WrongOld:
        ClearFields();
        TVNCustomMessageBox::warning(this, tr("Incorrect old password."), tr("Alarm"), 1);
        return;
    case CheckFailed:
        // The camera did not say that the password is wrong: nothing was changed, the fields stay.
        TVNCustomMessageBox::warning(
            this, FailureText::Joined(tr("The old password could not be checked, and nothing was changed."), reason),
            tr("Alarm"), 1);
        return;
    case Mismatch:
        ClearFields();
        TVNCustomMessageBox::warning(this, tr("Confirm password is not the same as the new password."), tr("Alarm"), 1);
        return;
    case Refused:
        ClearFields();
        TVNCustomMessageBox::warning(this, reason.isEmpty() ? tr("Resetting password failed.") : reason, tr("Alarm"), 1);
        return;
    case Unchanged:
        ClearFields();
        TVNCustomMessageBox::warning(
            this, FailureText::Joined(tr("The camera did not change the password."), reason), tr("Alarm"), 1);
        return;
    case Changed:
    case NotKnown:
        break;
    }
    // A change the camera made, or may have made: what a change does. The remembered password of
    // this role is the one that is now wrong.
    emit sigLogout();
    YdListenManager::Instance()->Broadcast(YD_MSG_PASSWORD_CHANGED, &changed);
    TVNCustomMessageBox::warning(this,
                                 outcome == Changed ? tr("Change password success! Please login again")
                                                    : tr("The camera did not answer the change: whether the password was "
                                                         "changed is not known. Please login again with the new password, "
                                                         "or with the old one if the camera refuses it."),
                                 tr("Alarm"), 1);
    // The base class's OK handling runs only once the camera made, or may have made, the change.
    TVNCustomMainWindow::cOnOKClicked();
}
