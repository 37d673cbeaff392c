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
// scheme's "saveimage" module is enabled; oldest dropped beyond the image cap, kMaxImages unless
// set) and the camera log (oldest dropped beyond kMaxLogs). Its mutex is a leaf lock.
class YDSIM_EXPORT YdSimCameraStore : public YdSimCameraExt
{
public:
    enum { kMaxImages = 1000, kMaxImageCap = 100000, kMaxLogs = 100000 };
    enum LogType { Info = 0, Warning = 1, Error = 2 };
    struct Image
    {
        int number = 0;
        QString name;
        QByteArray bytes;            // empty for a seed picture, made when first read
        int seed = -1;
        qint64 dateMs = 0;           // ms since the epoch: a date is made only for a listed page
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
    // Acquired images. The picture comes as JPEG; a BMP (2) or PNG (3) image is handed out in
    // its format when read.
    void AddImage(const QString& serial, const QByteArray& jpeg, bool ok, int type = 1);
    // Page nPageNo of nPageSize of the matching images, newest first, and the number of matches;
    // false for a page number or size below 1. Only the page is copied.
    bool EntryPage(const IMAGE_SEARCH_PARAMS& query, QVector<YdSimImageList::Entry>* page, int* total) const;
    // Most acquired images kept (1..kMaxImageCap); the oldest beyond it go.
    void SetImageCap(int cap);
    int ImageCap() const;
    // Adds n acquired images sharing one picture, alternately OK and NG, a second apart up to now
    // (tests and demos of long pages; the cap is raised to hold them).
    void SeedImages(int n, const QByteArray& picture);
    bool FindImageBytes(const QString& name, QByteArray* bytes) const;
    bool RemoveImage(const QString& name);
    int ImageCount() const;

    // Camera log.
    void Log(int type, const QString& text);
    // Entries of the period and type (3 = all), newest first.
    QVector<LogEntry> Logs(const QDateTime& start, const QDateTime& end, int type) const;
    // Page pageNo of pageSize of those entries and their number; only the page is copied.
    bool LogPage(const QDateTime& start, const QDateTime& end, int type, int pageNo, int pageSize, QVector<LogEntry>* page,
                 int* total) const;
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
    void TrimLocked();
    static YdSimImageList::Entry EntryOf(const Image& image);

    mutable std::mutex m_mutex;
    std::deque<Image> m_images;      // oldest first
    int m_nextNumber = 1;
    int m_imageCap = kMaxImages;
    std::deque<LogEntry> m_logs;     // oldest first
    qint64 m_nextLogIndex = 1;
    QByteArray m_prepared;
    QString m_serial;                // empty until a control object named the camera
};
