#pragma once

#include "TVNCustomWidget.h"

class QHBoxLayout;
class TVNCustomLabel;
class TVNCustomLineWidget;

enum PASSWORD_STRENGTH_LEVEL
{
    PASSWORD_STRENGTH_INVALID = 0,   // too short, or one character class only
    PASSWORD_STRENGTH_LOW = 1,
    PASSWORD_STRENGTH_MIDDLE = 2,
    PASSWORD_STRENGTH_HIGH = 3,
};

// Three bars rating a new password while it is typed.
class PasswordStrengthWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    explicit PasswordStrengthWidget(QWidget* parent = nullptr);

    // Level of a text: length at least 6, then the number and kind of character classes.
    static int EvaluateStrength(const QString& text);
    int GetLevel() const { return m_level; }
    void ShowLevel(int level);
    TVNCustomLineWidget* Bar(int index) const { return m_bars[index]; }

public slots:
    virtual void onPwdChanged(QString strPWD);

private:
    int m_level = PASSWORD_STRENGTH_INVALID;
    QHBoxLayout* m_layout = nullptr;
    TVNCustomLineWidget* m_bars[3] = {nullptr, nullptr, nullptr};
    TVNCustomLabel* m_caption = nullptr;
};
