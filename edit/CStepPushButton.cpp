/*
 * Draws one 80×100 step button of the editing wizard by hand. An icon is picked by enabled and
 * selected state, a number badge sits in the top-left corner, and the text goes below, blue when
 * selected and light grey otherwise. The step number 0 to 3 chooses the images, and SetSelected
 * switches the state and repaints.
 */
#include "CStepPushButton.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

struct StepImages
{
    const char* base;
    const char* badgeNormal;
    const char* badgeSelected;
};

// The badge of the fourth step is named "4_nomal.png" in the resources.
const StepImages kImages[] = {
    {"ic_cameraparameters", "1_normal.png", "1_click.png"},
    {"ic_kavrinmap", "2_normal.png", "2_click.png"},
    {"ic_toolapplication", "3_normal.png", "3_click.png"},
    {"ic_outputconfiguration", "4_nomal.png", "4_click.png"},
};

QString Resource(const QString& name) { return QStringLiteral(":/Client/VextraClient/") + name; }

} // namespace

CStepPushButton::CStepPushButton(int step, QWidget* parent)
    : TVNCustomPushButton(parent), m_nStep(step)
{
    setFixedSize(80, 100);
    // A step outside 0..3 keeps every image path empty.
    if (step >= 0 && step < 4) {
        const StepImages& images = kImages[step];
        const QString base = QString::fromLatin1(images.base);
        m_strIconSelected = Resource(base + QStringLiteral("_sel.png"));
        m_strIconNormal = Resource(base + QStringLiteral("_normal.png"));
        m_strIconDisabled = Resource(base + QStringLiteral("_disable.png"));
        m_strBadgeNormal = Resource(QString::fromLatin1(images.badgeNormal));
        m_strBadgeSelected = Resource(QString::fromLatin1(images.badgeSelected));
    }
    SetSelected(false);
}

void CStepPushButton::SetSelected(bool selected)
{
    m_bSelected = selected;
    cSetBackgroundColor(QString());
    update();
}

bool CStepPushButton::cDrawContent(QPainter* painter, QStyleOption* option)
{
    // Returns false for anything but a button style option, drawing nothing.
    if (painter == nullptr || option == nullptr || option->version < 1 || option->type != QStyleOption::SO_Button)
        return false;
    auto* button = static_cast<QStyleOptionButton*>(option);
    const QString icon = isEnabled() ? (m_bSelected ? m_strIconSelected : m_strIconNormal) : m_strIconDisabled;
    painter->drawPixmap(20, 18, QPixmap(icon));
    painter->drawPixmap(0, 0, QPixmap(m_bSelected ? m_strBadgeSelected : m_strBadgeNormal));

    QFont f = font();
    // The font starts at 14 px and drops one pixel at a time. For example, on the 80 px button the
    // text must fit in 76 px, and shrinking stops at 10 px even if the text is still wider.
    f.setPixelSize(14);
    // A wide font or a long translation shrinks rather than being cut at the button's edges.
    while (f.pixelSize() > 10 && QFontMetrics(f).horizontalAdvance(button->text) > width() - 4)
        f.setPixelSize(f.pixelSize() - 1);
    painter->setFont(f);
    const QColor colour(m_bSelected ? QStringLiteral("#447FE2") : QStringLiteral("#E1E1E1"));
    // The colour is set on the option's palette, which drawItemText then uses for ButtonText.
    button->palette.setColor(QPalette::All, QPalette::ButtonText, colour);
    // The text area runs from y 60 to 99, below the icon drawn at y 18.
    style()->drawItemText(painter, QRect(QPoint(0, 60), QPoint(width() - 1, 99)), Qt::AlignHCenter | Qt::AlignTop,
                          button->palette, true, button->text, QPalette::ButtonText);
    return true;
}
