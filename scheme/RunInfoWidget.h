#pragma once

#include <atomic>

#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdControlTypes.h"

#include <QElapsedTimer>

#include <mutex>

class TVNCustomLabel;
class TVNCustomPushButton;
class QHBoxLayout;
class QVBoxLayout;

// Statistics panel at the top of the run page: scheme name, OK/NG badge of the last result,
// total and NG counts, and a Reset button that asks the run page to clear the camera's counters.
class RunInfoWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    explicit RunInfoWidget(QWidget* parent = nullptr);
    ~RunInfoWidget() override;

    void ResetDisplay();
    void SetUpdateEnabled(bool enabled);
    bool IsUpdateEnabled() const { return m_updateEnabled; }
    // False: records sent from other threads (a camera's frames) are passed on but not shown; the
    // owner shows a frame's record from the GUI thread when its picture is shown.
    void SetOtherThreadRecordsShown(bool shown) { m_otherThreadRecordsShown = shown; }
    // The camera's name; shown in the client's language when it is the unsaved scheme's.
    void SetSchemeName(const QString& name);
    void notify(int messageId, void* param) override;

    // Read by tests and the run page.
    TVNCustomPushButton* ResetButton() const { return m_btnReset; }
    QString SchemeNameText() const;
    QString TotalText() const;
    QString NgText() const;
    // The badge image path now shown.
    QString BadgeImage() const { return m_badgeImage; }

signals:
    void SigReset();
    void SigUpdateRuntimeInfo(DEVICE_RUNTIME_INFO stRuntimeInfo);

public slots:
    void OnBtnResetClicked();
    void OnUpdateRuntimeInfo(DEVICE_RUNTIME_INFO stRuntimeInfo);

private slots:
    void OnPendingRuntimeInfo();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUI();
    bool InitLayout();
    bool InitConnections();
    void RetranslateUi();
    void SetBadge(const QString& image, const QString& text);
    void ShowCounts(quint64 total, quint64 ng);
    static QString NoResultImage();
    // A record emitted on the GUI thread is shown at once; from the camera's callback thread,
    // where one comes with every frame, only the newest waiting one is shown.
    void TakeRuntimeInfo(const DEVICE_RUNTIME_INFO& info);

    bool m_updateEnabled = true;
    std::atomic<bool> m_otherThreadRecordsShown{true};
    QHBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_countLayout = nullptr;
    QVBoxLayout* m_rightLayout = nullptr;
    TVNCustomPushButton* m_btnReset = nullptr;
    TVNCustomLabel* m_badge = nullptr;
    TVNCustomLabel* m_schemeName = nullptr;
    TVNCustomLabel* m_total = nullptr;
    TVNCustomLabel* m_ng = nullptr;
    int m_lastTotal = 0;
    int m_lastNg = 0;
    quint64 m_shownTotal = 0;
    quint64 m_shownNg = 0;
    QString m_badgeImage;
    QString m_schemeCameraName;
    QString m_badgeText;

    static constexpr qint64 kMinShownMs = 25;
    QElapsedTimer m_lastShown;
    std::mutex m_pendingMutex;
    DEVICE_RUNTIME_INFO m_pending;
    bool m_pendingPosted = false;
    bool m_pendingDropped = false; // the display was reset after the pending record came
};
