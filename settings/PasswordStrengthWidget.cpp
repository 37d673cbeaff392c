/*
 * Rates a typed password and paints the rating on three bars. onPwdChanged passes each text to
 * EvaluateStrength, and ShowLevel turns the level into that many coloured bars, the rest keeping
 * the invalid colour.
 */
#include "PasswordStrengthWidget.h"

#include <QHBoxLayout>
#include <QRegularExpression>

#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"

namespace {
const char* const kInvalidBg = "TVN_DB_COLOR_Color_CameraSetting_PWDSetting_StregthLien_Invalid_Bg";
}

PasswordStrengthWidget::PasswordStrengthWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setFixedSize(235, 22);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // The reference lets the loop fill each slot of m_bars in place. Each bar starts in the
    // invalid colour, which is the look of level 0.
    for (TVNCustomLineWidget*& bar : m_bars) {
        bar = new TVNCustomLineWidget(this, 1);
        bar->setFixedHeight(4);
        bar->cSetBackgroundColor(QLatin1String(kInvalidBg));
        m_layout->addWidget(bar);
    }
    m_caption = new TVNCustomLabel(tr("Password strength"), this);
    m_caption->cSetFontSize(12);
    m_caption->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_PWDSetting_Stregth_Text"));
    m_layout->addWidget(m_caption, 0, Qt::AlignRight);
}

// Length is checked first: any text under 6 characters is invalid whatever it holds. Then the
// classes are counted, e.g. "abcdef" invalid, "abc123" low, "abc!ef" and "Abcdef" middle, "Abc123"
// high.
int PasswordStrengthWidget::EvaluateStrength(const QString& text)
{
    if (text.size() < 6)
        return PASSWORD_STRENGTH_INVALID;
    // Static, so each pattern is built once and reused on every keystroke.
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression lower(QStringLiteral("[a-z]"));
    static const QRegularExpression upper(QStringLiteral("[A-Z]"));
    static const QRegularExpression special(QStringLiteral("[$@$!%*#_~?&]"));
    const bool hasDigit = text.contains(digit);
    const bool hasLower = text.contains(lower);
    const bool hasUpper = text.contains(upper);
    const bool hasSpecial = text.contains(special);
    const int classes = int(hasDigit) + int(hasLower) + int(hasUpper) + int(hasSpecial);
    if (classes <= 1)
        return PASSWORD_STRENGTH_INVALID;
    if (classes >= 3)
        return PASSWORD_STRENGTH_HIGH;
    // Digits with one letter class is the weakest pair.
    return hasDigit && !hasSpecial ? PASSWORD_STRENGTH_LOW : PASSWORD_STRENGTH_MIDDLE;
}

void PasswordStrengthWidget::ShowLevel(int level)
{
    if (m_bars[0] == nullptr)
        return;
    // Every bar is reset first, so a lower level clears the bars that a higher one had lit.
    for (TVNCustomLineWidget* bar : m_bars)
        bar->cSetBackgroundColor(QLatin1String(kInvalidBg));
    m_level = level;
    static const char* const kColours[] = {
        nullptr,
        "TVN_DB_COLOR_Color_CameraSetting_PWDSetting_Stregth_Lower_Valid_Bg",
        "TVN_DB_COLOR_Color_CameraSetting_PWDSetting_Stregth_Mid_Valid_Bg",
        "TVN_DB_COLOR_Color_CameraSetting_PWDSetting_Stregth_Heigh_Valid_Bg",
    };
    // Level 0 and out-of-range levels leave all three bars reset, while m_level still takes the
    // value.
    if (level < 1 || level > 3)
        return;
    // Level 2, for example, lights bars 0 and 1 in the middle colour and leaves bar 2 invalid.
    for (int i = 0; i < level; ++i)
        m_bars[i]->cSetBackgroundColor(QLatin1String(kColours[level]));
}

void PasswordStrengthWidget::onPwdChanged(QString strPWD)
{
    ShowLevel(EvaluateStrength(strPWD));
    update();
}
