/*
 * Declares a kit check box that joins QCheckBox with the kit's object and style-sheet helpers. It
 * overrides the size hint, painting, hit area and change events, and makes cLanguageChange from
 * the style-sheet helper public.
 */
#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QCheckBox>

// Kit check box; sigStateChanged mirrors stateChanged. Style 3 is a 52x32 switch.
class TVNCustomCheckBox : public QCheckBox, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    enum { StyleSwitch = 3 };
    explicit TVNCustomCheckBox(QWidget* parent = nullptr, int style = 0);
    TVNCustomCheckBox(const QString& text, QWidget* parent = nullptr, int style = 0);

    QSize sizeHint() const override;

signals:
    void sigStateChanged(int state);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    void init(int style);
    int m_style = 0;
};
