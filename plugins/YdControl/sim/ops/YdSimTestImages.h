#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <mutex>

#include "YdSimCameraExt.h"
#include "YdSimImageList.h"

// Test images of one camera (not of a scheme): ordered list, names unique, run position.
// Its mutex is a leaf lock.
class YDSIM_EXPORT YdSimTestImages : public YdSimCameraExt
{
public:
    enum { kMaxImages = 1000 };
    struct Image
    {
        QString name;
        QByteArray bytes;            // as uploaded (jpg / bmp / png); for a sample, made when first read
        int sample = -1;             // built-in sample picture
        bool seeded = false;         // added by the test hook: not kept in the camera's files
        QDateTime date;
        int type = 1;
        QString runStatus;           // "0" OK, "1" NG, "" not run
    };

    YdSimTestImages();

    int Count() const;
    int RunPosition() const;
    // 1..count; 0 means 1. False when out of range or there is no image.
    bool SetRunPosition(int position);
    // Image at a 1-based position (false when none).
    bool At(int position, Image* out) const;
    bool Find(const QString& name, Image* out) const;
    // Result codes of YdSimError (0 = done).
    quint32 Add(const QString& name, const QByteArray& bytes);
    quint32 Remove(const QString& name);
    void Clear();
    quint32 Move(int from, int to);
    void SetRunStatus(int position, const QString& name, bool ok);
    // Entries matching the query, in position order.
    QVector<YdSimImageList::Entry> Entries(const IMAGE_SEARCH_PARAMS* query) const;
    // Page nPageNo of nPageSize of them and their number; false for a page or size below 1.
    bool EntryPage(const IMAGE_SEARCH_PARAMS& query, QVector<YdSimImageList::Entry>* page, int* total) const;
    // Appends n images sharing one picture (tests and demos of long pages), beyond kMaxImages
    // up to kMaxSeeded in all.
    void SeedImages(int n, const QByteArray& picture);
    enum { kMaxSeeded = 100000 };

    void OnEvent(YdSimCamera& camera, const YdSimCameraEvent& event) override;
    bool FindImage(const QString& kind, const QString& name, QByteArray* jpeg) const override;
    QJsonObject Save() const override;
    void Load(const QJsonObject& state) override;

private:
    void Seed();
    static void Resolve(Image* image);
    void EntriesLocked(const IMAGE_SEARCH_PARAMS* query, int first, int last, QVector<YdSimImageList::Entry>* page,
                       int* total) const;

    mutable std::mutex m_mutex;
    QVector<Image> m_images;
    int m_position = 0;
};
