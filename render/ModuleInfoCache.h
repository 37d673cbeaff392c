#pragma once

#include <QHash>
#include <QString>

#include <mutex>

#include "YdControlTypes.h"

class IYdDeviceControl;

// What drawing a frame's results needs of the modules of a camera's loaded scheme (a module's
// type, its branch, whether the run page draws it), read from the camera once per module and kept
// while the camera keeps its login and its loaded scheme: a read of the client's thread crosses to
// the camera's own thread and back, and asked per module of every frame it held every frame up.
// A module keeps its type and branch for its life. A frame that names another type for a module
// number has it read again (once), deleted tools (ForgetAll) have all read again, and a record
// the camera did not give (an unknown number, a call not answered) is never kept. The custom name
// is as read then: not for showing. Any thread (the image view, the monitor's cells, the result
// painter).
class ModuleInfoCache
{
public:
    static ModuleInfoCache& Instance();

    // The camera's record of the module (GetModuleInfo), kept or read now; the empty record (id
    // -1) where the camera has none. frameType: the module's type as the frame names it (empty:
    // taken as kept). A negative number is no module: nothing is asked.
    MODULE_INFO Info(IYdDeviceControl* device, int moduleId, const QString& frameType = QString());
    // Tools were deleted (a number may be given again): every camera's records are read again.
    void ForgetAll();

private:
    ModuleInfoCache() = default;

    struct Kept
    {
        MODULE_INFO info;
        QString askedFor; // the frame's type it was read again for: read once, not per frame
    };
    struct Camera
    {
        IYdDeviceControl* device = nullptr;
        quint64 login = 0;
        quint64 load = 0;
        quint64 forgotten = 0; // m_forgotten when the records were read
        QHash<int, Kept> modules;
    };

    std::mutex m_mutex;
    QHash<QString, Camera> m_cameras; // by the camera's key: one login's records at a time
    quint64 m_forgotten = 0;
};
