#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <memory>

#include "IYdDeviceControl.h"
#include "YdSimImageList.h"

class YdSimTestImages;

class YdSimSession;

// Operations of one control object: test images.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimTestImageOps
{
public:
    explicit YdSimTestImageOps(YdSimSession& session);
    ~YdSimTestImageOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    bool SetTestImageMode(bool on);
    bool GetTestImgCurrentRunPos(int* position);
    bool SetTestImgCurrentRunPos(int position);
    bool GetTestImageListJson(char** text, quint32* length);
    bool QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length);
    bool GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size);
    bool UploadTestImage(const char* name, const char* data, quint32 size);
    bool PrepareTestImage(const char* name);
    bool DeleteTestImage(const char* name);
    bool ClearTestImages();
    bool MoveTestImage(int from, int to);

private:
    std::shared_ptr<YdSimTestImages> Images();
    // Hands out a page of the list JSON with the number of all matching images.
    bool Reply(const char* operation, const QVector<YdSimImageList::Entry>& page, int total, char** text, quint32* length);

    YdSimSession& m_session;
};
