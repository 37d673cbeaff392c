#pragma once

#include <QPoint>

class QMimeData;
class QObject;
class QWidget;

// The drag of one tool card, shared by the tool list and the branch trees: the data names the
// dragged row (its address, never read back) under the view's format; the picture is the card
// at 30 % opacity.
class ToolCardDrag
{
public:
    static QMimeData* MakeData(const char* format, const void* item);
    // Runs a move drag owned by source; card may be null (no picture).
    static void Exec(QObject* source, QMimeData* data, QWidget* card, const QPoint& hotSpot);
};
