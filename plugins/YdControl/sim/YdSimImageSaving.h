#pragma once

#include <QtCore/QString>
#include <mutex>

#include "YdControlTypes.h"
#include "YdSimExport.h"

// Local saving of inspected frames on the PC (one saving camera at a time, a queue, the image
// callback on the plug-in's saving thread). Plug-in level: one instance in the world.
class YDSIM_EXPORT YdSimImageSaving
{
public:
    YdSimImageSaving();
    ~YdSimImageSaving();

    void RegisterImageCallback(YdImageCallback fn, void* user);
    void SetSaveImagePath(const QString& folder);
    void StopSaveImage(int deviceIndex, bool finishQueue);
    int GetSavingDeviceIndex();
    bool IsSavingImage(int deviceIndex);
    bool GetSaveImageProgress(int deviceIndex, qint64* written, qint64* queued);
    // Ends the saving thread (world shutdown).
    void Shutdown();

private:
    std::mutex m_mutex;
    YdImageCallback m_fn = nullptr;
    void* m_user = nullptr;
    QString m_folder;
};
