#pragma once

#include "TVNCustomPushButton.h"

// One step of the editing wizard's step bar: icon, number badge and text drawn by hand so the
// selected step stands out.
class CStepPushButton : public TVNCustomPushButton
{
    Q_OBJECT
public:
    CStepPushButton(int step, QWidget* parent = nullptr);

    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    int Step() const { return m_nStep; }

protected:
    bool cDrawContent(QPainter* painter, QStyleOption* option) override;

private:
    bool m_bSelected = false;
    int m_nStep = 0;
    QString m_strIconSelected;
    QString m_strIconNormal;
    QString m_strIconDisabled;
    QString m_strBadgeNormal;
    QString m_strBadgeSelected;
};
