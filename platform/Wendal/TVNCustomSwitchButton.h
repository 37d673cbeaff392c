#pragma once

#include "TVNCustomWidget.h"

class QButtonGroup;
class QHBoxLayout;
class TVNCustomPushButton;

// Segmented switch of two (or more) named buttons. sigCurrentIndexChanged follows a user click
// only; cSetCurrentIndex emits nothing.
class TVNCustomSwitchButton : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit TVNCustomSwitchButton(QWidget* parent = nullptr, int style = 0);

    void cSetButtonNames(const QStringList& names);
    QStringList cButtonNames() const;
    void cSetCurrentIndex(int index);
    int cCurrentIndex() const { return m_current; }
    TVNCustomPushButton* cButton(int index) const;

signals:
    void sigCurrentIndexChanged(int index);

private:
    void select(int index, bool notify);
    QHBoxLayout* m_layout = nullptr;
    QList<TVNCustomPushButton*> m_buttons;
    int m_current = -1;
};
