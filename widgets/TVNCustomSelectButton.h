/*
 * Declares the two-segment switch: CheckedIndex gives 0 or 1 as set by SetCheckedStyle or a click,
 * and checkedChanged carries that index after each click.
 */
#pragma once

#include "TVNCustomWidget.h"

class TVNCustomPushButton;

// Two-segment switch "Camera Mode" / "Image Mode".
class TVNCustomSelectButton : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit TVNCustomSelectButton(QWidget* parent = nullptr);

    void SetCheckedStyle(int index);
    int CheckedIndex() const { return m_checked; }
    TVNCustomPushButton* FirstButton() const { return m_first; }
    TVNCustomPushButton* SecondButton() const { return m_second; }

signals:
    void checkedChanged(int nIndex);

public slots:
    void OnBtnFirstClicked();
    void OnBtnSecondClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    static void StyleHighlighted(TVNCustomPushButton* button);
    static void StylePlain(TVNCustomPushButton* button);

    TVNCustomPushButton* m_first = nullptr;
    TVNCustomPushButton* m_second = nullptr;
    // -1 only until the constructor selects the first segment.
    int m_checked = -1;
};
