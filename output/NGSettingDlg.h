#pragma once

#include <memory>

#include "TVNCustomMainWindow.h"
#include "YdBoundCamera.h"
#include "YdControlTypes.h"
#include "YdReadRecord.h"

class IYdDeviceControl;
class QAction;
class QMenu;
class TVNCustomCheckBox;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomMenu;
class TVNCustomWidget;
class YdParamMenuBuilder;
class YdReadNotice;

// "Settings" of the format output: the failure prompt, and the output judged by a tool's status
// parameter with an output strategy. Read when it opens, written in one go on OK, to the camera
// current when it opened (whatever is current by then). A part that could not be read (the prompt,
// the condition) is said so and never written; Read Again asks for it.
class NGSettingDlg : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    explicit NGSettingDlg(QWidget* parent = nullptr);
    ~NGSettingDlg() override;

    TVNCustomCheckBox* PromptCheck() const { return m_promptCheck; }
    TVNCustomLineEdit* PromptEdit() const { return m_promptEdit; }
    TVNCustomCheckBox* ConditionCheck() const { return m_conditionCheck; }
    TVNCustomWidget* ConditionRow() const { return m_conditionRow; }
    TVNCustomLineEdit* ParamEdit() const { return m_paramEdit; }
    TVNCustomComboBox* StrategyCombo() const { return m_strategyCombo; }
    TVNCustomMenu* ParamMenu() const { return m_paramMenu; }
    QString ParamKey() const { return m_paramKey; }
    bool ConditionSupported() const { return m_conditionSupported; }
    const YdReadRecord& Reads() const { return m_reads; }
    YdReadNotice* ReadNotice() const { return m_notice; }

    // Display path of a parameter key in the menu (depth first); empty without a match.
    QString FindParamText(const QString& key, bool secondLanguage) const;

public slots:
    void cOnOKClicked() override;
    void OnConJudgeOutputEnableChanged();
    void OnShowMenu();
    void OnMenuSelect(QAction* pAction);

protected:
    void changeEvent(QEvent* event) override;

private:
    IYdDeviceControl* Camera() const { return m_camera.Device(); }
    bool CreateWidgets();
    bool BuildParamMenu();
    // Reads the parts not read yet (all of them at the opening) and shows them.
    void Load();
    bool LoadPrompt();
    bool LoadCondition();
    // False when one of the condition's reads got no answer from the camera.
    bool ReloadCondition(bool enabled);
    void ShowCondition();
    void RetranslateUi();
    bool Fail(const QString& text);

    const YdBoundCamera m_camera;
    TVNCustomLabel* m_promptLabel = nullptr;
    TVNCustomCheckBox* m_promptCheck = nullptr;
    TVNCustomLabel* m_promptTextLabel = nullptr;
    TVNCustomLineEdit* m_promptEdit = nullptr;
    TVNCustomLabel* m_conditionLabel = nullptr;
    TVNCustomCheckBox* m_conditionCheck = nullptr;
    TVNCustomWidget* m_conditionRow = nullptr;
    TVNCustomLabel* m_ifLabel = nullptr;
    TVNCustomLineEdit* m_paramEdit = nullptr;
    TVNCustomLabel* m_resultLabel = nullptr;
    TVNCustomComboBox* m_strategyCombo = nullptr;
    TVNCustomLabel* m_outputLabel = nullptr;
    TVNCustomMenu* m_paramMenu = nullptr;
    std::unique_ptr<YdParamMenuBuilder> m_menuBuilder;
    QString m_paramKey;
    std::unique_ptr<EnumEntryList> m_strategies;
    EnumValueInfo m_strategy;
    bool m_conditionSupported = true;
    YdReadRecord m_reads;
    YdReadNotice* m_notice = nullptr;
};
