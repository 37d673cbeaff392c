#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QPushButton>

class QStyleOption;

// Kit push button. cDrawContent lets a subclass paint the content; returning false lets the
// button paint itself. With click handling on, a press is consumed so a title-bar drag cannot
// start on the button.
class TVNCustomPushButton : public QPushButton, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomPushButton(QWidget* parent = nullptr, int style = 0);
    TVNCustomPushButton(const QString& text, QWidget* parent = nullptr, int style = 0);

    void cSetControlClickEvent(bool on);
    bool cControlClickEvent() const { return m_controlClick; }
    // A button that is only its picture (a window's close cross): `images` per state (normal,
    // hover, pressed, disabled; empty ones keep the normal picture), without the frame and fill
    // of a push button, which would make a light picture read as switched off.
    void cSetPictureOnly(const QStringList& images);

protected:
    virtual bool cDrawContent(QPainter* painter, QStyleOption* option);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void cOnIconChanged() override;

private:
    void init(int style);
    bool m_controlClick = true;
};
