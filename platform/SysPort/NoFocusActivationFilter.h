#pragma once

#include "SysPortExport.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

namespace SysPort {

// On X, Qt asks the window manager to activate the modal window, even one that takes no keyboard
// (the loading window), and takes that request coming back for the keyboard's arrival. The window
// manager refuses such a window and leaves the keyboard where it was, while the client counts it
// on the loading window and, once that is gone, on none: keys typed meanwhile are lost and an open
// field closes. This filter keeps those requests from the client, and those for a window shown
// aside (KeyboardOwner), which the window manager refused as well; the window manager has its own
// copy. The keyboard arriving at a window of the client makes the windows shown aside while
// another program had it ordinary again (KeyboardOwner); arriving at a window under a window-modal
// one (a box over the main window), it goes on to that one, where Qt would keep it on the window
// below. On other platforms it does nothing.
class SYSPORT_EXPORT NoFocusActivationFilter : public QAbstractNativeEventFilter
{
public:
    // Installs itself on the application; removes itself when destroyed.
    NoFocusActivationFilter();
    ~NoFocusActivationFilter() override;

    NoFocusActivationFilter(const NoFocusActivationFilter&) = delete;
    NoFocusActivationFilter& operator=(const NoFocusActivationFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    uint32_t m_activeWindowAtom = 0; // none: nothing to filter
};

} // namespace SysPort
