/*
 * Carries out one session's test-image requests against the camera's YdSimTestImages extension.
 * Each method checks its pointers and names, reports failures with YdSimOps::Fail and returns
 * false. After every change that succeeds, it calls the camera's Persist. List requests go through
 * Reply, which can hand out a corrupt list when the world reports one for this camera and
 * operation. Uploads first pass through YdSimFileOps::Transfer, so a session that closes or goes
 * offline during the transfer fails without storing the image.
 */
#include "YdSimTestImageOps.h"

#include <cstring>
#include <limits>

#include "YdSimCamera.h"
#include "YdSimCameraStore.h"
#include "YdSimFileOps.h"
#include "YdSimImageList.h"
#include "YdSimOps.h"
#include "YdSimRunState.h"
#include "YdSimSession.h"
#include "YdSimTestImages.h"
#include "YdSimWorld.h"

namespace {

// Image names: up to 1023 bytes of UTF-8, not empty.
bool ReadName(YdSimSession& s, const char* buffer, QString* name)
{
    // ReadText reads at most 1024 bytes and reports how many it took. Zero bytes, more than 1023
    // bytes or a null buffer all fail with INVALID_PARAM.
    int bytes = 0;
    *name = YdSimOps::ReadText(buffer, 1024, &bytes);
    if (buffer == nullptr || bytes == 0 || bytes > 1023)
        return YdSimOps::Fail(s, YdSimError::INVALID_PARAM, QStringLiteral("image name"));
    return true;
}

}

YdSimTestImageOps::YdSimTestImageOps(YdSimSession& session) : m_session(session) {}

YdSimTestImageOps::~YdSimTestImageOps() = default;

void YdSimTestImageOps::Close() {}

// The extension is looked up through the session's camera on every call, and the returned
// shared_ptr keeps it alive while the caller uses it.
std::shared_ptr<YdSimTestImages> YdSimTestImageOps::Images() { return m_session.Camera()->Ext<YdSimTestImages>(); }

bool YdSimTestImageOps::SetTestImageMode(bool on)
{
    // Only the run state's image-mode flag changes: nothing is persisted, and the call cannot
    // fail.
    m_session.Camera()->Ext<YdSimRunState>()->SetImageMode(on);
    return true;
}

bool YdSimTestImageOps::GetTestImgCurrentRunPos(int* position)
{
    if (position == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("position"));
    *position = Images()->RunPosition();
    return true;
}

bool YdSimTestImageOps::SetTestImgCurrentRunPos(int position)
{
    // SetRunPosition refuses an empty list and any position outside 0..count, and it stores 0 as
    // 1.
    if (!Images()->SetRunPosition(position))
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the run position"));
    return true;
}

bool YdSimTestImageOps::Reply(const char* operation, const QVector<YdSimImageList::Entry>& page, int total, char** text, quint32* length)
{
    // The serial is copied under the camera mutex, and the lock is released before the world is
    // asked, so the camera lock is not held across that call.
    QString serial;
    {
        auto cam = m_session.Camera();
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
    }
    // When TakeCorrupt answers true for this serial and operation name, the list is built by
    // CorruptJson instead of Json, from the same total and page.
    const bool corrupt = YdSimWorld::Instance().TakeCorrupt(serial, QString::fromLatin1(operation));
    const QByteArray json = corrupt ? YdSimImageList::CorruptJson(total, page) : YdSimImageList::Json(total, page);
    *text = m_session.Reply(operation, json, length);
    return true;
}

bool YdSimTestImageOps::GetTestImageListJson(char** text, quint32* length)
{
    if (text == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("reply"));
    // A null query matches every image, so the whole list is sent and its size is the total.
    const QVector<YdSimImageList::Entry> all = Images()->Entries(nullptr);
    return Reply("GetTestImageListJson", all, all.size(), text, length);
}

bool YdSimTestImageOps::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (query == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("query"));
    if (text == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("reply"));
    QVector<YdSimImageList::Entry> page;
    int total = 0;
    // EntryPage refuses a page number or page size below 1, and the total it returns counts every
    // match, not just the page.
    if (!Images()->EntryPage(*query, &page, &total))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("page"));
    return Reply("QueryTestImageListJson", page, total, text, length);
}

