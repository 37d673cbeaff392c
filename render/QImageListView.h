#pragma once

#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStringList>

#include "TVNCustomQssHelper.h"

class QImageListViewData;
class QImageListViewModel;
class QImageUpdateThread;

// The single row of test-image thumbnails. A click makes an image current, a release on the
// close icon asks for its deletion, a drag within the row moves the image on the camera.
// Nothing here waits for a load the camera holds: an image added, deleted or all cleared meanwhile
// shows at once, the held load is let go of (its result reaches nobody) and, unless the images were
// cleared, a new load follows its end, so that the strip ends as the camera has it.
class QImageListView : public QListView, public TVNCustomQssHelper
{
    Q_OBJECT

public:
    static constexpr const char* kMimeType = "TestListView/text-icon-icon_hover";

    explicit QImageListView(QWidget* parent = nullptr);
    ~QImageListView() override;

    void AddTestImage(const QString& name, const QImage& image);
    void ClearImages();
    void ReloadImages();
    void RemoveImage(int row);
    QString GetImageName(int row) const;
    bool ContainsImage(const QString& name) const;
    void SetImageState(int row, int state);
    void SetCurrentRow(int row);
    int ImageCount() const;
    // State of the row's thumbnail (-1 without a row); whether it holds a thumbnail.
    int ImageState(int row) const;
    bool HasThumbnail(int row) const;
    QImageUpdateThread* UpdateThread() const { return m_thread; }
    // The load let go of that still runs (nullptr when none).
    QImageUpdateThread* HeldLoad() const;

    // The drop of a drag: the thumbnail at dragRow lands at the 1-based insertPos. False when
    // nothing moved; nothing moves while a load runs (the rows are not yet the camera's positions).
    bool MoveDraggedImage(int dragRow, int insertPos, int dragStartCurrentRow);
    // The 1-based position a drop at p would give (the press point decides the direction).
    int InsertPositionAt(const QPoint& p, const QPoint& pressPoint) const;
    // Row whose drop marker a drag at p shows and the marker (1 left, 2 right).
    void DropMarkerAt(const QPoint& p, int* row, int* marker) const;

signals:
    void SigImgTotalNumChanged(int nImgTotalNum);
    void SigSelectChange(QStringList selectedImgNameList);
    void SigMouseClicked(int clickedImgKey);
    void SigDeleteItem(int clickedImgKey);
    void SigCurrentItemIndexChanged(int nNewIndex);

private slots:
    void onEndUpdateThread();
    void OnHeldLoadEnded();
    void onSelectChange(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect CloseArea(const QModelIndex& index) const;
    void ClearDropMarkers();
    void RestoreCurrent(int row);
    void MakeWorker();
    // A running load no longer fills the strip: it is asked to end and handed to the application
    // with the store it fills; a new store holding what the strip shows, and a new worker, take
    // their place. With reload, a new load follows the held one's end.
    void LetGoOfLoad(bool reload);
    bool LoadUnderWay() const;

    QImageListViewModel* m_model = nullptr;
    QImageListViewData* m_store = nullptr;
    QImageUpdateThread* m_thread = nullptr;
    QPointer<QImageUpdateThread> m_heldLoad;
    bool m_reloadAfterHeld = false;
    QPoint m_pressPoint;
    bool m_dragging = false;
    int m_dropTarget = -2;
    int m_prevDropTarget = -2;
    int m_nDragCol = -1;
    int m_dragStartCurrent = -1;
    int m_InsertCol = -1;
    int m_markedRow = -1;
};
