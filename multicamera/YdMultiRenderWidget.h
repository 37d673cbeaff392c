#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "TVNCustomMultiSquare.h"

class YdMultiAbsentCell;
class YdMultiOneRender;

// The monitoring grid of the multi-camera window: 1, 2, 4, 6 or 9 cells, each showing the camera
// cell placed there. It owns the camera cells (one per camera, made on first use), binds a cell
// whenever it places it and unbinds it whenever it takes it out, so that only placed cells get
// frames, and relays their Edit requests.
class YdMultiRenderWidget : public TVNCustomMultiSquare
{
    Q_OBJECT

public:
    using CeilIndex = TVNCustomMultiSquare::CeilIndex;
    // A camera dragged from a camera list.
    static constexpr const char* kCameraMime = "ZRNDragTreeWidgetFormat";

    explicit YdMultiRenderWidget(QWidget* parent = nullptr);
    ~YdMultiRenderWidget() override;

    void SetWindowDivision(int nDivision);
    int WindowDivision() const { return m_division; }
    void SetCellCameraMap(const QMap<CeilIndex, int>& layout);
    void GetCellCameraMap(QMap<CeilIndex, int>* out) const;
    void SetCellCamera(const CeilIndex& index, int nCameraID);
    void SetCellWidget(const CeilIndex& index, QWidget* widget);
    void RemoveCellWidget(QWidget* widget);
    // The camera's cell, made on first use; null for a negative id.
    YdMultiOneRender* GetRender(int nCameraID);
    // The camera's cell or null; never makes one.
    QWidget* FindRender(int nCameraID) const;
    // Takes the camera's cell out for good; the cell is freed once its own handlers are over.
    void DeleteRender(int nCameraID);
    // Deletes the placed cells of every other camera.
    void KeepCameras(const QList<int>& cameraIDs);
    // Every cell lets go of its camera; the cells of camera handedBack (the one the main window
    // takes back) keep its frames on their way for that window.
    void DetachAllRenders(int handedBack = -1);
    // A bound camera that is not logged in, by its name, in a cell no camera is placed in; empty
    // reason: nothing went wrong.
    void SetAbsentCamera(const CeilIndex& index, const QString& key, const QString& name, const QString& reason);
    void ClearAbsentCameras();
    YdMultiAbsentCell* FindAbsentCell(const CeilIndex& index) const;
    void RefreshAllRenders();

    QWidget* LastPlaced() const { return m_lastPlaced; }
    QString PlaceholderPicture() const { return m_picture; }
    QString PlaceholderText() const { return m_text; }

signals:
    void SigEditCamera(int nCameraID);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool doBeforeCheckCellMousePress() override;
    void doMouseDoubleClick() override;
    void ExchangeCells(const CeilIndex& from, const CeilIndex& to) override;
    bool CanExchangeCells() override;

private:
    static void Bind(QWidget* widget, bool bind);
    // Takes the widget out of the kit's cell and keeps it, hidden, as the grid's child.
    void TakeOut(const CeilIndex& index, QWidget* widget);

    int m_division = 0;
    QString m_picture;
    QString m_text;
    QWidget* m_lastPlaced = nullptr;
    QMap<CeilIndex, QWidget*> m_cells;
    QMap<int, YdMultiOneRender*> m_renders;
};
