#pragma once

#include <QPointer>

#include "BaseToolInfo.h"
#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdBranchConditionInfo.h"
#include "YdControlTypes.h"

class QAction;
class QFormLayout;
class QHBoxLayout;
class QVBoxLayout;
class TVNCustomCheckBox;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomMenu;
class TVNCustomPushButton;
class YdParamMenuBuilder;

// Edits one branch tool on the camera at once, without OK or Cancel: its custom name, the
// condition it runs under (a parameter of an earlier tool and the status or string it must
// have) and, where the camera offers it, its position correction. Keeps the client's copy of
// the branch's condition in step with what the camera accepted.
class BranchCtrConditionEditWindow : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT
public:
    BranchCtrConditionEditWindow(const YdToolBox::BaseToolInfo& tool, QWidget* parent = nullptr);
    ~BranchCtrConditionEditWindow() override;

    bool IsInitialised() const { return m_bInitialised; }
    bool ShowAgainRequested() const { return m_bShowAgain; }
    void ClearShowAgain() { m_bShowAgain = false; }
    void notify(int messageId, void* param) override;

    TVNCustomLineEdit* NameEdit() const { return m_pNameEdit; }
    TVNCustomLineEdit* ParamEdit() const { return m_pParamEdit; }
    TVNCustomMenu* ParamMenu() const { return m_pParamMenu; }
    TVNCustomComboBox* ResultCombo() const { return m_pResultCombo; }
    TVNCustomComboBox* TypeCombo() const { return m_pTypeCombo; }
    TVNCustomLineEdit* CompareEdit() const { return m_pCompareEdit; }
    TVNCustomCheckBox* FixtureCheck() const { return m_pFixtureCheck; }
    TVNCustomPushButton* FixtureEditButton() const { return m_pFixtureEditBtn; }
    bool FixtureAvailable() const { return m_bFixtureAvailable; }
    int JudgeKind() const { return m_nJudgeKind; }
    int UiJudgeKind() const { return m_nUiJudgeKind; }

signals:
    void SigNameChanged(QString strName);
    void SigUpdateBranchCondition();

public slots:
    void OnEditClicked();
    void OnShowMenu();
    void OnMenuSelect(QAction* pAction);
    void OnCustomNameEditFinished();
    void OnConditionResChanged();
    void OnPosCorrectionChanged();
    void OnConditionTypeChanged();
    void OnCompareStringEditFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Init();
    bool InitControls();
    bool InitLayout();
    void LoadCondition();
    void LoadFixture();
    void LoadJudgeKind();
    void LoadCompareString();
    void LoadParamMenu(const QString& key);
    // Shows the controls of a condition type (0 module status, 1 compare string).
    void ShowJudgeKind(int kind, bool deferMenu);
    bool ApplyParamSelection(QAction* pAction);
    void RetranslateUi();
    void FitResultCombo();
    bool ConnectSignals();
    void UpdateFixtureRows();
    QString DisplayName() const;
    QString ParamDisplayName(const QString& key) const;
    bool ReadSubStatus(QString* out) const;
    BRANCH_CONDITION_INFO* MapEntry() const;
    void SelectResultValue(quint32 value);

    YdToolBox::BaseToolInfo m_stToolInfo;
    // The camera the window is opened for (that of the card it opens from, else the current one):
    // it reads and writes that camera only, whatever becomes current while it is up.
    const int m_cameraIndex;
    TVNCustomLabel* m_pBasicTitle = nullptr;
    TVNCustomLabel* m_pNameLabel = nullptr;
    TVNCustomLineEdit* m_pNameEdit = nullptr;
    TVNCustomLabel* m_pConditionTitle = nullptr;
    TVNCustomLabel* m_pTypeLabel = nullptr;
    TVNCustomLabel* m_pIfLabel = nullptr;
    TVNCustomLabel* m_pResultIsLabel = nullptr;
    TVNCustomLabel* m_pRunBranchLabel = nullptr;
    TVNCustomLineEdit* m_pParamEdit = nullptr;
    TVNCustomMenu* m_pParamMenu = nullptr;
    TVNCustomComboBox* m_pResultCombo = nullptr;
    TVNCustomLineEdit* m_pCompareEdit = nullptr;
    TVNCustomComboBox* m_pTypeCombo = nullptr;
    TVNCustomLabel* m_pFixtureTitle = nullptr;
    TVNCustomLabel* m_pFixtureEnableLabel = nullptr;
    TVNCustomCheckBox* m_pFixtureCheck = nullptr;
    TVNCustomLabel* m_pFixtureLabel = nullptr;
    TVNCustomPushButton* m_pFixtureEditBtn = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pNameRow = nullptr;
    QHBoxLayout* m_pConditionRow = nullptr;
    QHBoxLayout* m_pTypeRow = nullptr;
    QFormLayout* m_pFixtureForm = nullptr;
    QPointer<QAction> m_pSelectedAction;
    // What the menu was last built for ("int" module status, "COMMUNICATION"), and the camera's
    // answer when it could not be built.
    QString m_strMenuKey;
    QString m_strMenuFailure;
    // One builder for the dialog's life: the menu is rebuilt in place on every type switch.
    YdParamMenuBuilder* m_pMenuBuilder = nullptr;
    bool m_bShowAgain = false;
    bool m_bInitialised = false;
    QString m_strSubStatus;
    EnumEntryList m_stEntries;
    EnumValueInfo m_stEnumValue;
    IntValueInfo m_stFixtureInfo;
    bool m_bFixtureAvailable = false;
    QString m_strCompareString;
    int m_nJudgeKind = 0;
    int m_nUiJudgeKind = 0;
    int m_nBaseHeight = 395;
};
