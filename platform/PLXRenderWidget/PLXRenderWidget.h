#pragma once

#include "PLXRender.h"
#include "PLXShapeScene.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <atomic>
#include <mutex>

class DrawMaskEraserImageWidget;

// An image with numbered layers of shapes, zoom and pan, and mouse drawing/adjusting on one
// edit layer. Shape calls (Add/Set/Get/Clear), SetPaintImageMode and StartPaint2Image are safe
// from any thread; everything else is GUI thread only.
class PLXRenderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PLXRenderWidget(QWidget* parent = nullptr, bool paintOnly = false);
    ~PLXRenderWidget() override;

    // 1: fit whenever the image size changes (same-size frames keep the user's zoom); 0: raw size.
    void SetDisplayType(int type);
    int GetDisplayType() const { return m_displayType; }

    // 0 ok, -1 null image. A picture made for a zoom (PLXDrawnPicture) stands for its full size:
    // coordinates, zoom and shapes follow that size, and at that zoom it is copied 1:1.
    int SetQImage(const QImage& image);
    void ClearImage();                  // shows no picture until the next SetQImage
    QImage GetQImage() const;
    // The size of the picture shown (the full size of one made for a zoom); empty without one.
    QSize ImageSize() const { return m_size; }
    // The mask overlay is part of the picture's pixels.
    bool MaskInImage() const { return m_maskInImage; }
    void UpdateRender(); // one coalesced repaint

    // Zoom: 1.0 = 100 %. Fitting shows the whole picture also where that takes a zoom below the
    // range; zooming out then stops at the fit.
    void SetImageZoomRange(float minZoom, float maxZoom);
    void ZoomIn();
    void ZoomOut();
    void ZoomRawSize();
    void ZoomFitSize();
    float GetCurrentZoomRatio() const;
    bool IsZoomInToMax() const;
    bool IsZoomOutToMin() const;

    // Shapes: append in layer order / replace one kind of one layer / read one kind of one layer.
    void AddPoint(const PointShape& s, bool refresh, int layer);
    void AddPoints(const QVector<PointShape>& v, bool refresh, int layer);
    void AddLine(const LineShape& s, bool refresh, int layer);
    void AddLines(const QVector<LineShape>& v, bool refresh, int layer);
    void AddCircle(const CircleShape& s, bool refresh, int layer);
    void AddCircles(const QVector<CircleShape>& v, bool refresh, int layer);
    void AddAnnulus(const AnnulusShape& s, bool refresh, int layer);
    void AddAnnuluses(const QVector<AnnulusShape>& v, bool refresh, int layer);
    void AddPolygon(const PolygonShape& s, bool refresh, int layer);
    void AddPolygons(const QVector<PolygonShape>& v, bool refresh, int layer);
    void AddString(const StringShape& s, bool refresh, int layer);
    void AddRect(const RectShape& s, bool refresh, int layer, bool adjustable = false);
    void AddRects(const QVector<RectShape>& v, bool refresh, int layer, bool adjustable = false);

    void SetRects(const QVector<RectShape>& v, bool refresh, int layer, bool adjustable = false);
    void SetCircles(const QVector<CircleShape>& v, bool refresh, int layer);
    void SetAnnuluses(const QVector<AnnulusShape>& v, bool refresh, int layer);
    void SetPolygons(const QVector<PolygonShape>& v, bool refresh, int layer);
    void SetPoints(const QVector<PointShape>& v, bool refresh, int layer);
    void SetLines(const QVector<LineShape>& v, bool refresh, int layer);
    void SetStrings(const QVector<StringShape>& v, bool refresh, int layer);

    void GetRects(QVector<RectShape>& out, int layer) const;
    void GetLines(QVector<LineShape>& out, int layer) const;
    void GetPoints(QVector<PointShape>& out, int layer) const;
    void GetCircles(QVector<CircleShape>& out, int layer) const;
    void GetAnnuluses(QVector<AnnulusShape>& out, int layer) const;
    void GetPolygons(QVector<PolygonShape>& out, int layer) const;
    void GetStrings(QVector<StringShape>& out, int layer) const;

    void ClearShapes(bool refresh, int layer); // every kind except strings
    void ClearStrings(int layer);
    void ClearPoints(int layer);

    // Process-wide style of shapes added afterwards.
    static void SetDefaultShapeParam(const DefaultShapeParam& param);
    static DefaultShapeParam GetDefaultShapeParam();
    // A layer of this widget whose shapes always take `param`, whatever the process-wide style
    // (a layer that no editing restyles).
    void SetLayerShapeParam(int layer, const DefaultShapeParam& param);

    // Mouse editing.
    void SetCurrentEditType(int layer); // -1: none
    int GetCurrentEditType() const { return m_editLayer; }
    void SetMouseDrawShape(DrawZoomShape shape);
    DrawZoomShape GetMouseDrawShape() const { return m_drawShape; }
    void SetAdjustShapeAvailable(bool on, int shape); // shape 0: every kind
    void SetAdjustRectEnable(bool on);
    void SetDragImageAvailable(bool on);
    void SetMaxDragDrawNum(int n); // <= 0: no limit
    void SetMouseCursorTypeFilePath(_MOUSE_CURSOR_TYPE_ type, const QString& path);
    bool IsHoverShape() const;
    void DeleteShapeAfterBtnRightClick();

    DrawMaskEraserImageWidget* GetDrawEraserWidget() const { return m_eraser; }

    // Paint-to-image: the picture the shapes are painted on, then the painted picture is written
    // (format by suffix, JPEG quality 95) through a temporary file. Any thread.
    void SetPaintImageMode(const QImage& image);
    bool StartPaint2Image(const QString& path);

    // Image fraction <-> widget pixel (for tests that draw with the mouse).
    QPoint MapImageToWidget(const QPointF& fraction) const;
    // Centres of the handles drawn on the shapes being edited, in widget pixels.
    QVector<QPointF> EditHandles() const;
    QPointF MapWidgetToImage(const QPoint& pos) const;

    PLXShapeScene Scene() const;
    QCursor CursorFor(_MOUSE_CURSOR_TYPE_ type) const;

