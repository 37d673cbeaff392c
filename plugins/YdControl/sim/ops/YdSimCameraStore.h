#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <deque>
#include <mutex>

#include "YdSimCameraExt.h"
#include "YdSimImageList.h"

// Images and log kept on one camera: the acquired-image store (inspected frames saved while the
// scheme's "saveimage" module is enabled; oldest dropped beyond kMaxImages) and the camera log
// (oldest dropped beyond kMaxLogs). Its mutex is a leaf lock.
class YDSIM_EXPORT YdSimCameraStore : public YdSimCameraExt
{
public:
    enum { kMaxImages = 1000, kMaxLogs = 100000 };
    enum LogType { Info = 0, Warning = 1, Error = 2 };
    struct Image
    {
        int number = 0;
        QString name;
        QByteArray bytes;
        QDateTime date;
        int type = 1;
        bool ok = true;
    };
    struct LogEntry
    {
        qint64 index = 0;
        qint64 timeMs = 0;           // ms since the epoch
        QDateTime Time() const { return QDateTime::fromMSecsSinceEpoch(timeMs); }
        int type = Info;
        QString text;
    };

    YdSimCameraStore();

    // Names the seeded images after the camera's serial (once).
    void Adopt(const QString& serial);
    // Acquired images.
    void AddImage(const QString& serial, const QByteArray& jpeg, bool ok);
    QVector<YdSimImageList::Entry> Entries(const IMAGE_SEARCH_PARAMS& query) const;   // newest first
    bool FindImageBytes(const QString& name, QByteArray* bytes) const;
    bool RemoveImage(const QString& name);
    int ImageCount() const;

    // Camera log.
    void Log(int type, const QString& text);
    // Entries of the period and type (3 = all), newest first.
    QVector<LogEntry> Logs(const QDateTime& start, const QDateTime& end, int type) const;
    int LogCount() const;
    // Fills the log up to n entries (tests of long pages).
    void FillLog(int n);

    // Export of the log: packed by a preparation, handed out by ExportDeviceLog.
    void SetPrepared(const QByteArray& packed);
    QByteArray Prepared() const;

    static QByteArray LogJson(int total, const QVector<LogEntry>& page);

    void OnEvent(YdSimCamera& camera, const YdSimCameraEvent& event) override;
    bool FindImage(const QString& kind, const QString& name, QByteArray* jpeg) const override;

private:
    void Seed();
    void LogLocked(int type, const QString& text, qint64 timeMs);

    mutable std::mutex m_mutex;
    std::deque<Image> m_images;      // oldest first
    int m_nextNumber = 1;
    std::deque<LogEntry> m_logs;     // oldest first
    qint64 m_nextLogIndex = 1;
    QByteArray m_prepared;
    QString m_serial;                // empty until a control object named the camera
};
