#pragma once

#include "SysPortExport.h"

#include <QColor>
#include <QRect>

namespace SysPort {

class ScreenNotifier;

// Screen pixel and geometry; both can be replaced by the test hooks.
class SYSPORT_EXPORT Screen
{
public:
    // Colour of the screen pixel under the cursor; black when it cannot be read.
    static QColor PixelAtCursor();
    static QRect AvailableGeometry();
    static QRect PrimaryGeometry();
    // Lives as long as the application object (created on first use, GUI thread).
    static ScreenNotifier* Notifier();
};

} // namespace SysPort
