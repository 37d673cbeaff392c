#pragma once

#include <QImage>
#include <QMap>
#include <QThread>

#include <atomic>
#include <mutex>

#include "ImgFetchBuffer.h"
#include "YdRestartableThread.h"
#include "TVNCustomLoading.h"

class IYdDeviceControl;
class QImageListViewData;

// Reads a camera's test-image list into the strip's store, one item per image with its thumbnail
// (made as a QImage here; the strip makes the pixmap on the GUI thread). Each pass reads the
// camera bound before it started (BindCamera), whatever becomes current while it runs.
class QImageUpdateThread : public YdRestartableThread
{
    Q_OBJECT

public:
    enum { kThumbWidth = 128, kThumbHeight = 94 };

    QImageUpdateThread(QImageListViewData* store, QObject* parent = nullptr);
    // Stops and waits for the thread.
    ~QImageUpdateThread() override;

    void ClearCache();
    // The camera of the passes started from now on (owner's thread, before the start); negative
    // for none. A pass of a camera gone reads nothing.
    void BindCamera(int cameraIndex) { m_cameraIndex = cameraIndex; }
    int CameraIndex() const { return m_cameraIndex.load(); }
    // Camera image fetches since construction (the cache saves the others).
    int FetchCount() const { return m_fetchCount.load(); }

    // The picture without the camera's canvas around it, shrunk to the strip's cell.
    static QImage MakeThumbnail(const QImage& image);

signals:
    void SigEndThread();
    void SigImgTotalNumChanged(int nTotalNum);
    void SigThreadStart();
    void SigThreadEnd();

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    // The bound camera's object; null once it is gone.
    IYdDeviceControl* Device() const;
    void UpdateImageList();
    bool parseImgList(const QByteArray& text);
    bool getImgData(const QString& name);
    void dumpImgData(const QString& name);

    // Held by a pass from start to end and by ClearCache: one pass's buffer and cache reach the
    // next pass (another thread) in order.
    std::mutex m_runMutex;
    QImageListViewData* m_store;
    ImgFetchBuffer m_fetch;
    int m_lastTotal = 0;
    QMap<QString, QImage> m_cache;
    std::atomic<int> m_fetchCount{0};
    std::atomic<int> m_cameraIndex{-1};
    TVNCustomLoading m_loading; // the run's loading window: it goes with the run's end, or with the object
};
