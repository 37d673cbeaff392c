#pragma once
#include "TVNCustomMainWindow.h"

#include <QTimer>

class TVNCustomLabel;
class YdControlPluginInterface;

// Progress of the device-control plug-in's local image saving ("written/queued", and how many
// could not be written, or "not known" from a plug-in that does not report them); closes itself
// 2 s after the camera stopped saving and every picture of the queue is written, and stays while
// any could not be. Camera -1 = every camera.
class CSaveImageInfoDlg : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 200;
    static constexpr int kCloseDelayMs = 2000;

    explicit CSaveImageInfoDlg(int cameraIndex, QWidget* parent = nullptr);

    QString ProgressText() const;
    // The whole line as the user reads it: "Saving Images 3/4 1 not saved".
    QString StatusText() const;
    // -1 while the plug-in does not report the pictures not saved
    qint64 FailedCount() const { return m_failedCount; }
    bool IsCancelEnabled() const;
    bool IsClosing() const { return m_closeTimer.isActive(); }

    // The device-control plug-in that saves the images; null without it (or after shutdown).
    static YdControlPluginInterface* SavingPlugin();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnPoll();
    void OnButtonClicked(int index);

private:
    int m_cameraIndex;
    QTimer m_pollTimer;
    QTimer m_closeTimer;
    TVNCustomLabel* m_icon = nullptr;
    TVNCustomLabel* m_text = nullptr;
    TVNCustomLabel* m_progress = nullptr;
    TVNCustomLabel* m_failed = nullptr;
    qint64 m_failedCount = 0;
    // polls in a row without a picture written (the end of a queue whose failures are not known)
    static constexpr int kQuietPollsDone = 10;
    qint64 m_lastWritten = -1;
    int m_quietPolls = 0;
};
