#pragma once

#include <QStringList>
#include <QThread>
#include <mutex>

#include "ImgFetchBuffer.h"

class IYdDeviceControl;

// Deletes images on the camera or exports them into a folder of the PC.
// Operations: 1 delete saved, 2 export saved, 3 delete test, 4 export test images.
class YdImgOperateThread : public QThread
{
    Q_OBJECT

public:
    enum { kMaxPathBytes = 256, kMaxNameBytes = 128 };

    // Bound to the camera given, or (negative) to the one current now, whatever becomes current
    // while it is up.
    explicit YdImgOperateThread(QObject* parent = nullptr, int cameraIndex = -1);
    ~YdImgOperateThread() override;

    void SetOperateType(int nType) { m_nOperateType = nType; }
    void SetImageNames(const QStringList& names) { m_imageNames = names; }
    // The folder the user picked: what the export makes there is held to the client's rule for
    // chosen folders (another user's link or file in a picture's place is refused).
    void SetExportFolder(const QString& folder);
    int CameraIndex() const { return m_cameraIndex; }

    // Empty when the image may be written into the folder under its name, else the reason.
    static QString CheckExportName(const QString& folder, const QString& name);
    // The failure of an export cut short: its reason, then which images were written and which not.
    static QString PartExportText(const QString& reason, const QStringList& written, const QStringList& left);

signals:
    void SigThreadStart();
    void SigThreadEnd();
    void SigImgOperateThreadEnd(int nThreadType, bool bResult, QString strError);
    void SigDeleteImageNum(int nDeletedImageNum);

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    bool DeleteImages(QString* strError);
    bool ExportImages(QString* strError);
    bool ExportOneImage(IYdDeviceControl* device, const QString& name, QString* strError);

    // The bound camera's object; null once it is gone, the reason then in strError.
    IYdDeviceControl* Device(QString* strError) const;

    const int m_cameraIndex; // negative: no camera was current at construction
    std::mutex m_passMutex; // held for the whole pass, taken after wait()
    int m_nOperateType = 0;
    QStringList m_imageNames;
    QString m_strExportFolder;
    ImgFetchBuffer m_fetch;
    bool m_loadingShown = false; // the loading dialog shown by this object is up
};
