/*
 * Draws a fixed 125×32 status chip: a 20 px icon label beside a text label. SetState picks the
 * text, colour and icon for one of four states and blanks the chip for any other value.
 */
#include "OutputInfoWidget.h"

#include <QHBoxLayout>

#include "TVNCustomLabel.h"

OutputInfoWidget::OutputInfoWidget(QWidget* parent) : QWidget(parent)
{
    setFixedSize(125, 32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_icon = new TVNCustomLabel(this);
    m_icon->setFixedSize(20, 20);
    m_text = new TVNCustomLabel(this);
    m_text->setFixedHeight(20);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->cSetFontSize(16);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addSpacing(1);
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
}

void OutputInfoWidget::SetState(int state)
{
    // The raw value is stored even when unrecognised, so State returns exactly what was passed.
    m_state = state;
    QString text, colour;
    switch (state) {
    case Unfinished:
        text = tr("Unfinished");
        colour = QStringLiteral("#447FE2");
        m_iconPath = QStringLiteral(":/Client/VextraClient/ic_unfinish_normal.png");
        break;
    case Finished:
        text = tr("Finished");
        colour = QStringLiteral("#3BA300");
        m_iconPath = QStringLiteral(":/Client/VextraClient/ic_ok_normal.png");
        break;
    case NG:
        text = tr("NG");
        colour = QStringLiteral("#E60000");
        m_iconPath = QStringLiteral(":/Client/VextraClient/ic_warning_normal.png");
        break;
    case OK:
        text = tr("OK");
        colour = QStringLiteral("#3BA300");
        m_iconPath = QStringLiteral(":/Client/VextraClient/ic_ok_normal.png");
        break;
    // Any value outside 0–3, Blank (4) included, leaves text and colour empty and clears the icon
    // path, so the chip shows nothing.
    default:
        m_iconPath.clear();
        break;
    }
    // Texts come from tr at call time, so a caller calls SetState again after a language change to
    // retranslate the chip.
    m_text->setText(text);
    m_text->cSetFontColor(colour);
    m_icon->cSetBackgroundImage(m_iconPath);
}

QString OutputInfoWidget::Text() const
{
    return m_text->text();
}
