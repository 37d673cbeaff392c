#pragma once

#include <QtWidgets/QLineEdit>

#include "TVNCustomObject.h"

class TVNCustomLabel;
class TVNCustomPushButton;

// Line edit with an icon at its left and a clickable image button at its right (camera name and
// password fields of the login panel, face of the combo box with icon).
class TVNCustomLineEditWithIcon : public QLineEdit, public TVNCustomObject
{
    Q_OBJECT
public:
    explicit TVNCustomLineEditWithIcon(QWidget* parent = nullptr);
    ~TVNCustomLineEditWithIcon() override;

    void SetLeftIcon(const QString& path);
    // Item state: 0 normal, 1 hover, 2 pressed, 3 disabled.
    void SetRightBtnImage(const QString& path, int state);
    // Remembers whether the right button is wanted; applied the next time the edit is shown.
    void SetRightBtnVisible(bool visible);
    bool IsRightBtnWanted() const { return m_rightWanted; }
    TVNCustomPushButton* GetRightBtn() const { return m_rightBtn; }
    TVNCustomLabel* GetLeftIcon() const { return m_leftIcon; }

    void setVisible(bool visible) override;

signals:
    void cSigRightBtnClicked();

private:
    TVNCustomLabel* m_leftIcon = nullptr;
    TVNCustomPushButton* m_rightBtn = nullptr;
    bool m_rightWanted = false;
};
