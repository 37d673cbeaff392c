#pragma once

#include <QMap>
#include <QString>

#include "TVNCustomMultiSquare.h"

class CFrameLayoutOneWidget;

// What one preview cell shows. A camera index of -1 with a key is a bound camera that is not
// logged in.
struct CELL_CAMERA_INFO
{
    int nCameraID = -1;
    QString strCameraName;
    QString strCameraKey;
};

// The layout preview of Camera Management: cameras are dragged onto cells from the camera list,
// moved by dragging one cell onto another and removed with a cell's "Stop Monitoring". Holds no
// device state; the dialog fills it from the monitoring grid and reads it back after OK.
class YdMultiFrameLayout : public TVNCustomMultiSquare
{
    Q_OBJECT

public:
    typedef TVNCustomMultiSquare::CeilIndex CeilIndex;

    explicit YdMultiFrameLayout(QWidget* parent = nullptr);

    // A different division empties every cell.
    void SetWindowDivision(int nDivision);
    int GetWindowDivision() const { return m_division; }
    void SetCellCameras(const QMap<CeilIndex, CELL_CAMERA_INFO>& cells);
    void GetCellCameras(QMap<CeilIndex, int>* out) const;
    // Cells kept for bound cameras that are not logged in: cell -> camera key.
    void GetAbsentCameras(QMap<CeilIndex, QString>* out) const;
    void ClearCamera(int nCameraID);
    // A camera logged out: its cell keeps it by its key until it logs in again or the user
    // removes it.
    void KeepCameraAsAbsent(int nCameraID, const QString& key);
    // A camera logged in: it takes the cell kept for its key, unless a cell holds it already.
    // True when it took one.
    bool TakeKeptCell(int nCameraID, const QString& key, const QString& name);
    CFrameLayoutOneWidget* CellWidget(const CeilIndex& index) const { return m_cells.value(index); }

    // Rows and columns of a division; unknown values give 1 x 1.
    static QPair<int, int> RowsAndColumns(int nDivision);
    // The kit's exchange gesture; public so a test can drive it.
    void ExchangeCells(const CeilIndex& from, const CeilIndex& to) override;
    bool CanExchangeCells() override { return true; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The cell a drag of a camera would drop onto shows a frame; no cell once it left or dropped.
    void ShowDropTarget();

    int m_division = 0;
    QMap<CeilIndex, CFrameLayoutOneWidget*> m_cells;
};
