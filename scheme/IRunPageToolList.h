#pragma once

#include <QVector>

#include "YdResultTypes.h"

class QWidget;

// What the run page asks of the list of the scheme's tool cards. The list itself lives with the
// editing pages, which build on this folder, so the main window makes it and hands it over.
class IRunPageToolList
{
public:
    virtual ~IRunPageToolList() = default;

    virtual QWidget* ListWidget() = 0;
    // Whether the frames' module results reach the cards.
    virtual void SetResultEnabled(bool enabled) = 0;
    virtual void ResetAllResults() = 0;
    // One frame's module results on the cards (when results are enabled).
    virtual void UpdateRunResult(const QVector<MODULE_RESULT>& results) = 0;
    // Reloads the cards from the tool box and selects the current module again.
    virtual void UpdateToolList(bool forceRunPageReset) = 0;
};
