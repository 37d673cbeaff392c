#pragma once

#include <QFont>
#include <QPainter>
#include <QVector>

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
    // A text of the last painting whole (before any eliding), in its font, and the width it had.
    struct PaintedText
    {
        QString text;
        QFont font;
        int width = 0;
    };
    const QVector<PaintedText>& GetPaintedTexts() const { return m_painted; }

protected:
    static constexpr int kCardWidth = 466;    // the run page's card
    static constexpr int kResultColumn = 338; // where its result column starts
    static constexpr int kSubColumn = 100;    // result column of a sub-tool's card, at its right edge
    static constexpr int kSubIndent = 18;     // a sub-tool's card's icon and texts lie further left
    void paintEvent(QPaintEvent* event) override;

private:
    // The largest pixel size from `largest` down to `smallest` at which `text` fits in `width`
    // (`smallest` when none does: the text is elided then).
    static int FittingSize(QPainter& p, QFont font, const QString& text, int width, int largest, int smallest);

    QVector<PaintedText> m_painted;
};
