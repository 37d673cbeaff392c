#pragma once

#include "TVNCustomMainWindow.h"
#include "YdMessageDefine.h"

class PasswordStrengthWidget;
class QThread;
class TVNCustomLabel;
class TVNPasswordLineEdit;

// Changes the login password of the camera it is opened for (that of the window it opens from,
// else the current one), whatever becomes current while it is up; a successful change ends that camera's login (sigLogout: CameraIndex is to log out).
// The check of the old password and the change are made on a thread of their own under a loading
// window, and their outcome is the camera's answer, however late: a check that got no answer is
// not said as a wrong password, and a change whose answer never came is found out from the camera
// (or said as not known, and then handled as a change: the login ends, the remembered password
// goes). A camera gone while the window is up is said once, and the window closes.
class ModifyPassword : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit ModifyPassword(QWidget* parent = nullptr);
    ~ModifyPassword() override;

    // Empty when the new password keeps the rule, else the warning to show.
    QString CheckPasswordRule(const QString& password) const;

    TVNPasswordLineEdit* OldEdit() const { return m_old; }
    TVNPasswordLineEdit* NewEdit() const { return m_new; }
    TVNPasswordLineEdit* ConfirmEdit() const { return m_confirm; }
    PasswordStrengthWidget* Strength() const { return m_strength; }
    TVNCustomLabel* TipBox() const { return m_tip; }
    // The camera the window was opened for (negative: none was current).
    int CameraIndex() const { return m_cameraIndex; }
    // The check and the change, while they run.
    QThread* Work() const { return m_work; }

    // What the camera made of one OK.
    enum Outcome { WrongOld, CheckFailed, Mismatch, Refused, Changed, Unchanged, NotKnown };

signals:
    void sigLogout();

public slots:
    void cOnOKClicked() override;
    // Dropped while the check or the change runs (its loading window holds the user); the
    // client's end closes it all the same.
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void ShowPasswordTip();
    void HidePasswordTip();

private:
    bool InitUi();
    bool InitLayout();
    bool InitConnections();
    void Retranslate();
    void FitTip();
    void ClearFields();
    void ShowOutcome(Outcome outcome, const QString& reason, PASSWORD_CHANGED_INFO changed);

    const int m_cameraIndex;
    TVNCustomLabel* m_tip = nullptr;
    QWidget* m_tipSpace = nullptr;
    TVNCustomLabel* m_oldCaption = nullptr;
    TVNPasswordLineEdit* m_old = nullptr;
    TVNCustomLabel* m_newCaption = nullptr;
    TVNPasswordLineEdit* m_new = nullptr;
    TVNCustomLabel* m_confirmCaption = nullptr;
    TVNPasswordLineEdit* m_confirm = nullptr;
    PasswordStrengthWidget* m_strength = nullptr;
    QThread* m_work = nullptr;
};
