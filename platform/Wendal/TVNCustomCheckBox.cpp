/*
 * A check box that either paints as a plain QCheckBox or, in StyleSwitch, draws itself as a fixed
 * 52×32 sliding switch. The switch colours come from the colour database, with fixed fallbacks.
 * The whole switch area reacts to clicks, and state changes are forwarded as sigStateChanged.
 */
#include "TVNCustomCheckBox.h"

#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"

#include <QEvent>
#include <QPainter>

TVNCustomCheckBox::TVNCustomCheckBox(QWidget* parent, int style)
    : QCheckBox(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    init(style);
}

TVNCustomCheckBox::TVNCustomCheckBox(const QString& text, QWidget* parent, int style)
    : QCheckBox(text, parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    init(style);
}

void TVNCustomCheckBox::init(int style)
{
    m_style = style;
    TVNCustomControlSupport::initControl(this, style);
    connect(this, &QCheckBox::stateChanged, this, &TVNCustomCheckBox::sigStateChanged);
    if (style == StyleSwitch) {
        setCursor(Qt::PointingHandCursor);
        // The fixed size matches sizeHint() and the geometry that paintEvent draws in.
        setFixedSize(52, 32);
    }
}

QSize TVNCustomCheckBox::sizeHint() const
{
    return m_style == StyleSwitch ? QSize(52, 32) : QCheckBox::sizeHint();
}

bool TVNCustomCheckBox::hitButton(const QPoint& pos) const
{
    // Clicks anywhere on the switch toggle it, not only on the QCheckBox indicator area.
    return m_style == StyleSwitch ? rect().contains(pos) : QCheckBox::hitButton(pos);
}

void TVNCustomCheckBox::paintEvent(QPaintEvent* event)
{
    if (m_style != StyleSwitch) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // On 52×32, the track runs from x 2 to 50 and y 5 to 27, 22 high, so its rounded ends are
    // semicircles.
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    const bool on = isChecked();
    auto color = [](const char* key, const QColor& fallback) {
        const QBrush b = TVNCustom::getDataBaseColor(QString::fromLatin1(key));
        // A key missing from the database gives Qt::NoBrush, so the fallback colour is used.
        return b.style() == Qt::NoBrush ? fallback : b.color();
    };
    QColor fill = on ? color("Color_Switch_On", QColor(0xF7, 0x69, 0x00)) : color("Color_Switch_Off", QColor(0xC9, 0xCD, 0xD4));
    if (!isEnabled())
        fill.setAlphaF(0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 4;
    // The knob is 18 across, inset by 2. It sits at x 4 when off and at x 30 (50 − 2 − 18) when
    // on.
    const double x = on ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

void TVNCustomCheckBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QCheckBox::changeEvent(event);
}
