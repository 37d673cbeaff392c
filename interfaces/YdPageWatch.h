#pragma once

#include <QtCore/QPointer>

#include "YdInterfacesExport.h"

// Held by a handler across a modal loop (a box, a dialog, a file dialog) that can free the
// parameter page it works for: the camera lost or the editor closed while the loop is up. The
// nodes a page hands out are the page's, so they are touched afterwards only while it lives.
class YDIF_EXPORT YdPageWatch
{
public:
    // No page (none shown, or a caller without one) is never reported gone.
    explicit YdPageWatch(QObject* page);
    // The page there was at the start has been freed since: the caller touches nothing of it.
    bool Gone() const;

private:
    QPointer<QObject> m_page;
    bool m_watched;
};
