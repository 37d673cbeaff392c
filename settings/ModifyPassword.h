#pragma once

#include "TVNCustomMainWindow.h"

class PasswordStrengthWidget;
class TVNCustomLabel;
class TVNPasswordLineEdit;

// Changes the login password of the current camera; a successful change ends the login.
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
