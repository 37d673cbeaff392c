#pragma once

#include "TVNCustomWidget.h"

class TVNCustomLabel;

// Caption above the wizard's pages: "Step n" and a one-line hint of the step.
class SchemeIndexDesWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit SchemeIndexDesWidget(QWidget* parent = nullptr);

    void SetStep(int step);
    int Step() const { return m_nStep; }
    TVNCustomLabel* NumberLabel() const { return m_pNumberLabel; }
    TVNCustomLabel* HintLabel() const { return m_pHintLabel; }

protected:
    void changeEvent(QEvent* event) override;

private:
    TVNCustomLabel* m_pNumberLabel = nullptr;
    TVNCustomLabel* m_pHintLabel = nullptr;
    int m_nStep = 0;
};
