#pragma once
#include "TVNCustomWidget.h"

// OK/NG badge of a multi-camera cell: -1 not running, 0 OK, 1 NG.
class CRunStateWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    explicit CRunStateWidget(QWidget* parent = nullptr);
    void SetState(int state);
    int State() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = -1;
};
