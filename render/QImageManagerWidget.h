#pragma once

#include <QImage>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdWriteTicket.h"

class QHBoxLayout;
class QImageListView;
class QVBoxLayout;
class TVNCustomLabel;
class TVNCustomPushButton;

// The test-image strip under the image view: a counter, four buttons and the thumbnails. It
// never calls the camera: requests go out on the message bus and the image view, which talks to
// the camera, calls back the public operations.
class QImageManagerWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    // Runs the picker of images kept on the camera (modal); 1 with the chosen names when accepted.
    using CameraImagePicker = std::function<int(QWidget* parent, QStringList* names)>;
    static void SetCameraImagePicker(const CameraImagePicker& picker);

    explicit QImageManagerWidget(QWidget* parent = nullptr);
    ~QImageManagerWidget() override;

    void AddTestImage(const QString& name, const QImage& image);
    void ClearImages();
    void ClearSelection();
    void RemoveImage(int row);
    QString GetImageName(int row) const;
    void ChangeImageCount(int delta);
    void ReloadImages();
    void SetRunPosition(int position);
    void SetRunResult(unsigned position, int result);
    void ResetState();

    void notify(int messageId, void* param) override;

    QImageListView* ListView() const { return m_listView; }
    quint32 ImageCount() const { return m_count; }
    quint32 CurrentIndex() const { return m_nCurIndex; }
    QString CounterText() const { return m_counterText; }
    TVNCustomLabel* CounterLabel() const { return m_counter; }
    TVNCustomPushButton* AddImageButton() const { return m_addImage; }
    TVNCustomPushButton* AddFolderButton() const { return m_addFolder; }
    TVNCustomPushButton* CameraImportButton() const { return m_cameraImport; }
    TVNCustomPushButton* ClearButton() const { return m_clear; }
    QTimer* RunOnceTimer() { return &m_runOnceTimer; }

public slots:
    void OnAddImageBtn();
    void OnPCImportBtn();
    void OnCameraImportBtn();
    void OnClearImageBtn();
    void OnImgListViewClicked(int nIndex);
    void OnDeleteImage(int nIndex);
    void OnSigImgTotalNumChanged(int nImgTotalNum);
    void OnCurrentItemIndexChanged(int nNewIndex);
    void OnRunOnceTimerOut();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Where the next import dialog opens.
    QString StartFolder() const;
    bool InitWidgets();
    bool InitLayout();
    bool InitConnections();
    void Retranslate();
    void UpdateCounterText();
    void SetControlsEnabled(bool enabled);
    void BroadcastRunPosition();
    void Request(int messageId, QStringList list);
    void Refuse(const QString& text);
    bool CameraImportAllowed() const;

    TVNCustomLabel* m_counter = nullptr;
    TVNCustomPushButton* m_addImage = nullptr;
    TVNCustomPushButton* m_addFolder = nullptr;
    TVNCustomPushButton* m_cameraImport = nullptr;
    TVNCustomPushButton* m_clear = nullptr;
    QImageListView* m_listView = nullptr;
    TVNCustomWidget* m_topBar = nullptr;
    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QTimer m_runOnceTimer;
    // The ticket of the click that started the timer: the run it asks for is for the project the
    // strip showed then, whatever the camera loaded before it fires.
    std::shared_ptr<YdWriteTicket> m_runOnceTicket;
    quint32 m_count = 0;
    quint32 m_nCurIndex = 0;
    QString m_counterText;
    QString m_lastFolder;
};