bool YdSimTestImageOps::GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    QString n;
    if (!ReadName(m_session, name, &n))
        return false;
    if (size == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("size"));
    YdSimTestImages::Image img;
    // Find copies the image, rendering a built-in sample on its first read, so the size is known
    // before anything is copied.
    if (!Images()->Find(n, &img))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Test image %1").arg(YdSimError::Shown(n)));
    *size = quint32(img.bytes.size());
    // a buffer that is too small gets the needed size only; the caller grows it and asks again
    if (buffer != nullptr && capacity >= quint32(img.bytes.size()))
        std::memcpy(buffer, img.bytes.constData(), size_t(img.bytes.size()));
    return true;
}

bool YdSimTestImageOps::UploadTestImage(const char* name, const char* data, quint32 size)
{
    QString n;
    if (!ReadName(m_session, name, &n))
        return false;
    // sizes past INT_MAX would turn negative and make QByteArray read up to a NUL
    if (data == nullptr || size == 0 || size > quint32(std::numeric_limits<int>::max()))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("image data"));
    auto images = Images();
    // The name is checked before the transfer so that a duplicate fails at once. Add checks again
    // under the store lock, since another caller may add the same name in the meantime.
    if (images->Find(n, nullptr))
        return YdSimOps::Fail(m_session, YdSimError::NAME_EXISTS, n);
    const QByteArray bytes(data, int(size));
    // When Transfer returns false, the failure is reported as OBJECT_CLOSED if the session has
    // been closed, and as OFFLINE otherwise.
    if (!YdSimFileOps::Transfer(m_session, size))
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    // Add refuses bytes it cannot recognise or decode with INVALID_PARAM. It refuses a full list
    // with OUT_OF_RANGE, which falls through to the generic store message below.
    const quint32 code = images->Add(n, bytes);
    if (code == YdSimError::NAME_EXISTS)
        return YdSimOps::Fail(m_session, code, n);
    if (code == YdSimError::INVALID_PARAM)
        return YdSimOps::Fail(m_session, code, QStringLiteral("image data"));
    if (code != 0)
        return YdSimOps::Fail(m_session, code, QStringLiteral("the test image store"));
    m_session.Camera()->Persist();
    return true;
}

bool YdSimTestImageOps::PrepareTestImage(const char* name)
{
    QString n;
    if (!ReadName(m_session, name, &n))
        return false;
    auto cam = m_session.Camera();
    // The model type is copied under the camera mutex, and model types 2 and 3 are refused before
    // any lookup.
    int modelType = 1;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        modelType = cam->modelType;
    }
    if (modelType == 2 || modelType == 3)
        return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    QByteArray bytes;
    // The source is an image held in the camera's YdSimCameraStore. Its bytes are added to the
    // test list under the same name, so that name must not already be a test image.
    if (!cam->Ext<YdSimCameraStore>()->FindImageBytes(n, &bytes))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Image %1").arg(YdSimError::Shown(n)));
    const quint32 code = Images()->Add(n, bytes);
    if (code == YdSimError::NAME_EXISTS)
        return YdSimOps::Fail(m_session, code, n);
    if (code != 0)
        return YdSimOps::Fail(m_session, code, QStringLiteral("the test image store"));
    cam->Persist();
    return true;
}

bool YdSimTestImageOps::DeleteTestImage(const char* name)
{
    QString n;
    if (!ReadName(m_session, name, &n))
        return false;
    // Remove keeps the run position on its image, and any nonzero result is reported as NOT_FOUND.
    if (Images()->Remove(n) != 0)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Test image %1").arg(YdSimError::Shown(n)));
    m_session.Camera()->Persist();
    return true;
}

bool YdSimTestImageOps::ClearTestImages()
{
    // Clear leaves the run position at 0 until an image is added again.
    Images()->Clear();
    m_session.Camera()->Persist();
    return true;
}

bool YdSimTestImageOps::MoveTestImage(int from, int to)
{
    // from and to are 1-based positions, and the run position keeps pointing at the same image.
    if (Images()->Move(from, to) != 0)
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the image position"));
    m_session.Camera()->Persist();
    return true;
}
