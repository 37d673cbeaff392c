#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include "TVNCustomMultiSquare.h"

// The multi-camera window's arithmetic, kept apart from the window: geometry, frame rates and
// the two forms of the cell assignment (cell map by camera index, bindings by camera key).
namespace YdMultiClientRules {

typedef TVNCustomMultiSquare::CeilIndex CeilIndex;
typedef QMap<QPair<int, int>, QString> CellBindMap;   // (row, column) -> camera key

// Window rectangle for the available screen area (from the screen origin): 1366 x 768 where that
// fits, else a part of the area, no smaller than MinimumSize.
QRect WindowRect(int availableWidth, int availableHeight);
// The smallest window on that area: 800 x 600, or the area where that is smaller.
QSize MinimumSize(int availableWidth, int availableHeight);

// Frame-rate limit per shown camera: 30 shared by up to four cameras, 5 beyond (and for none).
float FrameRateFor(int shownCount);
// Reduced image transfer once more than one camera is shown.
bool ReduceFor(int shownCount);

// Logged-in cameras (index, key) placed by the first binding with their key, in (row, column)
// order; cameras without a binding get no cell.
QMap<CeilIndex, int> CellMapFromBindings(const CellBindMap& bindings, const QList<QPair<int, QString>>& cameras);
// The bindings of cells a grid of rows x columns has; those of a larger layout stay in the
// settings but place, log in and name nothing.
CellBindMap BindingsInGrid(const CellBindMap& bindings, int rows, int columns);
// Keys of the bindings in (row, column) order.
QStringList BoundKeys(const CellBindMap& bindings);
// The cells a camera key is bound to, in (row, column) order.
QList<CeilIndex> CellsOfKey(const CellBindMap& bindings, const QString& key);

} // namespace YdMultiClientRules
