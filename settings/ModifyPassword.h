#pragma once

#include "TVNCustomMainWindow.h"

class PasswordStrengthWidget;
class TVNCustomLabel;
class TVNPasswordLineEdit;

// Changes the login password of the camera it is opened for (that of the window it opens from,
// else the current one), whatever becomes current while it is up; a successful change ends that camera's login (sigLogout: CameraIndex is to log out).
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

signals:
    void sigLogout();

public slots:
    void cOnOKClicked() override;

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
};
