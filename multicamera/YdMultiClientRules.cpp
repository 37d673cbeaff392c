#include "YdMultiClientRules.h"

namespace YdMultiClientRules {

QRect WindowRect(int availableWidth, int availableHeight)
{
    // 1366 x 768 pixels: on a desktop of just that size the window fills it, not a pixel beyond.
    if (availableWidth >= 1366 && availableHeight >= 768)
        return QRect(static_cast<int>((availableWidth - 1366) * 0.5), static_cast<int>((availableHeight - 768) * 0.5),
                     1366, 768);
    // Both corners belong to the window; grown to the smallest size, it stays on the desktop.
    QRect rect(QPoint(static_cast<int>(availableWidth * 0.11), static_cast<int>(availableHeight * 0.025)),
               QPoint(static_cast<int>(availableWidth * 0.78), static_cast<int>(availableHeight * 0.95)));
    rect.setSize(rect.size().expandedTo(MinimumSize(availableWidth, availableHeight)));
    rect.moveTo(qMax(0, qMin(rect.left(), availableWidth - rect.width())),
                qMax(0, qMin(rect.top(), availableHeight - rect.height())));
    return rect;
}

QSize MinimumSize(int availableWidth, int availableHeight)
{
    // As the main window's. Less leaves the cells no room for their headers' names and their
    // pictures.
    return QSize(800, 600).boundedTo(QSize(availableWidth, availableHeight));
}

float FrameRateFor(int shownCount)
{
    if (shownCount >= 1 && shownCount <= 4)
        return 30.0f / static_cast<float>(shownCount);
    return 5.0f;
}

bool ReduceFor(int shownCount)
{
    return shownCount > 1;
}

QMap<CeilIndex, int> CellMapFromBindings(const CellBindMap& bindings, const QList<QPair<int, QString>>& cameras)
{
    QMap<CeilIndex, int> cells;
    for (const QPair<int, QString>& camera : cameras) {
        for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
            if (it.value() == camera.second) {
                cells.insert(CeilIndex(it.key().first, it.key().second, -1, -1), camera.first);
                break;
            }
        }
    }
    return cells;
}

CellBindMap BindingsInGrid(const CellBindMap& bindings, int rows, int columns)
{
    CellBindMap inside;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        if (it.key().first >= 0 && it.key().first < rows && it.key().second >= 0 && it.key().second < columns)
            inside.insert(it.key(), it.value());
    }
    return inside;
}

QStringList BoundKeys(const CellBindMap& bindings)
{
    return bindings.values();
}

QList<CeilIndex> CellsOfKey(const CellBindMap& bindings, const QString& key)
{
    QList<CeilIndex> cells;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        if (it.value() == key)
            cells << CeilIndex(it.key().first, it.key().second, -1, -1);
    }
    return cells;
}

} // namespace YdMultiClientRules
