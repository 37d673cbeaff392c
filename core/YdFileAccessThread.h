#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

#include "YdThreadHandOver.h"

// Carries out one file transfer between the PC and one camera per start (scheme import and
// export, a base image from the PC, settings packages both ways), so the window stays responsive.
class IYdDeviceControl;
class YdProgressPoll;

// The window follows the progress with PollProgress (the camera's GetFileAccessProgress, asked on
// a thread of its own).
class YdFileAccessThread : public QThread
{
    Q_OBJECT

public:
    enum
    {
        YD_FILE_ACCESS_IMPORT_SCHEME = 1,
        YD_FILE_ACCESS_EXPORT_SCHEME = 2,
        // 3 and 4 are kept free for test images, which no window transfers this way.
        YD_FILE_ACCESS_IMPORT_BASE_IMAGE = 5,
        YD_FILE_ACCESS_IMPORT_SETTINGS = 6,
        YD_FILE_ACCESS_EXPORT_SETTINGS = 7,
    };

    // Outcome of fitting a picture to the camera's image size.
    enum FitResult
    {
        FitKeep,        // send the file's own bytes
        FitConverted,   // send the new bytes
        FitFailed,
    };

    // deviceIndex -1 stands for the current camera.
    explicit YdFileAccessThread(int deviceIndex, QObject* parent = nullptr);
    // Blocks until a running transfer has ended.
    ~YdFileAccessThread() override;

    // Ignored while a transfer runs. The operation is for the camera the worker was made for,
    // or, made for the current camera (-1), for the one current now: it keeps that camera
    // whatever becomes current while it runs.
    void SetOperation(int type, const QString& path, const QString& name);
    // The camera of the operations set from now on (a window bound to one when it opened);
    // ignored while a transfer runs.
    void SetDeviceIndex(int deviceIndex);
    // The next transfer reads the size of the scheme named by SetOperation from the camera first,
    // on the worker (a camera that holds the read holds the worker, under the transfer's window);
    // ignored while a transfer runs.
    void GetExportSchemeSize();
    // Asks the camera of the operation set last for the transfer's progress on a thread of its
    // own: the answer comes as SigFileAccessProgress. While an ask is unanswered (a camera that
    // holds it) further asks are skipped; the GUI thread never waits in it. GUI thread only.
    void PollProgress();

    int GetDeviceIndex() const { return m_nDeviceIndex; }
    int GetOperationType() const { return m_nOperationType; }
    QString GetPath() const { return m_strPath; }
    QString GetName() const { return m_strName; }
    quint32 GetExportSize() const { return m_nExportSize; }

    // Fits a picture to the current camera's image size (index -1, whatever the worker's camera).
    static FitResult FitImageToCamera(const QString& suffix, const QByteArray& bytes, QByteArray* fitted,
                                      QString* error);
    // The same for a given size: a picture far larger than the camera's size (PictureSizeCheck,
    // read before decoding) fails with the reason in error, whatever the size. A size of 0 or a
    // picture of exactly that size is kept; one that does not decode fails (reason given); a larger
    // one is scaled down keeping its aspect ratio; the result lies at the top-left of a black
    // canvas of the full size, encoded as the suffix says (bmp, jpg or png).
    static FitResult FitImageToSize(const QString& suffix, const QByteArray& bytes, int width, int height,
                                    QByteArray* fitted, QString* error);

signals:
    // Only the base image transfer: the picture is prepared and is about to be sent.
    void SigFileAccessThreadStart(int nThreadType);
    void SigFileAccessThreadEnd(int nThreadType, bool bResult, QString strError);
    // The camera's answer to PollProgress.
    void SigFileAccessProgress(qint64 total, qint64 current);

protected:
    void run() override;

private:
    bool ImportBaseImageFromPC(QString* error);
    void ReadExportSchemeSize(IYdDeviceControl* device);

    int m_nDeviceIndex;
    int m_nBoundIndex; // the camera of the operation set last
    int m_nOperationType = 0;
    QString m_strPath;
    QString m_strName;
    std::atomic<quint32> m_nExportSize{0};
    bool m_readSizeFirst = false; // set while idle, read by the run
    YdProgressPoll* m_poll;   // asks the progress off the GUI thread
    YdThreadHandOver m_handOver;
};
