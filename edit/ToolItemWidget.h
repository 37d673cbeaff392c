#pragma once

#include "ToolBasicItem.h"

// The card of one ordinary tool: a shadowed card on the editing page whose frame shows the last
// result, a flat bar with the value at its right end on the run page.
class ToolItemWidget : public ToolBasicItem
{
    Q_OBJECT
public:
    ToolItemWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent, int mode);
    ~ToolItemWidget() override;

    bool IsNameElided() const { return m_bNameElided; }
    // Where the run page's card shows its value, at the last painting.
    QRect GetValueRect() const { return m_rectValue; }

protected:
    static constexpr int kCardWidth = 466;    // the run page's card
    static constexpr int kResultColumn = 338; // where its result column starts
    void paintEvent(QPaintEvent* event) override;
};
