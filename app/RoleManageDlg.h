#pragma once

#include <QtCore/QMap>
#include <memory>

#include "TVNCustomMainWindow.h"
#include "YdReadRecord.h"

class TVNCustomCheckBox;
class TVNCustomLabel;
class TVNPasswordLineEdit;
class YdAnswerGuard;
class YdReadNotice;

// "Role Management": on the current camera, whether the Technician, Maintainer and Operator
// roles may log in, their passwords, and what the Technician may do. Read when the dialog opens,
// written back on OK ending with the camera command that applies them. A role that could not be
// read is said so, kept off and never written (Read Again asks for it); the others are written.
class RoleManageDlg : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    explicit RoleManageDlg(QWidget* parent = nullptr);
    ~RoleManageDlg() override;

    // Reads the roles not read yet (all of them at the opening).
    void GetRoleAuthorityData();
    // Writes the roles that were read to the current camera; false when a write failed (the user
    // has been told which were written and which not).
    bool SetRoleAuthorityData();
    const YdReadRecord& Reads() const { return m_reads; }
    YdReadNotice* ReadNotice() const { return m_notice; }

    // Permission numbers 1 to 8 named in a list as the camera keeps it; other parts are ignored.
    static QList<int> PermissionNumbers(const QString& list);
    // The checked permission numbers, ascending, joined with ",".
    QString PermissionListText() const;

    TVNCustomCheckBox* TechEnableBox() const { return m_chkTechEnable; }
    TVNCustomCheckBox* MaintainEnableBox() const { return m_chkMaintainEnable; }
    TVNCustomCheckBox* OperatorEnableBox() const { return m_chkOperatorEnable; }
    TVNCustomCheckBox* SelectAllBox() const { return m_chkSelectAll; }
    TVNCustomCheckBox* PermissionBox(int number) const { return m_mapAuthority.value(number, nullptr); }
    TVNPasswordLineEdit* TechPasswordEdit() const { return m_editTechPassword; }
    TVNPasswordLineEdit* MaintainPasswordEdit() const { return m_editMaintainPassword; }
    TVNPasswordLineEdit* OperatorPasswordEdit() const { return m_editOperatorPassword; }
    TVNCustomLabel* TipLabel() const { return m_lblTip; }
    // The labels naming role 2, 3 or 4 (Technician, Maintainer, Operator): its row and its password.
    TVNCustomLabel* RoleLabel(int role) const
    {
        return role == 2 ? m_lblTechRole : role == 3 ? m_lblMaintainRole : role == 4 ? m_lblOperatorRole : nullptr;
    }
    TVNCustomLabel* PasswordLabel(int role) const
    {
        return role == 2 ? m_lblTechPassword : role == 3 ? m_lblMaintainPassword : role == 4 ? m_lblOperatorPassword : nullptr;
    }

public slots:
    void done(int r) override;
    void OnTechAuthorityAllCheckBoxClicked(int nState);
    void OnTechAuthorityCheckBoxClicked(int nState);
    void OnTechCheckBox(int nState);
    void OnMaintainCheckBox(int nState);
    void OnOperatorCheckBox(int nState);
    void OnCodeEditFocusIn();
    void OnCodeEditFocusOut();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool InitWidgets();
    bool InitLayout();
    bool InitConnections();
    void Retranslate();
    bool IsChinese() const;
    TVNCustomLabel* MakeLabel(const QString& color);
    TVNCustomCheckBox* MakeCheckBox(int style, const QString& color);
    TVNPasswordLineEdit* MakePasswordEdit();
    // Sets a permission box or "Select All" without running its rule.
    static void SetQuietly(TVNCustomCheckBox* box, bool checked);
    void UpdateSelectAll();

    TVNCustomLabel* m_lblTechRole = nullptr;
    TVNCustomCheckBox* m_chkTechEnable = nullptr;
    TVNCustomLabel* m_lblTechPassword = nullptr;
    TVNPasswordLineEdit* m_editTechPassword = nullptr;
    TVNCustomLabel* m_lblTechAuthority = nullptr;
    TVNCustomCheckBox* m_chkSelectAll = nullptr;
    TVNCustomLabel* m_lblEditProject = nullptr;
    TVNCustomLabel* m_lblGlobalSettings = nullptr;
    QMap<int, TVNCustomCheckBox*> m_mapAuthority;
    std::unique_ptr<YdAnswerGuard> m_asked;
    TVNCustomLabel* m_lblMaintainRole = nullptr;
    TVNCustomCheckBox* m_chkMaintainEnable = nullptr;
    TVNCustomLabel* m_lblMaintainPassword = nullptr;
    TVNPasswordLineEdit* m_editMaintainPassword = nullptr;
    TVNCustomLabel* m_lblOperatorRole = nullptr;
    TVNCustomCheckBox* m_chkOperatorEnable = nullptr;
    TVNCustomLabel* m_lblOperatorPassword = nullptr;
    TVNPasswordLineEdit* m_editOperatorPassword = nullptr;
    TVNCustomLabel* m_lblTip = nullptr;

    bool m_bTechEnable = false;
    QString m_strTechPassword;
    QString m_strTechAuthority;
    bool m_bMaintainEnable = false;
    QString m_strMaintainPassword;
    bool m_bOperatorEnable = false;
    QString m_strOperatorPassword;
    YdReadRecord m_reads;
    YdReadNotice* m_notice = nullptr;
    bool m_shown = false;
};
