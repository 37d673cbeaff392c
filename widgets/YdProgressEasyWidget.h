#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QTimer>

class IYdDeviceControl;
class YdFileAccessProgressWidget;
class YdProgressPoll;

// Process-wide helper that shows the file-transfer progress dialog over a window and refreshes it
// every 500 ms from a camera, for callers without a timer of their own.
class YdProgressEasyWidget : public QObject
{
    Q_OBJECT
public:
    ~YdProgressEasyWidget() override;

    static void ShowProgress(QObject* parent, IYdDeviceControl* device);
    static void HideProgress();

    // The shared instance (created on first use); lets callers and tests look at the dialog.
    static YdProgressEasyWidget* Instance();
    YdFileAccessProgressWidget* Dialog() const { return m_dialog; }
    bool IsPolling() const { return m_timer.isActive(); }
    const QTimer* PollTimer() const { return &m_timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnPoll();
    void OnProgressRead(qint64 total, qint64 current);

private:
    YdProgressEasyWidget();

    // The camera is kept by index and looked up at every poll: the control object may be destroyed
    // by a logout while the dialog is shown.
    int m_deviceIndex = -1;
    bool m_hasDevice = false;
    QTimer m_timer;
    YdProgressPoll* m_poll;   // the camera's answers, off the GUI thread
    QPointer<YdFileAccessProgressWidget> m_dialog;
    QPointer<QObject> m_parent;
    bool m_firstReading = false;

    static QSharedPointer<YdProgressEasyWidget> s_instance;
};
