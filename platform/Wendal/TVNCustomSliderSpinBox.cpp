/*
 * Pairs a horizontal slider and a spin box that mirror each other. The spin box is the one source
 * for value, minimum and maximum. Each side's valueChanged copies the value to the other under
 * m_syncing, so the echo back is dropped and valueChanged is emitted once per change. Values in
 * the 64-bit interface are clamped to the int range before either widget sees them.
 */
#include "TVNCustomSliderSpinBox.h"

#include "TVNCustomControlSupport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>

#include <limits>

TVNCustomSliderSpinBox::TVNCustomSliderSpinBox(QWidget* parent, int style)
    : QWidget(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_spin = new QSpinBox(this);
    // The spin box reports a typed value only when editing ends, not at each keystroke.
    m_spin->setKeyboardTracking(false);
    m_spin->setMinimumWidth(72);
    l->addWidget(m_slider, 1);
    l->addWidget(m_spin);
    // The default range of 0 to 100 is set before the connections, so it emits nothing.
    setRange(0, 100);

    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        // This is the echo of this handler's own setValue on the spin box, and it is dropped.
        if (m_syncing)
            return;
        m_syncing = true;
        m_spin->setValue(v);
        m_syncing = false;
        emit valueChanged(v);
    });
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (m_syncing)
            return;
        m_syncing = true;
        m_slider->setValue(v);
        m_syncing = false;
        emit valueChanged(v);
    });
    // A slider drag emits valueChanged many times but emits this signal once, on release, with the
    // final value.
    connect(m_slider, &QSlider::sliderReleased, this, [this]() { emit sigReleaseValueChanged(value()); });
    connect(m_spin, &QSpinBox::editingFinished, this, [this]() { emit sigReleaseValueChanged(value()); });
}

int TVNCustomSliderSpinBox::clampToInt(qint64 value)
{
    // For example, 5000000000 becomes 2147483647, and -5000000000 becomes -2147483648.
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

void TVNCustomSliderSpinBox::setRange(qint64 minimum, qint64 maximum)
{
    // Reversed bounds are swapped: setRange(10, 0) gives 0 to 10.
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Clamping the current values into the new range would fire the sync handlers. With m_syncing
    // set they return at once, emitting nothing. Both widgets get the same range, so they still
    // agree.
    m_syncing = true;
    m_slider->setRange(clampToInt(minimum), clampToInt(maximum));
    m_spin->setRange(clampToInt(minimum), clampToInt(maximum));
    m_syncing = false;
}

void TVNCustomSliderSpinBox::setSingleStep(qint64 step)
{
    // A zero or negative step becomes 1. Page steps move the slider by the same amount.
    const int s = qMax(1, clampToInt(step));
    m_slider->setSingleStep(s);
    m_slider->setPageStep(s);
    m_spin->setSingleStep(s);
}

void TVNCustomSliderSpinBox::setValue(qint64 value)
{
    m_spin->setValue(clampToInt(value)); // the spin box clamps into the range and syncs the slider
}

qint64 TVNCustomSliderSpinBox::value() const
{
    return m_spin->value();
}

qint64 TVNCustomSliderSpinBox::minimum() const
{
    return m_spin->minimum();
}

qint64 TVNCustomSliderSpinBox::maximum() const
{
    return m_spin->maximum();
}

void TVNCustomSliderSpinBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QWidget::changeEvent(event);
}
