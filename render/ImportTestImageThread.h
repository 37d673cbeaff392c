#pragma once

#include <QImage>
#include <QStringList>
#include <QThread>

#include <mutex>

#include "ImgFetchBuffer.h"
#include "YdThreadHandOver.h"
#include "TVNCustomLoading.h"

// Makes test images on the camera bound before the start (BindCamera), whatever becomes current
// while it runs (none on another camera once that one is gone): pictures of the PC (fitted to the camera's image size
// first) or images the camera keeps; each new test image is read back as a thumbnail. Pictures of
// the PC that cannot be imported (unreadable, empty, damaged, far above the camera's size) are
// skipped and named in one message at the end.
class IYdDeviceControl;

class ImportTestImageThread : public QThread
{
    Q_OBJECT

public:
    enum { kOneLocal = 1, kLocalList = 2, kCameraNames = 3 };

    explicit ImportTestImageThread(QObject* parent = nullptr);
    // Waits for a running import.
    ~ImportTestImageThread() override;

    // GUI thread, before start.
    void SetLoadingText(const QString& text) { m_loadingText = text; }
    void SetImportMode(int mode);
    void SetLocalPath(const QString& path);
    void SetLocalPaths(const QStringList& paths);
    void SetCameraImageNames(const QStringList& names);
    void BindCamera(int cameraIndex);

signals:
    void SigThreadStart();
    void SigThreadEnd();
    void SigImportTestImage(QString strName, QImage img);
    void SigImportTestImageErr(QString strError);

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    enum LocalResult { LocalImported, LocalSkipped, LocalFailed };

    void DoImport();
    // Skipped: the file is no picture that can be imported (unreadable, empty, damaged, far too
    // large), the reason in skipReason; failed: reported already, the request ends.
    LocalResult ImportLocalImage(const QString& path, QString* skipReason);
    // One message naming the skipped pictures ("name: reason" each).
    static QString SkippedText(const QStringList& skipped);
    bool ImportCameraImages();
    bool GetTestImgData(const QString& name, QImage& out);
    // The new test image read back and handed on as a thumbnail (or the error reported).
    bool DeliverThumbnail(const QString& name);
    // The bound camera's object; null once it is gone, which is then said (SigImportTestImageErr).
    IYdDeviceControl* Device();

    QString m_loadingText;
    // The request (set on the GUI thread between runs) and the buffer a run leaves to the next.
    std::mutex m_mutex;
    YdThreadHandOver m_handOver;
    QString m_localPath;
    QStringList m_localPaths;
    QStringList m_cameraNames;
    int m_mode = 0;
    int m_cameraIndex = -1;
    bool m_goneSaid = false; // this run said its camera is gone
    ImgFetchBuffer m_fetch;
    TVNCustomLoading m_loading; // the run's loading window: it goes with the run's end, or with the object
};
