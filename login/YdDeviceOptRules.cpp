/*
 * Pure functions that map a camera's state, and for the log action the list mode, to what the
 * camera list shows and allows. No widget is needed to call them.
 */
#include "YdDeviceOptRules.h"

#include <QtCore/QCoreApplication>

#include "YdControlTypes.h"

int YdDeviceOptRules::CorrectedState(int itemState, bool hasControlObject)
{
    if (hasControlObject)
        return QEB_DEV_STATE_LOGGED_IN;
    // Example: an item still marked connected after this client dropped the camera's control
    // object becomes available; every other state passes through unchanged.
    if (itemState == QEB_DEV_STATE_LOGGED_IN || itemState == QEB_DEV_STATE_CONNECTED)
        return QEB_DEV_STATE_AVAILABLE;
    return itemState;
}

bool YdDeviceOptRules::IpButtonsEnabled(int state)
{
    return state != QEB_DEV_STATE_BLOCKED && state != QEB_DEV_STATE_LOGGED_IN;
}

bool YdDeviceOptRules::EditIpEnabled(int state)
{
    return state == QEB_DEV_STATE_AVAILABLE || state == QEB_DEV_STATE_UNREACHABLE;
}

YdDeviceOptRules::LogAction YdDeviceOptRules::LogActionFor(int mode, int state)
{
    LogAction action;
    // Only mode 1 shows the log action; in any other mode it stays hidden, disabled and labelled
    // as log in.
    if (mode != 1)
        return action;
    action.visible = true;
    action.enabled = state == QEB_DEV_STATE_AVAILABLE || state == QEB_DEV_STATE_LOGGED_IN
        || state == QEB_DEV_STATE_CONNECTED;
    action.logOut = state == QEB_DEV_STATE_LOGGED_IN || state == QEB_DEV_STATE_CONNECTED;
    return action;
}

QString YdDeviceOptRules::UnavailableReason(int state, quint32 ip, quint32 nicIp, quint32 nicMask)
{
    if (state == QEB_DEV_STATE_BLOCKED)
        return QCoreApplication::translate("YdDeviceOptWidget", "the camera refuses connections");
    if (state != QEB_DEV_STATE_UNREACHABLE)
        return QString();
    if (nicMask != 0 && (ip & nicMask) != (nicIp & nicMask))
        return QCoreApplication::translate("YdDeviceOptWidget", "outside the network interface's range");
    return QCoreApplication::translate("YdDeviceOptWidget", "offline");
}
