#pragma once

#include "TVNCustomWidget.h"

#include <QList>
#include <QMap>
#include <QPointer>

class QMimeData;

// Grid of equal cells (rows x columns) each holding one widget. A cell dragged onto another
// (MIME "application/x-wendal-cell") asks CanExchangeCells() and then ExchangeCells().
class TVNCustomMultiSquare : public TVNCustomWidget
{
    Q_OBJECT
public:
    struct CeilIndex
    {
        int row = -1;
        int col = -1;
        int a = -1;
        int b = -1;
        CeilIndex() = default;
        CeilIndex(int r, int c, int aa = -1, int bb = -1) : row(r), col(c), a(aa), b(bb) {}
        bool isValid() const { return row >= 0 && col >= 0; }
        bool operator<(const CeilIndex& o) const { return row != o.row ? row < o.row : col < o.col; }
        bool operator==(const CeilIndex& o) const { return row == o.row && col == o.col; }
        bool operator!=(const CeilIndex& o) const { return !(*this == o); }
    };
    static constexpr const char* kCellMime = "application/x-wendal-cell";

    explicit TVNCustomMultiSquare(QWidget* parent = nullptr, int style = 0);

    void beginResetFrame();
    void endResetFrame(bool relayout = true);
    void setRowAndColumn(int rows, int columns);
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_cols; }
    QList<CeilIndex> ceilIndexs() const;
    void setCentralWidget(const CeilIndex& index, QWidget* widget, int state = 0);
    QWidget* centralWidget(const CeilIndex& index) const;
    QWidget* removeCentralWidget(const CeilIndex& index);
    void setAllCellWidgetVisible(bool visible);
    CeilIndex indexOf(const QPoint& globalPos) const;
    CeilIndex currentIndex() const { return m_current; }
    void setCurrentIndex(const CeilIndex& index);
    void setShowBackgroundRect(bool show);
    // Off for cells whose widgets show the highlighted cell themselves: the square's own frame
    // lies under the cell widgets.
    void setPaintCurrentFrame(bool paint);
    void setBackgroundInfo(const QString& picture, const QString& text);
    QRect cellRect(const CeilIndex& index) const;

signals:
    void SigCurrentIndexChanged(const TVNCustomMultiSquare::CeilIndex& index);

protected:
    virtual bool doBeforeCheckCellMousePress();
    virtual void doMouseDoubleClick();
    virtual void ExchangeCells(const CeilIndex& from, const CeilIndex& to);
    virtual bool CanExchangeCells();

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Follows a drag of that format over the cells (the cell under the pointer becomes current);
    // false, and nothing done, for a drag of another format.
    bool FollowDrag(QDragMoveEvent* event, const QString& format);
    // The drag left or dropped: the cell that was current before it is current again.
    void EndFollowDrag();
    bool IsFollowingDrag() const { return m_followingDrag; }
    // Handles a drop of the kit's cell format; false when the data is not a cell.
    bool handleCellDrop(const QMimeData* data, const QPoint& localPos);

private:
    void relayout();
    CeilIndex indexAtLocal(const QPoint& pos) const;

    int m_rows = 1;
    int m_cols = 1;
    int m_resetDepth = 0;
    QMap<CeilIndex, QPointer<QWidget>> m_cells;
    CeilIndex m_current;
    bool m_showBackground = true;
    bool m_paintCurrent = true;
    bool m_followingDrag = false;
    CeilIndex m_beforeDrag;
    QString m_bgPicture;
    QString m_bgText;
    QPoint m_pressPos;
    CeilIndex m_pressIndex;
};
Q_DECLARE_METATYPE(TVNCustomMultiSquare::CeilIndex)
