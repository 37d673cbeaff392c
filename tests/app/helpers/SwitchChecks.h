#pragma once

// What the tests of a camera's switch by its inputs read back: the warning boxes the user was
// shown, and the schemes as the simulated camera holds them.

#include <QString>
#include <QStringList>

#include <mutex>

#include "TVNCustomTest.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"

namespace SwitchChecks {

inline QStringList Warnings()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        if (m.kind == QLatin1String("warning"))
            out.append(m.text);
    return out;
}

inline QString LoadedScheme(const QString& serial = QStringLiteral("SIM0000001"))
{
    auto camera = YdSimWorld::Instance().CameraBySerial(serial);
    if (!camera)
        return QString();
    std::lock_guard<std::mutex> lock(camera->mutex);
    return camera->loaded.name;
}

// The stored schemes' names, sorted.
inline QStringList StoredSchemes(const QString& serial = QStringLiteral("SIM0000001"))
{
    auto camera = YdSimWorld::Instance().CameraBySerial(serial);
    if (!camera)
        return {};
    std::lock_guard<std::mutex> lock(camera->mutex);
    QStringList names = camera->schemes.keys();
    names.sort();
    return names;
}

// The lines of writes made without a ticket, as the client logs them (YdWriteTicket's fault
// listener).
inline QStringList& FaultLines()
{
    static QStringList lines;
    return lines;
}
inline void NoteFaultLine(const QString& line) { FaultLines().append(line); }

} // namespace SwitchChecks
