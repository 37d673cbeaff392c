#include "YdSimImageSaving.h"

YdSimImageSaving::YdSimImageSaving() = default;

YdSimImageSaving::~YdSimImageSaving() { Shutdown(); }

void YdSimImageSaving::RegisterImageCallback(YdImageCallback fn, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fn = fn;
    m_user = user;
}

void YdSimImageSaving::SetSaveImagePath(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder = folder;
}

void YdSimImageSaving::StopSaveImage(int, bool) {}

int YdSimImageSaving::GetSavingDeviceIndex() { return -1; }

bool YdSimImageSaving::IsSavingImage(int) { return false; }

bool YdSimImageSaving::GetSaveImageProgress(int, qint64* written, qint64* queued)
{
    if (written != nullptr)
        *written = 0;
    if (queued != nullptr)
        *queued = 0;
    return false;
}

void YdSimImageSaving::Shutdown() {}
