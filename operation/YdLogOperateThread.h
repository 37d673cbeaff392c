#pragma once

#include <QDateTime>
#include <QString>
#include <QThread>

#include "YdControlTypes.h"

enum LogOperateType
{
    LOG_OPERATE_EXPORT_DEVICE_LOG = 1, // the camera's packed log, written as it comes
    LOG_OPERATE_EXPORT_CLIENT_LOG = 2, // the client's log of a period and level, as indented JSON
};

// Writes a log to the file the user chose, one export per start.
class YdLogOperateThread : public QThread
{
    Q_OBJECT

public:
    // Bound to the camera given, or (negative) to the one current now, whatever becomes current
    // while it is up.
    explicit YdLogOperateThread(QObject* parent = nullptr, int cameraIndex = -1);
    ~YdLogOperateThread() override;

    void SetThreadType(int type) { m_nThreadType = type; }
    int ThreadType() const { return m_nThreadType; }
    int CameraIndex() const { return m_cameraIndex; }
    // The file the user picked: written as in a folder the user chose (another user's link or
    // file in its place is refused).
    void SetFilePath(const QString& path);
    QString FilePath() const { return m_filePath; }
    void SetSearchParams(const LOG_SEARCH_PARAMS* params);
    QDateTime StartTime() const { return m_start; }
    QDateTime EndTime() const { return m_end; }
    int Level() const { return m_level; }
    // The client's log up to a store mark (the rows a search showed); -1: every row.
    void SetStoreMark(qint64 mark) { m_mark = mark; }

signals:
    void SigThreadStart();
    void SigThreadEnd();
    void SigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError);

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    bool ExportDeviceLog(QString* error);
    bool ExportClientLog(QString* error);
    // Through a temporary file, so a failed export leaves nothing behind and an old file intact;
    // the system's reason into error.
    bool WriteFile(const char* data, qint64 length, const char* function, QString* error);

    const int m_cameraIndex; // negative: no camera was current at construction
    int m_nThreadType = 0;
    QString m_filePath;
    char* m_deviceData = nullptr;
    quint32 m_deviceDataLength = 0;
    QDateTime m_start;
    QDateTime m_end;
    int m_level = 0;
    qint64 m_mark = -1;
    bool m_progressShown = false; // the progress or loading dialog shown by this object is up
};
