#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "IYdDeviceControl.h"
#include "IYdDeviceDiscovery.h"
#include "YdControlPluginInterface.h"
#include "YdPluginPath.h"

// Loads the device-control plug-in as the client does and hands out control objects of the
// simulated world, which is rebuilt before each test.
class SimFixture
{
public:
    // The plug-in root (loaded once per process); fails the test when missing.
    static YdControlPluginInterface* Plugin();
    static QObject* Root();
    // Fresh built-in world, default time scale of the test.
    static void ResetWorld();
    // A new control object of that camera, logged in as role ("" = not logged in).
    static IYdDeviceControl* Open(int index, const QString& role = QStringLiteral("Admin"));
    static bool LoginAs(IYdDeviceControl* c, const QString& role, const QString& password = QString());
    static void Close(IYdDeviceControl* c);
    // 59-byte scheme-name buffer.
    static QByteArray Name59(const QString& name);
    // Polls GetAsyncProgress until 100 % or failure; the progress values seen in between.
    static bool WaitAsync(IYdDeviceControl* c, int* failed, QList<qint64>* seen = nullptr, int timeoutMs = 10000);
    static quint32 Code(IYdDeviceControl* c) { return quint32(c->GetLastErrorCode()); }
};
