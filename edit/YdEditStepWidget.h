#pragma once

#include <QMap>

#include "TVNCustomWidget.h"

class CStepPushButton;

// The editing wizard's vertical step bar: one button per step, enabled by the login role's edit
// permissions.
class YdEditStepWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit YdEditStepWidget(QWidget* parent = nullptr);

    void SetCurrentStep(int step);
    int CurrentStep() const { return m_nCurrentStep; }
    void UpdateStepEnabling();
    int FindAllowedStep(int from, bool forward) const;
    bool IsStepAllowed(int rightNumber) const;
    void RetranslateUi();
    CStepPushButton* StepButton(int step) const { return m_mapButtons.value(step, nullptr); }

signals:
    void SigListOptionsChanged(int nIndex);

public slots:
    void onItemBtnClicked();
    void OnSigExpandCollpse(bool bExpand);

protected:
    void changeEvent(QEvent* event) override;

private:
    int m_nCurrentStep = -1;
    QMap<int, CStepPushButton*> m_mapButtons;
};