signals:
    void SigShapeChanged(int nShapeType, int nIndex);
    // The zoom changed (1.0 = 100 %).
    void SigZoomChanged(double zoom);
    void SigMouseInImagePosChanged(QPoint pos);
    // A picture not painted before reached the screen (emitted at the end of its paint).
    void SigPictureShown();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    enum class Op { None, Pan, Draw, Polygon, Move, Rotate, Corner, Radius, Vertex };
    struct Hit
    {
        int kind = DZS_None; // DrawZoomShape of the shape under the mouse
        int index = -1;
        int part = 0; // 0 body, 1..4 rectangle corner, 5 rotate handle, 6 circle/annulus edge,
                      // 7 annulus inner edge, 10.. polygon corner 0..
    };

    template <class T>
    void AddItems(QVector<PLXShapeItem<T>> PLXShapeLayer::*kind, const QVector<T>& v, bool replace, bool refresh,
                  int layer, bool adjustable = false);
    template <class T>
    void GetItems(QVector<PLXShapeItem<T>> PLXShapeLayer::*kind, QVector<T>& out, int layer) const;

    void RequestRepaint();
    Q_INVOKABLE void OnRepaintPosted();
    PLXRender::View CurrentView() const;
    void SetZoomAbout(double zoom, const QPointF& widgetPos);
    void ZoomMayHaveChanged();
    // A zoom the user asked for (a button, the wheel), about `pos`.
    void SetUsersZoomAbout(double zoom, const QPointF& pos);
    void CentreImage();
    // The lower bound of the range, or the fit zoom where that is lower.
    double LowestZoom() const;
    double ClampZoom(double z) const;
    double FitZoom() const;
    bool IsAdjustable(int kind) const;
    Hit HitTest(const QPointF& pos) const;
    int CountOnEditLayer(int kind) const;
    void FinishDrawing(const QPointF& endPos);
    void ApplyAdjust(const QPointF& pos);
    void UpdateHoverCursor(const QPointF& pos);
    void PaintEditOverlay(QPainter& p, const PLXShapeScene& scene, const PLXRender::View& v);
    QVector<QPointF> HandleCentres(const PLXShapeScene& scene, const PLXRender::View& v) const;

    mutable std::mutex m_mutex; // scene and paint image
    std::mutex m_paintMutex;    // serialises paint-to-image calls
    PLXShapeScene m_scene;
    QHash<int, DefaultShapeParam> m_layerStyles;
    QImage m_paintImage;
    std::atomic<bool> m_repaintPosted{false};

    bool m_paintOnly = false;
    int m_displayType = 1;
    QImage m_image;   // as given
    QImage m_display; // a format that draws fast
    QSize m_size{0, 0}; // of the picture it stands for
    bool m_maskInImage = false;
    double m_zoom = 1.0;
    double m_announcedZoom = 0;
    QPointF m_offset;
    double m_zoomMin = 0.02, m_zoomMax = 32.0;
    bool m_fitted = false;
    QColor m_background = Qt::black;

    // Scaled copy of the shown frame, made when the same frame is painted again at one zoom.
    QPixmap m_scaled;
    qint64 m_scaledKey = 0;
    double m_scaledZoom = 0;
    qint64 m_lastPaintKey = 0;
    double m_lastPaintZoom = 0;

    DrawMaskEraserImageWidget* m_eraser = nullptr;
    PLXOverlayRaster m_overlay;

    int m_editLayer = -1;
    DrawZoomShape m_drawShape = DZS_None;
    bool m_adjustOn = true;
    int m_adjustKind = 0;
    bool m_adjustRect = false;
    bool m_dragImage = false;
    int m_maxDrawNum = 0;
    QString m_cursorPaths[3];

    Op m_op = Op::None;
    Hit m_hover;
    Hit m_active;
    QPointF m_pressPos; // widget
    QPointF m_lastPos;  // widget
    QPointF m_pressOffset;
    RectShape m_startRect;
    CircleShape m_startCircle;
    AnnulusShape m_startAnnulus;
    PolygonShape m_startPolygon;
    PointShape m_startPoint;
    LineShape m_startLine;
    QVector<QPointF> m_polygon; // polygon being drawn, fractions
    bool m_changed = false;
};
