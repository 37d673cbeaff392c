#pragma once

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <mutex>

#include "ImgFetchBuffer.h"
#include "YdControlTypes.h"
#include "YdRestartableThread.h"
#include "TVNCustomLoading.h"

class ImgRecordStore;
class IYdDeviceControl;

// Worker of an image list: one pass fetches one page of the camera's image list (kind 0 saved
// images, kind 1 test images), parses it into the store and fetches a thumbnail of each image.
// A name-only worker (SetCreateRecords(false)) just collects the names.
class ImgUpdateThread : public YdRestartableThread
{
    Q_OBJECT

public:
    enum { kThumbCacheMax = 500, kThumbWidth = 616, kThumbHeight = 512 };

    // Bound to the camera given, or (negative) to the one current now, whatever becomes current
    // while it is up.
    ImgUpdateThread(int nType, ImgRecordStore* store, QObject* parent = nullptr, int cameraIndex = -1);
    ~ImgUpdateThread() override;

    void SetSearchParams(const IMAGE_SEARCH_PARAMS* params);
    void SetCreateRecords(bool bCreate) { m_bCreateRecords = bCreate; }
    void ClearData();
    QStringList GetPageImgNames() const { return m_pageImgNames; }
    int Type() const { return m_nType; }
    // Camera image fetches since construction (the thumbnail cache saves the others).
    int FetchCount() const { return m_nFetchCount; }

    // The picture without the camera's canvas around it, scaled down to the preview's size
    // where it is larger.
    static QImage MakeThumbnail(const QImage& image);

signals:
    void SigEndThread(int nType, bool bResult, QString strError);
    void SigImgTotalNumChanged(int nTotalNum);
    void SigThreadStart();
    void SigThreadEnd();

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    enum class Parse { Ok, Failed, Stopped };
    void updateImages();
    bool getImgList(IYdDeviceControl* device);
    Parse parseImgList(IYdDeviceControl* device, int* total);
    void dumpFile(const QString& fileName, const char* data, quint32 length);

    int m_nType;
    ImgRecordStore* m_pStore;
    const int m_cameraIndex; // negative: no camera was current at construction
    char* m_pReply = nullptr;
    quint32 m_nReplyLength = 0;
    ImgFetchBuffer m_fetch;
    int m_nTotalNum = 0;
    IMAGE_SEARCH_PARAMS m_params;
    QMap<QString, QImage> m_thumbCache;
    QStringList m_thumbOrder;
    bool m_bCreateRecords = true;
    QStringList m_pageImgNames;
    int m_nFetchCount = 0;
    TVNCustomLoading m_loading; // the run's loading window: it goes with the run's end, or with the object
};
