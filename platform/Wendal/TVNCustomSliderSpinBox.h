#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QWidget>

class QSlider;
class QSpinBox;

// Slider and spin box kept in step. Values are 64-bit in the interface and clamped into the
// int range. sigReleaseValueChanged follows a slider release or a finished spin edit.
class TVNCustomSliderSpinBox : public QWidget, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomSliderSpinBox(QWidget* parent = nullptr, int style = 0);

    void setRange(qint64 minimum, qint64 maximum);
    void setSingleStep(qint64 step);
    void setValue(qint64 value);
    qint64 value() const;
    qint64 minimum() const;
    qint64 maximum() const;
    QSpinBox* spinBox() const { return m_spin; }
    QSlider* slider() const { return m_slider; }

    static int clampToInt(qint64 value);

signals:
    void valueChanged(qint64 value);
    void sigReleaseValueChanged(qint64 value);

protected:
    void changeEvent(QEvent* event) override;

private:
    QSlider* m_slider = nullptr;
    QSpinBox* m_spin = nullptr;
    bool m_syncing = false;
};
