#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "YdControlTypes.h"
#include "YdResultTypes.h"
#include "YdSimExport.h"

class YdSimLazyJpeg;

// Local saving of inspected frames on the PC (one saving camera at a time, a queue, the image
// callback on the plug-in's saving thread). Plug-in level: one instance in the world.
class YDSIM_EXPORT YdSimImageSaving
{
public:
    enum { kMaxQueue = 100 };

    YdSimImageSaving();
    ~YdSimImageSaving();

    void RegisterImageCallback(YdImageCallback fn, void* user);
    void SetSaveImagePath(const QString& folder);
    void StopSaveImage(int deviceIndex, bool finishQueue);
    int GetSavingDeviceIndex();
    bool IsSavingImage(int deviceIndex);
    bool GetSaveImageProgress(int deviceIndex, qint64* written, qint64* queued);
    // Pictures of the camera's saving (-1: every camera's) that could not be written; false for
    // a camera that never saved.
    bool GetSaveImageFailures(int deviceIndex, qint64* failed);
    // Ends the saving thread (world shutdown).
    void Shutdown();

    // Starts taking the frames of a camera into <folder>/<serial>; 0 or BUSY / FILE_ERROR (with
    // why the folder cannot be used).
    quint32 Start(int deviceIndex, const QString& serial, QString* why = nullptr);
    // An inspected frame of a camera (queued when that camera is saving).
    void Offer(int deviceIndex, const std::shared_ptr<YdSimLazyJpeg>& frame, const SOLUTION_RESULT& result);

private:
    struct Item
    {
        int deviceIndex = -1;
        QString path;
        QByteArray jpeg;
        SOLUTION_RESULT result;
    };
    struct Progress
    {
        qint64 written = 0;
        qint64 failed = 0;
        qint64 queued = 0;
        qint64 Done() const { return written + failed; }
    };
    void Loop();
    // Writes one picture (the callback first, else the frame as it is); false with why.
    bool Write(const Item& item, YdImageCallback fn, QString* folder, QString* why);
    QString Root() const;   // m_mutex held

    std::mutex m_mutex;
    std::condition_variable m_cv;
    YdImageCallback m_fn = nullptr;
    void* m_user = nullptr;
    QString m_folder;
    int m_savingIndex = -1;
    QString m_savingSerial;
    QString m_savingRoot;                // the folder at the start of the saving
    int m_busyIndex = -1;                // camera whose picture is being written
    quint64 m_callsStarted = 0;          // image callbacks called; a re-registration waits for its own
    quint64 m_callsFinished = 0;
    quint64 m_itemsTaken = 0;            // pictures the saving thread took from the queue
    quint64 m_itemsDone = 0;             // ... and finished writing; a cancel waits for its own
    std::map<int, Progress> m_progress;
    // Why pictures of the saving under way were not written (folder and reason): each said once,
    // not once a frame.
    QStringList m_said;
    // Chosen folders others can change, said once a run.
    QStringList m_exposedSaid;
    std::deque<Item> m_queue;
    std::thread m_thread;
    bool m_stop = false;
};
