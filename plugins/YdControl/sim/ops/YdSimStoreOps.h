#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <memory>

#include "IYdDeviceControl.h"

class YdSimCameraStore;

class YdSimSession;

// Operations of one control object: images and logs kept on the camera.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimStoreOps
{
public:
    explicit YdSimStoreOps(YdSimSession& session);
    ~YdSimStoreOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    bool GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length);
    bool GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size);
    bool DeleteDeviceImg(const char* name);
    bool GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length);
    bool PrepareDeviceLogExport(const QDateTime* period);
    bool ExportDeviceLog(char** data, quint32* length);

private:
    // The camera's store; null with NOT_SUPPORTED for cameras without storage.
    std::shared_ptr<YdSimCameraStore> Store(QString* serial);

    YdSimSession& m_session;
};
