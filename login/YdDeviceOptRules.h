#pragma once

#include <QtCore/QString>

// Decisions of the camera list that need no window.
class YdDeviceOptRules
{
public:
    // State an item shows after a refresh: logged in while this client holds the camera's
    // control object, free again when it holds none but the item still says logged in or held.
    static int CorrectedState(int itemState, bool hasControlObject);
    // The IP buttons stay off while the camera is blocked or logged in.
    static bool IpButtonsEnabled(int state);
    // Edit IP Address in the context menu: only for a free or unreachable camera.
    static bool EditIpEnabled(int state);

    struct LogAction
    {
        bool visible = false;
        bool enabled = false;
        bool logOut = false; // text "Log Out" instead of "Log In"
    };
    static LogAction LogActionFor(int mode, int state);
    // Why a camera cannot be logged in (blocked, offline, outside the adapter's network), in
    // words; empty when it can be.
    static QString UnavailableReason(int state, quint32 ip, quint32 nicIp, quint32 nicMask);

    // Fast refresh ticks for an automatic-login time window.
    static int AutoLoginTicks(int timeWindowMs) { return timeWindowMs / 500 + 1; }
};
