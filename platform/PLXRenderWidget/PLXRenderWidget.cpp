/*
 * Shows one picture at a zoom and offset, paints layered shapes over it, and lets the user pan,
 * zoom, draw and reshape shapes with the mouse. Shape data sits in m_scene behind m_mutex, so any
 * thread can add, replace, read or paint shapes to a file while the GUI thread paints and edits;
 * changes made off the GUI thread reach the screen through one queued repaint at a time.
 * paintEvent draws the frame (1:1, from a cached scaled pixmap, or scaled on the fly), blends the
 * eraser mask, then paints the shapes either straight into a 32-bit backing picture band by band,
 * with the lower bands on a helper thread when it is free, or through an overlay picture. A mouse
 * press chooses a draw or adjust operation and snapshots the hit shape, each move applies the drag
 * to that snapshot, and the release finishes the operation and emits SigShapeChanged.
 */
#include "PLXRenderWidget.h"

#include "DrawMaskEraserImageWidget.h"
#include "PLXDrawnPicture.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace {

// Each wheel notch, ZoomIn or ZoomOut multiplies or divides the zoom by this factor: 1.0 becomes
// 1.25, then 1.5625.
constexpr double kZoomStep = 1.25;
// Tolerance for comparing a zoom with its limits and with the fit zoom, so float rounding still
// counts as being at the bound.
constexpr double kZoomEps = 1e-4;
constexpr double kMinDrag = 3.0;   // px: shorter drags draw nothing
constexpr double kHitTol = 6.0;    // px around edges and handles
// Part codes below this are taken: 0 inside, 1 to 4 rectangle corners, 5 rotate handle, 6 and 7
// outer and inner round edges. Corner k of a polygon is part 10 + k, which is how a press picks
// Op::Vertex.
constexpr int kVertexPart = 10;    // hit part of a polygon's first corner; the next ones follow
// Used by RotateHandle to place the handle outward from the rectangle's top edge, whatever the
// rotation.
constexpr double kRotateArm = 20; // px from the top edge to the rotate handle
// Cache a scaled frame only up to this many pixels.
constexpr qint64 kMaxScaledPixels = 4096LL * 4096LL;
// px: the fewest a drawn picture has across.
constexpr double kThinnestDrawn = 2.0;
// Rows of the frame drawn before the shapes over them (a band stays in cache).
constexpr int kBandRows = 64;

// std::mutex rather than QMutex: thread checkers see through it.
std::mutex& StyleMutex()
{
    // A single static mutex for the process-wide default style, shared by every widget instance.
    static std::mutex m;
    return m;
}

DefaultShapeParam& StyleValue()
{
    // The default style shared by all widgets; it is read and written only under StyleMutex.
    static DefaultShapeParam p;
    return p;
}

double Dist(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Projects p onto segment ab, clamping t to 0..1 so points past either end measure to the nearer
// end. Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5, clamped to 1, so the distance is
// hypot(5,3), about 5.83.
double DistToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // A zero-length segment is measured as a point, which also avoids dividing by zero.
    if (len2 <= 0)
        return Dist(p, a);
    const double t = qBound(0.0, ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2, 1.0);
    return Dist(p, a + d * t);
}

// Keeps a fraction inside the image, so drawn and dragged points stay within 0..1.
QPointF Clamp01(const QPointF& f)
{
    return QPointF(qBound(0.0, f.x(), 1.0), qBound(0.0, f.y(), 1.0));
}

// The position of the rotate handle of a rectangle, in device pixels.
QPointF RotateHandle(const QPolygonF& corners)
{
    // mid is the middle of the top edge (corners 0 and 1) and ctr is the rectangle's centre, taken
    // from the 0 to 2 diagonal. d therefore points outward through the top edge, and the handle
    // follows the box as it rotates.
    const QPointF mid = (corners[0] + corners[1]) / 2, ctr = (corners[0] + corners[2]) / 2;
    const QPointF d = mid - ctr;
    const double len = std::hypot(d.x(), d.y());
    // A rectangle collapsed to one point has no direction, so the handle goes straight up on
    // screen.
    if (len <= 0)
        return mid + QPointF(0, -kRotateArm);
    return mid + d / len * kRotateArm;
}

// The rgb() and rgba() forms are read only up to their first three integers, so alpha is ignored:
// "rgba(10, 20, 30, 0.5)" gives QColor(10, 20, 30). Any other text goes to QColor's own string
// parsing, such as names and #hex.
QColor ParseCssColor(const QString& v)
{
    static const QRegularExpression rgb(QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    const QRegularExpressionMatch m = rgb.match(v);
    if (m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QColor(v);
}

// Plain and rotatable rectangles share one list in the layer, so adjusting treats them as the same
// kind.
bool IsRectKind(int kind)
{
    return kind == DZS_Rect || kind == DZS_RotRect;
}

// One thread kept for the lower half of a frame's rows, handed its work and waited for through
// std primitives (which thread checkers see through, unlike Qt's pool and semaphore). Start
// refuses while a job runs; the caller then does the work itself.
class BesideThread
{
public:
    // Function-local static: one helper thread per process, shared by every widget's paint. It is
    // destroyed at exit, which stops and joins the thread.
    static BesideThread& Instance()
    {
        static BesideThread thread;
        return thread;
    }
    // Returns false while a job is still running or once stopping has begun, and the caller then
    // runs the work itself. The OS thread is created on the first accepted job only.
    bool Start(std::function<void()> job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_busy || m_stop)
            return false;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        m_job = std::move(job);
        m_busy = true;
        // m_job and m_busy are set under the lock before the notify, so Run's wait predicate is
        // sure to see the job.
        m_wake.notify_one();
        return true;
    }
    // Blocks until Run clears m_busy. It must follow a successful Start whose job captures the
    // caller's locals by reference, so those locals stay alive until the job ends.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return !m_busy; });
    }
    // m_stop is set under the lock and then every waiter is woken. Run checks m_stop before taking
    // a job, so a job handed over but not yet started is dropped, while a running job finishes
    // before the join returns.
    ~BesideThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run()
    {
        // Names the thread "frame-rows" for debuggers and profilers; the two-argument call is the
        // glibc form.
        pthread_setname_np(pthread_self(), "frame-rows");
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (m_stop)
                return;
            // Taking the job and clearing m_job makes the wake predicate false again until Start
            // hands over the next one.
            std::function<void()> job = std::move(m_job);
            m_job = nullptr;
            // The lock is released while the job runs, so Wait can block on m_done and Start can
            // refuse promptly instead of waiting on the mutex.
            lock.unlock();
            job();
            lock.lock();
            // m_busy is cleared only after the job returns, which is what Wait and the next Start
            // rely on.
            m_busy = false;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_job;
    std::thread m_thread;
    // True from an accepted Start until its job has returned.
    bool m_busy = false;
    bool m_stop = false;
};

} // namespace

PLXRenderWidget::PLXRenderWidget(QWidget* parent, bool paintOnly)
    : QWidget(parent)
    , m_paintOnly(paintOnly)
{
    // Move events arrive without a pressed button, which the hover cursor and
    // SigMouseInImagePosChanged need.
    setMouseTracking(true);
    // paintEvent paints every pixel of the dirty area (background, frame border and picture), so
    // Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Child of this widget, so Qt's parent ownership deletes it. paintEvent blends its Image over
    // the frame.
    m_eraser = new DrawMaskEraserImageWidget(this);
}

PLXRenderWidget::~PLXRenderWidget() = default;

void PLXRenderWidget::changeEvent(QEvent* e)
{
    // Only style changes matter here. The first background-color declaration in this widget's own
    // style sheet becomes m_background; text that does not parse keeps the previous colour.
    if (e->type() == QEvent::StyleChange) {
        // The callers colour the background through a style-sheet rule.
        static const QRegularExpression bg(QStringLiteral("background-color\\s*:\\s*([^;}]+)"));
        const QRegularExpressionMatch m = bg.match(styleSheet());
        if (m.hasMatch()) {
            const QColor c = ParseCssColor(m.captured(1).trimmed());
            if (c.isValid())
                m_background = c;
        }
        update();
    }
    QWidget::changeEvent(e);
}

// ---- image and zoom ----

void PLXRenderWidget::SetDisplayType(int type)
{
    // Type 1 means fitted: it refits at once when a picture is held. Other values keep the current
    // zoom, and the next picture of a new size then opens at 100 %.
    m_displayType = type;
    if (m_displayType == 1 && !m_image.isNull())
        ZoomFitSize();
}

// Drops the picture, its display copy and the scaled cache; shapes stay. A key of 0 marks that no
// scaled pixmap is cached.
void PLXRenderWidget::ClearImage()
{
    m_image = QImage();
    m_display = QImage();
    m_size = QSize(0, 0);
    m_maskInImage = false;
    m_scaled = QPixmap();
    m_scaledKey = 0;
    update();
}

// Returns -1 and changes nothing for a null picture, else 0. The logical size comes from
// PLXDrawnPicture::FullSize rather than image.size(), and paintEvent compares the two to tell a
// frame made for one zoom.
int PLXRenderWidget::SetQImage(const QImage& image)
{
    if (image.isNull())
        return -1;
    const QSize full = PLXDrawnPicture::FullSize(image);
    // Zoom and offset are reset only when the logical size changes, so a stream of same-sized
    // frames keeps the user's zoom and pan.
    const bool sizeChanged = full != m_size;
    m_image = image;
    m_size = full;
    m_maskInImage = PLXDrawnPicture::MaskBlended(image);
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Qt's implicit sharing: no pixels are copied for the two formats the raster engine draws
        // directly.
        m_display = image;
        break;
    default:
        // Formats the raster engine would convert on every paint are converted once here.
        m_display = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    }
    if (sizeChanged) {
        if (m_displayType == 1)
            ZoomFitSize();
        else
            ZoomRawSize();
    }
    update();
    return 0;
}

QImage PLXRenderWidget::GetQImage() const
{
    return m_image;
}

// Repaint request that may come from any thread.
void PLXRenderWidget::UpdateRender()
{
    RequestRepaint();
}

void PLXRenderWidget::SetImageZoomRange(float minZoom, float maxZoom)
{
    // The negated comparisons reject zero, negative and NaN bounds alike.
    if (!(minZoom > 0) || !(maxZoom > 0))
        return;
    // Bounds given in reverse order are swapped: (8, 0.1) becomes 0.1..8.
    m_zoomMin = qMin(minZoom, maxZoom);
    m_zoomMax = qMax(minZoom, maxZoom);
    // A current zoom outside the new range is pulled in about the view's centre.
    const double z = ClampZoom(m_zoom);
    if (z != m_zoom)
        SetZoomAbout(z, QPointF(width() / 2.0, height() / 2.0));
}

// Example: a picture whose fit zoom is 0.05 in a view with a minimum of 0.1 may still be zoomed
// out to 0.05.
double PLXRenderWidget::LowestZoom() const
{
    // A view smaller than the lower bound allows still shows the whole picture when fitted.
    return qMin(m_zoomMin, FitZoom());
}

double PLXRenderWidget::ClampZoom(double z) const
{
    return qBound(LowestZoom(), z, m_zoomMax);
}

// The largest zoom at which the whole picture fits both ways: 2000 x 1000 in an 800 x 600 view
// gives min(0.4, 0.6) = 0.4. With no picture or a widget not yet sized it is 1.
double PLXRenderWidget::FitZoom() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return 1.0;
    return qMin(double(width()) / m_size.width(), double(height()) / m_size.height());
}

// Puts the picture's centre on the view's centre; the offset is negative on an axis where the
// picture is larger than the view.
void PLXRenderWidget::CentreImage()
{
    m_offset = QPointF((width() - m_size.width() * m_zoom) / 2.0, (height() - m_size.height() * m_zoom) / 2.0);
}

// Keeps the image point under pos fixed. Example: offset (0,0), zoom 1, pos (100,100) gives image
// point (100,100); at zoom 2 the offset becomes (100,100) - (200,200) = (-100,-100), so that point
// stays at (100,100). m_fitted is left as it was.
void PLXRenderWidget::SetZoomAbout(double zoom, const QPointF& pos)
{
    zoom = ClampZoom(zoom);
    const QPointF imagePt = (pos - m_offset) / m_zoom;
    m_zoom = zoom;
    m_offset = pos - imagePt * zoom;
    update();
    ZoomMayHaveChanged();
}

// Emits SigZoomChanged only when the zoom differs from the last value announced, so repeated
// clamps to the same bound stay silent.
void PLXRenderWidget::ZoomMayHaveChanged()
{
    if (m_zoom == m_announcedZoom)
        return;
    m_announcedZoom = m_zoom;
    emit SigZoomChanged(m_zoom);
}

void PLXRenderWidget::ZoomIn()
{
    SetUsersZoomAbout(m_zoom * kZoomStep, QPointF(width() / 2.0, height() / 2.0));
}

void PLXRenderWidget::ZoomOut()
{
    SetUsersZoomAbout(m_zoom / kZoomStep, QPointF(width() / 2.0, height() / 2.0));
}

void PLXRenderWidget::SetUsersZoomAbout(double zoom, const QPointF& pos)
{
    // The zoom itself is clamped inside SetZoomAbout, so the fit test below sees the final value.
    SetZoomAbout(zoom, pos);
    // A picture zoomed in keeps its zoom when the view's size changes; one zoomed back to the
    // fit or below it (zoom-out at its end) is fitted again with the view.
    m_fitted = m_zoom <= ClampZoom(FitZoom()) + kZoomEps;
    if (m_fitted)
        CentreImage(); // the whole picture, as a fit shows it
}

// 100 % clamped into the allowed range, then centred. The fitted state is dropped, so later
// resizes keep this zoom.
void PLXRenderWidget::ZoomRawSize()
{
    m_fitted = false;
    m_zoom = ClampZoom(1.0);
    CentreImage();
    update();
    ZoomMayHaveChanged();
}

// Marks the view as fitted, so resizeEvent refits it on every size change.
void PLXRenderWidget::ZoomFitSize()
{
    m_fitted = true;
    m_zoom = ClampZoom(FitZoom());
    CentreImage();
    update();
    ZoomMayHaveChanged();
}

float PLXRenderWidget::GetCurrentZoomRatio() const
{
    return float(m_zoom);
}

bool PLXRenderWidget::IsZoomInToMax() const
{
    // The tolerance lets a zoom a rounding error below the maximum count as already at it.
    return m_zoom >= m_zoomMax - kZoomEps;
}

bool PLXRenderWidget::IsZoomOutToMin() const
{
    return m_zoom <= LowestZoom() + kZoomEps;
}

// A fitted view refits. A zoomed view shifts by half the size change, keeping the picture where it
// sat relative to the view's centre: a width going from 800 to 1000 moves the offset 100 px right.
void PLXRenderWidget::resizeEvent(QResizeEvent* e)
{
    if (m_fitted)
        ZoomFitSize();
    else if (!e->oldSize().isValid())
        CentreImage(); // the first size a hidden widget gets when shown comes without an old one
    else
        m_offset += QPointF(e->size().width() - e->oldSize().width(), e->size().height() - e->oldSize().height()) / 2.0;
    QWidget::resizeEvent(e);
}

PLXRender::View PLXRenderWidget::CurrentView() const
{
    // antialias keeps its false default: the live view paints without smoothing.
    PLXRender::View v;
    v.imageSize = QSizeF(m_size);
    v.zoom = m_zoom;
    v.offset = m_offset;
    return v;
}

QPoint PLXRenderWidget::MapImageToWidget(const QPointF& fraction) const
{
    // Fraction of the image to widget pixel, rounded to whole pixels.
    return CurrentView().Map(fraction).toPoint();
}

QPointF PLXRenderWidget::MapWidgetToImage(const QPoint& pos) const
{
    // Widget pixel back to a fraction of the image; the result is not clamped, so points outside
    // the picture fall below 0 or above 1.
    return CurrentView().Unmap(QPointF(pos));
}

// ---- shapes (any thread) ----

template <class T>
void PLXRenderWidget::AddItems(QVector<PLXShapeItem<T>> PLXShapeLayer::*kind, const QVector<T>& v, bool replace,
                               bool refresh, int layer, bool adjustable)
{
    // The style is fixed when a shape is added: the layer's own style if one was set, else the
    // process default. Later style changes do not restyle shapes already stored. The default is
    // read before m_mutex is taken, so the two locks are never held together here.
    DefaultShapeParam style = GetDefaultShapeParam();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto own = m_layerStyles.constFind(layer);
        if (own != m_layerStyles.constEnd())
            style = own.value();
        // Layer, unlike FindLayer which can yield null, hands back a layer to write into. replace
        // clears only this kind on this layer.
        QVector<PLXShapeItem<T>>& items = m_scene.Layer(layer).*kind;
        if (replace)
            items.clear();
        items.reserve(items.size() + v.size());
        for (const T& s : v)
            items.append(PLXShapeItem<T>{s, style, adjustable});
    }
    // The repaint is requested after the lock is released, so a same-thread paint does not find
    // the mutex held.
    if (refresh)
        RequestRepaint();
}

// Copies the shapes only, without their stored style or adjustable flag. An unknown layer leaves
// out empty.
template <class T>
void PLXRenderWidget::GetItems(QVector<PLXShapeItem<T>> PLXShapeLayer::*kind, QVector<T>& out, int layer) const
{
    out.clear();
    std::unique_lock<std::mutex> lock(m_mutex);
    const PLXShapeLayer* l = m_scene.FindLayer(layer);
    if (!l)
        return;
    out.reserve((l->*kind).size());
    for (const PLXShapeItem<T>& it : l->*kind)
        out.append(it.shape);
}

// Add* appends to a layer and Set* replaces one kind there. Only rectangles can be marked
// adjustable by the caller; other kinds are stored with the template's default for that flag.
void PLXRenderWidget::AddPoint(const PointShape& s, bool r, int l) { AddItems(&PLXShapeLayer::points, {s}, false, r, l); }
void PLXRenderWidget::AddPoints(const QVector<PointShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::points, v, false, r, l); }
void PLXRenderWidget::AddLine(const LineShape& s, bool r, int l) { AddItems(&PLXShapeLayer::lines, {s}, false, r, l); }
void PLXRenderWidget::AddLines(const QVector<LineShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::lines, v, false, r, l); }
void PLXRenderWidget::AddCircle(const CircleShape& s, bool r, int l) { AddItems(&PLXShapeLayer::circles, {s}, false, r, l); }
void PLXRenderWidget::AddCircles(const QVector<CircleShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::circles, v, false, r, l); }
void PLXRenderWidget::AddAnnulus(const AnnulusShape& s, bool r, int l) { AddItems(&PLXShapeLayer::annuli, {s}, false, r, l); }
void PLXRenderWidget::AddAnnuluses(const QVector<AnnulusShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::annuli, v, false, r, l); }
void PLXRenderWidget::AddPolygon(const PolygonShape& s, bool r, int l) { AddItems(&PLXShapeLayer::polygons, {s}, false, r, l); }
void PLXRenderWidget::AddPolygons(const QVector<PolygonShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::polygons, v, false, r, l); }
void PLXRenderWidget::AddString(const StringShape& s, bool r, int l) { AddItems(&PLXShapeLayer::strings, {s}, false, r, l); }
void PLXRenderWidget::AddRect(const RectShape& s, bool r, int l, bool adj) { AddItems(&PLXShapeLayer::rects, {s}, false, r, l, adj); }
void PLXRenderWidget::AddRects(const QVector<RectShape>& v, bool r, int l, bool adj) { AddItems(&PLXShapeLayer::rects, v, false, r, l, adj); }

void PLXRenderWidget::SetRects(const QVector<RectShape>& v, bool r, int l, bool adj) { AddItems(&PLXShapeLayer::rects, v, true, r, l, adj); }
void PLXRenderWidget::SetCircles(const QVector<CircleShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::circles, v, true, r, l); }
void PLXRenderWidget::SetAnnuluses(const QVector<AnnulusShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::annuli, v, true, r, l); }
void PLXRenderWidget::SetPolygons(const QVector<PolygonShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::polygons, v, true, r, l); }
void PLXRenderWidget::SetPoints(const QVector<PointShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::points, v, true, r, l); }
void PLXRenderWidget::SetLines(const QVector<LineShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::lines, v, true, r, l); }
void PLXRenderWidget::SetStrings(const QVector<StringShape>& v, bool r, int l) { AddItems(&PLXShapeLayer::strings, v, true, r, l); }

void PLXRenderWidget::GetRects(QVector<RectShape>& o, int l) const { GetItems(&PLXShapeLayer::rects, o, l); }
void PLXRenderWidget::GetLines(QVector<LineShape>& o, int l) const { GetItems(&PLXShapeLayer::lines, o, l); }
void PLXRenderWidget::GetPoints(QVector<PointShape>& o, int l) const { GetItems(&PLXShapeLayer::points, o, l); }
void PLXRenderWidget::GetCircles(QVector<CircleShape>& o, int l) const { GetItems(&PLXShapeLayer::circles, o, l); }
void PLXRenderWidget::GetAnnuluses(QVector<AnnulusShape>& o, int l) const { GetItems(&PLXShapeLayer::annuli, o, l); }
void PLXRenderWidget::GetPolygons(QVector<PolygonShape>& o, int l) const { GetItems(&PLXShapeLayer::polygons, o, l); }
void PLXRenderWidget::GetStrings(QVector<StringShape>& o, int l) const { GetItems(&PLXShapeLayer::strings, o, l); }

// Empties every kind on the layer except strings, which survive; ClearStrings removes those. A
// layer that does not exist is left alone.
void PLXRenderWidget::ClearShapes(bool refresh, int layer)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = m_scene.layers.find(layer);
        if (it != m_scene.layers.end()) {
            PLXShapeLayer& l = it.value();
            const auto strings = l.strings;
            l = PLXShapeLayer();
            l.strings = strings;
        }
    }
    if (refresh)
        RequestRepaint();
}

void PLXRenderWidget::ClearStrings(int layer)
{
    // refresh is false here, so the removal shows only at the next repaint.
    SetStrings({}, false, layer);
}

void PLXRenderWidget::ClearPoints(int layer)
{
    SetPoints({}, false, layer);
}

PLXShapeScene PLXRenderWidget::Scene() const
{
    // Returns a copy taken under the lock, so the caller can paint or read it without racing
    // writers.
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_scene;
}

// Process-wide: it affects shapes added later on any widget, and the edit handles at the next
// paint.
void PLXRenderWidget::SetDefaultShapeParam(const DefaultShapeParam& param)
{
    std::lock_guard<std::mutex> lock(StyleMutex());
    StyleValue() = param;
}

DefaultShapeParam PLXRenderWidget::GetDefaultShapeParam()
{
    std::lock_guard<std::mutex> lock(StyleMutex());
    return StyleValue();
}

void PLXRenderWidget::SetLayerShapeParam(int layer, const DefaultShapeParam& param)
{
    // Per widget and per layer; used by AddItems for shapes added after this call.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_layerStyles.insert(layer, param);
}

void PLXRenderWidget::RequestRepaint()
{
    // On the GUI thread update() is called directly. From any other thread the atomic exchange
    // lets only the first request post OnRepaintPosted until that one has run, so a burst of
    // changes queues one repaint.
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // From another thread: one queued repaint at a time; update() on the GUI thread is a no-op
    // while updates are disabled.
    if (!m_repaintPosted.exchange(true))
        QMetaObject::invokeMethod(this, "OnRepaintPosted", Qt::QueuedConnection);
}

void PLXRenderWidget::OnRepaintPosted()
{
    // The flag is cleared before update(), so a change arriving during this repaint posts another
    // one instead of being lost.
    m_repaintPosted = false;
    update();
}

// ---- paint-to-image (any thread) ----

void PLXRenderWidget::SetPaintImageMode(const QImage& image)
{
    // The background used by StartPaint2Image; it is taken under m_mutex because that method reads
    // it there.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_paintImage = image;
}

bool PLXRenderWidget::StartPaint2Image(const QString& path)
{
    // m_paintMutex serialises whole paint-to-file calls, so two writes to the same path do not
    // interleave.
    std::lock_guard<std::mutex> paintLock(m_paintMutex);
    QImage image;
    {
        // Painted under the lock: the painted copy is then ours alone, and no shape data is
        // shared with a thread that changes it meanwhile.
        std::unique_lock<std::mutex> lock(m_mutex);
        // A shared copy; PaintShapes writing to it detaches it under Qt's copy-on-write, so
        // m_paintImage keeps no shapes.
        image = m_paintImage;
        if (image.isNull() || path.isEmpty())
            return false;
        if (!PLXRender::PaintShapes(image, m_scene))
            return false;
    }
    // The format comes from the suffix, defaulting to PNG when there is none. JPEG is saved at
    // quality 95 and any other format at the writer's default (-1).
    QString format = QFileInfo(path).suffix().toUpper();
    if (format.isEmpty())
        format = QStringLiteral("PNG");
    const bool jpeg = format == QLatin1String("JPG") || format == QLatin1String("JPEG");
    // QSaveFile writes to a temporary file: the target is replaced only by commit, and
    // cancelWriting leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, format.toLatin1().constData(), jpeg ? 95 : -1)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---- painting ----

void PLXRenderWidget::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // Without a frame the dirty area is plain background and no shapes are painted.
    if (m_display.isNull()) {
        p.fillRect(e->rect(), m_background);
        return;
    }
    const PLXRender::View v = CurrentView();
    // A picture thinner than a line at this zoom (1 x 50000 fitted into the view) is drawn as a
    // line about its own middle rather than as nothing.
    QRectF target(m_offset, QSizeF(m_size) * m_zoom);
    // Example: a picture 0.02 px wide grows by 0.99 px on each side into a 2 px strip centred on
    // where it would be.
    if (target.width() < kThinnestDrawn)
        target.adjust(-(kThinnestDrawn - target.width()) / 2, 0, (kThinnestDrawn - target.width()) / 2, 0);
    if (target.height() < kThinnestDrawn)
        target.adjust(0, -(kThinnestDrawn - target.height()) / 2, 0, (kThinnestDrawn - target.height()) / 2);
    // How the frame is drawn: copied 1:1 at 100 % or when it was made for this zoom, else from a
    // scaled copy when the same frame is painted again at this zoom (scaled once, smoothly), else
    // scaled from the held frame.
    const bool madeForZoom = m_display.size() != m_size && m_display.size() == PLXDrawnPicture::Size(m_size, m_zoom);
    // madeForZoom: the display frame differs from the logical size and matches
    // PLXDrawnPicture::Size at this zoom, so it was rendered for this view and needs no scaling.
    // At exactly 100 % a same-sized frame is drawn 1:1 only at a whole-pixel offset, since a
    // fractional one would resample.
    const bool raw = madeForZoom || (m_zoom == 1.0 && m_display.size() == m_size && m_offset == QPointF(m_offset.toPoint()));
    // Where the picture's pixels go: at 1:1 whole pixels (a picture made for a zoom is up to
    // half a pixel off the exact place).
    const QRectF pix = raw ? QRectF(QPointF(m_offset.toPoint()), QSizeF(m_display.size())) : target;
    // Only the border round the picture needs the background.
    const QRegion border = QRegion(e->rect()).subtracted(QRegion(pix.toAlignedRect().adjusted(1, 1, -1, -1)));
    for (const QRect& r : border)
        p.fillRect(r, m_background);

    // Identifies the display frame; it changes whenever a new frame is set.
    const qint64 key = m_display.cacheKey();
    // The smooth scale is built only on the second paint in a row of the same frame at the same
    // zoom, so a stream of changing frames never pays for a scale used once. It is capped at 4096
    // x 4096 pixels. A new frame drops the stale pixmap.
    if (!raw && !(m_scaledKey == key && m_scaledZoom == m_zoom)) {
        const QSize scaledSize = target.size().toSize();
        if (m_lastPaintKey == key && m_lastPaintZoom == m_zoom && !scaledSize.isEmpty()
            && qint64(scaledSize.width()) * scaledSize.height() <= kMaxScaledPixels) {
            m_scaled = QPixmap::fromImage(m_display.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaledKey = key;
            m_scaledZoom = m_zoom;
        } else if (m_scaledKey != key) {
            m_scaled = QPixmap();
            m_scaledKey = 0;
        }
    }
    const bool fromScaled = !raw && m_scaledKey == key && m_scaledZoom == m_zoom;
    // The first paint of a frame ends with SigPictureShown.
    const bool fresh = m_lastPaintKey != key;
    m_lastPaintKey = key;
    m_lastPaintZoom = m_zoom;
    // Frame pixels per device pixel: 1 when raw; a frame 1000 wide drawn 250 wide gives 4.
    const double fx = m_display.width() / pix.width(), fy = m_display.height() / pix.height();
    // No eraser picture means no mask blend at all.
    const QImage mask = m_eraser->IsNull() ? QImage() : m_eraser->Image();
    // one pixel of margin: a scaled draw samples the neighbours of the covered edge
    const QRect opaque = mask.isNull() ? QRect() : m_eraser->OpaqueRect();
    // Grown by one pixel, then kept within the mask, so a scaled draw also picks up the covered
    // edge's neighbours.
    const QRect maskCovered = opaque.isEmpty() ? QRect() : opaque.adjusted(-1, -1, 1, 1).intersected(mask.rect());
    // Draws the part of the frame and mask that falls in area: the whole dirty rect on the overlay
    // path, one band at a time on the direct path.
    auto drawFrame = [&](const QRect& area) {
        const QRectF visible = pix.intersected(QRectF(area));
        if (visible.isEmpty())
            return;
        const QRectF source((visible.x() - pix.x()) * fx, (visible.y() - pix.y()) * fy, visible.width() * fx,
                            visible.height() * fy);
        // Raw frames go unscaled to the top-left of the visible part; the scaled pixmap is indexed
        // from the offset because it starts at the picture's top-left.
        if (raw)
            p.drawImage(visible.topLeft(), m_display, source);
        else if (fromScaled)
            p.drawPixmap(visible, m_scaled, QRectF(visible.topLeft() - m_offset, visible.size()));
        else
            p.drawImage(visible, m_display, source);
        if (!mask.isNull() && !maskCovered.isEmpty()) {
            // The mask covers the picture whatever its own size; only its covered part is blended.
            const double sx = mask.width() / target.width(), sy = mask.height() / target.height();
            const QRectF covered(m_offset.x() + maskCovered.x() / sx, m_offset.y() + maskCovered.y() / sy,
                                 maskCovered.width() / sx, maskCovered.height() / sy);
            const QRectF blend = visible.intersected(covered);
            if (!blend.isEmpty()) {
                const QPointF at = blend.topLeft() - m_offset;
                p.drawImage(blend, mask, QRectF(at.x() * sx, at.y() * sy, blend.width() * sx, blend.height() * sy));
            }
        }
    };

    // Held from here to the end of the edit overlay because every paint below reads m_scene. It is
    // released before SigPictureShown, so slots may call Add* or Get* without deadlocking on this
    // non-recursive mutex.
    std::unique_lock<std::mutex> lock(m_mutex);
    // Where the painter writes into a plain 32-bit picture (the backing store of raster
    // windows) the outlines are blended straight into it, band by band right after the frame,
    // while those rows are still in cache; elsewhere through an overlay blended over the frame.
    QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    // Only a QImage device can be written directly.
    QImage* backing = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const QTransform dt = p.deviceTransform();
    // The direct path needs a 32-bit backing picture, a transform that at most translates, and no
    // clip, so widget pixels map to backing pixels by adding one whole offset.
    if (backing && (backing->format() == QImage::Format_RGB32 || backing->format() == QImage::Format_ARGB32_Premultiplied)
        && dt.type() <= QTransform::TxTranslate && !p.hasClipping()) {
        // Where the widget's top-left lies inside the backing picture.
        const QPoint origin(qRound(dt.dx()), qRound(dt.dy()));
        // First pass: note the outlines (anything else goes to a one-pixel sink).
        {
            QImage sink(1, 1, QImage::Format_ARGB32_Premultiplied);
            QPainter sp(&sink);
            // First pass: PaintScene runs against the one-pixel sink while m_overlay records
            // against the backing picture. It is replayed band by band below.
            m_overlay.BeginRecorded(backing, origin);
            PLXRender::PaintScene(sp, m_scene, v, &m_overlay);
        }
        const QRect area = e->rect();
        // A frame at 100 % without a mask is a copy of its rows: then the lower half of the bands
        // is copied and outlined on a second thread (disjoint rows of the backing picture, each
        // half with a raster of its own over the same outlines), which halves the time a frame
        // takes to reach the screen where a second core is free.
        const bool copyRows = raw && mask.isNull() && m_display.format() == QImage::Format_RGB32;
        // Rows are copied with memcpy only when the frame is drawn 1:1, has no mask and is RGB32;
        // the bits are fetched only then.
        uchar* const backingBits = copyRows ? backing->bits() : nullptr;
        const qsizetype backingBpl = backing->bytesPerLine();
        // Copies the picture's rows in band straight into backing memory, four bytes per pixel,
        // clipped to the picture, the band and the widget.
        auto copyBand = [&](const QRect& band) {
            const QRect visible = pix.toRect().intersected(band).intersected(rect());
            if (visible.isEmpty())
                return;
            const QPoint from = visible.topLeft() - pix.topLeft().toPoint();
            for (int y = 0; y < visible.height(); ++y)
                std::memcpy(backingBits + (visible.top() + y + origin.y()) * backingBpl + (visible.left() + origin.x()) * 4,
                            m_display.constScanLine(from.y() + y) + from.x() * 4, size_t(visible.width()) * 4);
        };
        // Walks rows 64 at a time: frame first, then the outlines replayed for that band alone.
        // Example: rows 0..199 give bands 0-63, 64-127, 128-191 and 192-199.
        auto bands = [&](PLXOverlayRaster& raster, int top, int bottom) {
            for (int y = top; y <= bottom; y += kBandRows) {
                const QRect band(area.left(), y, area.width(), qMin(kBandRows, bottom - y + 1));
                if (copyRows)
                    copyBand(band);
                else
                    drawFrame(band);
                raster.Replay(band.translated(origin));
            }
        };
        // Half the height rounded down to whole bands. Example: top 0 and height 300 gives 150 /
        // 64 = 2 bands, so the split is 128: rows 0..127 here and 128..299 on the helper thread.
        // Under 128 rows the split equals the top and everything runs here.
        const int split = area.top() + (area.height() / 2 / kBandRows) * kBandRows;
        if (copyRows && split > area.top()) {
            // The lower half replays from its own copy of the raster, so the two threads share no
            // raster state.
            PLXOverlayRaster lower = m_overlay;
            // The job captures lower and this frame's locals by reference, so Wait must return
            // before they go out of scope. When Start refuses because a job is still running, the
            // lower bands run here after the upper ones.
            const bool beside = BesideThread::Instance().Start([&] { bands(lower, split, area.bottom()); });
            bands(m_overlay, area.top(), split - 1);
            if (beside)
                BesideThread::Instance().Wait();
            else
                bands(lower, split, area.bottom());
        } else {
            bands(m_overlay, area.top(), area.bottom());
        }
        // Second pass: what the raster does not take (fills, texts, arcs), painted over all;
        // none when the first pass found nothing of the kind.
        if (m_overlay.PainterUsed()) {
            // With discard on, the second pass paints only what the raster did not take.
            m_overlay.SetDiscard(true);
            PLXRender::PaintScene(p, m_scene, v, &m_overlay);
            m_overlay.SetDiscard(false);
        }
    } else {
        // Overlay path: whole frame first, then an overlay the size of the widget, painted with
        // the widget's font. Only its dirty rect is blended over.
        drawFrame(e->rect());
        m_overlay.Begin(size());
        {
            QPainter op(&m_overlay.Image());
            op.setFont(font());
            PLXRender::PaintScene(op, m_scene, v, &m_overlay);
        }
        const QRect dirty = m_overlay.Dirty();
        if (!dirty.isEmpty())
            p.drawImage(dirty.topLeft(), m_overlay.Image(), dirty);
    }
    // Handles and rubber band go over the shapes on both paths; paint-only widgets get none.
    if (!m_paintOnly)
        PaintEditOverlay(p, m_scene, v);
    lock.unlock();
    if (fresh)
        emit SigPictureShown();
}

QVector<QPointF> PLXRenderWidget::HandleCentres(const PLXShapeScene& scene, const PLXRender::View& v) const
{
    // Device-space centres of the edit handles, for the edit layer only; shared by
    // PaintEditOverlay and EditHandles. The rotate handle is not among them.
    QVector<QPointF> out;
    const PLXShapeLayer* l = m_editLayer >= 0 ? scene.FindLayer(m_editLayer) : nullptr;
    if (l == nullptr)
        return out;
    // Corners of the adjustable rectangles.
    if (m_adjustRect && IsAdjustable(DZS_Rect))
        for (const auto& it : l->rects)
            if (it.adjustable)
                for (const QPointF& c : PLXRender::RectCorners(it.shape, v.imageSize))
                    out << v.Map(c);
    // Edges of the round shapes (the outer edge resizes, an annulus's inner edge sets its hole):
    // at the four points of the compass, or at the ends and middle of a sector.
    const auto edge = [&](const QPointF& centre, double radius, double startDeg, double spanDeg) {
        // A round shape with no radius gets no handles.
        if (radius <= 0)
            return;
        // A full or zero span gets four compass handles; a sector from 0 spanning 90 gets handles
        // at 0, 45 and 90 degrees. y grows downward, so angles run clockwise on screen.
        const bool whole = spanDeg >= 360 || spanDeg <= -360 || spanDeg == 0;
        const QVector<double> angles = whole ? QVector<double>{0, 90, 180, 270}
                                             : QVector<double>{startDeg, startDeg + spanDeg / 2, startDeg + spanDeg};
        for (double deg : angles)
            out << centre + radius * QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg)));
    };
    if (IsAdjustable(DZS_Circle))
        for (const auto& it : l->circles)
            edge(v.Map(it.shape.cx, it.shape.cy), v.Length(double(it.shape.radius)), 0, 360);
    if (IsAdjustable(DZS_Annulus))
        for (const auto& it : l->annuli) {
            const AnnulusShape& a = it.shape;
            const double span = double(a.endAngle) - double(a.startAngle);
            // The same angles serve both edges, so an annulus's outer and inner handles line up
            // radially.
            edge(v.Map(a.cx, a.cy), v.Length(double(a.outerRadius)), a.startAngle, span);
            edge(v.Map(a.cx, a.cy), v.Length(double(a.innerRadius)), a.startAngle, span);
        }
    // Corners of the polygons: each one can be dragged.
    if (IsAdjustable(DZS_Polygon))
        for (const auto& it : l->polygons)
            for (const QPointF& q : it.shape.points)
                out << v.Map(q);
    return out;
}

QVector<QPointF> PLXRenderWidget::EditHandles() const
{
    // Takes the lock itself, for callers outside paintEvent; HandleCentres must not be called with
    // m_mutex already held by the same thread.
    std::unique_lock<std::mutex> lock(m_mutex);
    return HandleCentres(m_scene, CurrentView());
}

void PLXRenderWidget::PaintEditOverlay(QPainter& p, const PLXShapeScene& scene, const PLXRender::View& v)
{
    // Runs with m_mutex held by paintEvent, reading the scene passed in. It uses the default
    // style, not layer styles.
    if (m_editLayer < 0)
        return;
    const DefaultShapeParam style = GetDefaultShapeParam();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(style.outline, 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Handles: white squares where a drag reshapes; a rotatable rectangle's rotate handle besides.
    const QSizeF hs(qMax(4, style.handleW), qMax(4, style.handleH));
    // Handles are white squares at least 4 x 4 px, outlined in the style's outline colour with a 1
    // px cosmetic pen.
    p.setBrush(Qt::white);
    for (const QPointF& c : HandleCentres(scene, v))
        p.drawRect(QRectF(c - QPointF(hs.width() / 2, hs.height() / 2), hs));
    const PLXShapeLayer* l = scene.FindLayer(m_editLayer);
    if (l != nullptr && m_adjustRect && IsAdjustable(DZS_Rect))
        for (const auto& it : l->rects) {
            // Only adjustable rectangles with flags[1] get the rotate handle: a line from the top
            // edge's middle to a circle the size of a handle.
            if (!it.adjustable || !it.shape.flags[1])
                continue;
            QPolygonF d;
            for (const QPointF& c : PLXRender::RectCorners(it.shape, v.imageSize))
                d << v.Map(c);
            const QPointF h = RotateHandle(d);
            p.drawLine((d[0] + d[1]) / 2, h);
            p.drawEllipse(h, hs.width() / 2, hs.height() / 2);
        }
    p.setBrush(Qt::NoBrush);
    // The shape being drawn.
    pen.setStyle(Qt::DashLine);
    // The rubber band is dashed and at least 1 px wide.
    pen.setWidth(qMax(1, style.lineWidth));
    p.setPen(pen);
    // Shown only after a drag of 3 px, the same threshold FinishDrawing applies. The annulus
    // preview's hole is half the radius, as FinishDrawing makes it.
    if (m_op == Op::Draw && Dist(m_pressPos, m_lastPos) >= kMinDrag) {
        const QPointF a = m_pressPos, b = m_lastPos;
        switch (m_drawShape) {
        case DZS_Line:
            p.drawLine(a, b);
            break;
        case DZS_Rect:
        case DZS_RotRect:
            p.drawRect(QRectF(a, b).normalized());
            break;
        case DZS_Circle:
            p.drawEllipse(a, Dist(a, b), Dist(a, b));
            break;
        case DZS_Annulus:
            p.drawEllipse(a, Dist(a, b), Dist(a, b));
            p.drawEllipse(a, Dist(a, b) / 2, Dist(a, b) / 2);
            break;
        default:
            break;
        }
    } else if (m_op == Op::Polygon && !m_polygon.isEmpty()) {
        // A polygon in progress shows its placed corners plus a segment to the pointer.
        QPolygonF d;
        for (const QPointF& f : m_polygon)
            d << v.Map(f);
        d << m_lastPos;
        p.drawPolyline(d);
    }
    p.restore();
}

// ---- mouse editing ----

void PLXRenderWidget::SetCurrentEditType(int layer)
{
    // A negative layer turns editing off. Hover, any operation and a polygon in progress are
    // dropped.
    m_editLayer = layer;
    m_hover = Hit();
    m_op = Op::None;
    m_polygon.clear();
    update();
}

void PLXRenderWidget::SetMouseDrawShape(DrawZoomShape shape)
{
    // Cancels drawing in progress but not an adjust or pan. DZS_None returns the mouse to
    // adjusting and panning.
    m_drawShape = shape;
    if (m_op == Op::Polygon || m_op == Op::Draw)
        m_op = Op::None;
    m_polygon.clear();
    setCursor(shape == DZS_None ? Qt::ArrowCursor : Qt::CrossCursor);
    update();
}

void PLXRenderWidget::SetAdjustShapeAvailable(bool on, int shape)
{
    // shape 0 allows adjusting every kind; otherwise only that kind, with both rectangle kinds
    // counted as one.
    m_adjustOn = on;
    m_adjustKind = shape;
}

void PLXRenderWidget::SetAdjustRectEnable(bool on)
{
    m_adjustRect = on;
    update();
}

void PLXRenderWidget::SetDragImageAvailable(bool on)
{
    m_dragImage = on;
}

void PLXRenderWidget::SetMaxDragDrawNum(int n)
{
    // n of 0 or less means no limit on shapes drawn per layer and kind.
    m_maxDrawNum = n;
}

void PLXRenderWidget::SetMouseCursorTypeFilePath(_MOUSE_CURSOR_TYPE_ type, const QString& path)
{
    // Types outside the enum are ignored.
    if (type >= MCT_Rotate && type <= MCT_Corner)
        m_cursorPaths[type] = path;
}

QCursor PLXRenderWidget::CursorFor(_MOUSE_CURSOR_TYPE_ type) const
{
    // A custom pixmap is loaded from its file on every call; a path that does not load falls back
    // to the built-in cursor. MCT_Move takes the default branch.
    if (type >= MCT_Rotate && type <= MCT_Corner && !m_cursorPaths[type].isEmpty()) {
        const QPixmap pix(m_cursorPaths[type]);
        if (!pix.isNull())
            return QCursor(pix);
    }
    switch (type) {
    case MCT_Rotate:
        return QCursor(Qt::PointingHandCursor);
    case MCT_Corner:
        return QCursor(Qt::SizeFDiagCursor);
    default:
        return QCursor(Qt::SizeAllCursor);
    }
}

bool PLXRenderWidget::IsHoverShape() const
{
    return m_hover.kind != DZS_None;
}

bool PLXRenderWidget::IsAdjustable(int kind) const
{
    // Needs adjusting switched on and an edit layer. Example: with m_adjustKind DZS_RotRect, a
    // DZS_Rect is adjustable too.
    if (!m_adjustOn || m_editLayer < 0)
        return false;
    if (m_adjustKind == 0 || m_adjustKind == kind)
        return true;
    return IsRectKind(m_adjustKind) && IsRectKind(kind);
}

PLXRenderWidget::Hit PLXRenderWidget::HitTest(const QPointF& pos) const
{
    // Priority: points, lines, every rectangle's handles, rectangle interiors, circles, annuli,
    // polygon corners, polygon interiors. Within a kind the last-added item wins, since it is
    // painted on top.
    Hit hit;
    if (m_editLayer < 0 || m_image.isNull())
        return hit;
    std::unique_lock<std::mutex> lock(m_mutex);
    const PLXShapeLayer* l = m_scene.FindLayer(m_editLayer);
    if (!l)
        return hit;
    const PLXRender::View v = CurrentView();
    auto found = [&hit](int kind, int index, int part) {
        hit.kind = kind;
        hit.index = index;
        hit.part = part;
        return true;
    };
    auto test = [&]() -> bool {
        // Points take 8 px, 2 more than other shapes, so a small marker is easier to grab.
        if (IsAdjustable(DZS_Point))
            for (int i = l->points.size() - 1; i >= 0; --i)
                if (Dist(pos, v.Map(l->points[i].shape.x, l->points[i].shape.y)) <= kHitTol + 2)
                    return found(DZS_Point, i, 0);
        if (IsAdjustable(DZS_Line))
            for (int i = l->lines.size() - 1; i >= 0; --i) {
                const LineShape& s = l->lines[i].shape;
                if (DistToSegment(pos, v.Map(s.x1, s.y1), v.Map(s.x2, s.y2)) <= kHitTol)
                    return found(DZS_Line, i, 0);
            }
        if (IsAdjustable(DZS_Rect)) {
            // Two passes so that a handle of any rectangle beats the interior of another rectangle
            // covering it.
            for (int pass = 0; pass < 2; ++pass)
                for (int i = l->rects.size() - 1; i >= 0; --i) {
                    const auto& it = l->rects[i];
                    if (!it.adjustable)
                        continue;
                    QPolygonF d;
                    for (const QPointF& c : PLXRender::RectCorners(it.shape, v.imageSize))
                        d << v.Map(c);
                    // The hit kind comes from the rotatable flag, not from the kind the rectangle
                    // was drawn as.
                    const int kind = it.shape.flags[1] ? DZS_RotRect : DZS_Rect;
                    if (pass == 0 && m_adjustRect) {
                        // Parts 1 to 4 are corners 0 to 3 in RectCorners order.
                        for (int c = 0; c < 4; ++c)
                            if (Dist(pos, d[c]) <= kHitTol)
                                return found(kind, i, c + 1);
                        if (it.shape.flags[1] && Dist(pos, RotateHandle(d)) <= kHitTol)
                            return found(kind, i, 5);
                    }
                    if (pass == 1 && d.containsPoint(pos, Qt::OddEvenFill))
                        return found(kind, i, 0);
                }
        }
        // Round shapes: the outer edge resizes, an annulus's inner edge sets its hole, the inside moves.
        auto round = [&](int kind, const auto& items, auto outer, auto inner) {
            if (!IsAdjustable(kind))
                return false;
            for (int i = items.size() - 1; i >= 0; --i) {
                const auto& s = items[i].shape;
                const double d = Dist(pos, v.Map(s.cx, s.cy)), r = v.Length(double(outer(s)));
                // Within 6 px either side of the outer edge is part 6. Example: radius 50 px with
                // the pointer 54 px from the centre resizes; at 40 px it moves.
                if (std::abs(d - r) <= kHitTol)
                    return found(kind, i, 6);
                const double hole = v.Length(double(inner(s)));
                // Circles pass an inner radius of 0, so only annuli can give part 7.
                if (hole > 0 && std::abs(d - hole) <= kHitTol)
                    return found(kind, i, 7);
                // Anywhere inside the outer edge moves the shape, including an annulus's hole.
                if (d < r)
                    return found(kind, i, 0);
            }
            return false;
        };
        if (round(DZS_Circle, l->circles, [](const CircleShape& s) { return s.radius; }, [](const CircleShape&) { return 0.0f; })
            || round(DZS_Annulus, l->annuli, [](const AnnulusShape& s) { return s.outerRadius; },
                     [](const AnnulusShape& s) { return s.innerRadius; }))
            return true;
        // The corners of every polygon are tested before any polygon's interior.
        if (IsAdjustable(DZS_Polygon))
            for (int i = l->polygons.size() - 1; i >= 0; --i)
                for (int k = 0; k < l->polygons[i].shape.points.size(); ++k)
                    if (Dist(pos, v.Map(l->polygons[i].shape.points[k])) <= kHitTol)
                        return found(DZS_Polygon, i, kVertexPart + k);
        if (IsAdjustable(DZS_Polygon))
            for (int i = l->polygons.size() - 1; i >= 0; --i) {
                QPolygonF d;
                for (const QPointF& q : l->polygons[i].shape.points)
                    d << v.Map(q);
                if (d.containsPoint(pos, Qt::OddEvenFill))
                    return found(DZS_Polygon, i, 0);
            }
        return false;
    };
    // The boolean only stops the search early; found has already filled hit.
    test();
    return hit;
}

int PLXRenderWidget::CountOnEditLayer(int kind) const
{
    // Both rectangle kinds count from one list. Used for the draw limit and for the index of a
    // newly added shape.
    std::unique_lock<std::mutex> lock(m_mutex);
    const PLXShapeLayer* l = m_scene.FindLayer(m_editLayer);
    if (!l)
        return 0;
    switch (kind) {
    case DZS_Point: return l->points.size();
    case DZS_Line: return l->lines.size();
    case DZS_Circle: return l->circles.size();
    case DZS_Rect:
    case DZS_RotRect: return l->rects.size();
    case DZS_Polygon: return l->polygons.size();
    case DZS_Annulus: return l->annuli.size();
    default: return 0;
    }
}

void PLXRenderWidget::mousePressEvent(QMouseEvent* e)
{
    // Only the left button edits, and paint-only widgets never do.
    if (e->button() != Qt::LeftButton || m_paintOnly) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPointF pos = e->localPos();
    m_pressPos = m_lastPos = pos;
    m_changed = false;
    // Drawing takes precedence over adjusting while a draw shape is chosen. A point drawn with a
    // press becomes a shape on release.
    if (m_editLayer >= 0 && m_drawShape != DZS_None && !m_image.isNull()) {
        // A full layer blocks starting a new shape but not adding corners to a polygon already in
        // progress.
        const bool full = m_maxDrawNum > 0 && CountOnEditLayer(m_drawShape) >= m_maxDrawNum;
        if (m_drawShape == DZS_Polygon) {
            if (m_op != Op::Polygon) {
                if (full)
                    return;
                m_polygon.clear();
                m_op = Op::Polygon;
            }
            // Polygon corners are stored as clamped fractions, so zoom or pan between clicks does
            // not move them.
            m_polygon.append(Clamp01(CurrentView().Unmap(pos)));
            update();
        } else if (!full) {
            m_op = Op::Draw;
        }
        return;
    }
    m_active = HitTest(pos);
    if (m_active.kind != DZS_None) {
        const int idx = m_active.index;
        // The shape is snapshotted under the lock; every drag applies to this snapshot, and the
        // index is checked again.
        std::unique_lock<std::mutex> lock(m_mutex);
        const PLXShapeLayer* l = m_scene.FindLayer(m_editLayer);
        // Another thread may have replaced the layer since the hit test.
        auto start = [idx](const auto& items, auto& out) {
            if (idx >= items.size())
                return false;
            out = items[idx].shape;
            return true;
        };
        bool ok = l != nullptr;
        switch (ok ? m_active.kind : DZS_None) {
        case DZS_Point: ok = start(l->points, m_startPoint); break;
        case DZS_Line: ok = start(l->lines, m_startLine); break;
        case DZS_Rect:
        case DZS_RotRect: ok = start(l->rects, m_startRect); break;
        case DZS_Circle: ok = start(l->circles, m_startCircle); break;
        case DZS_Annulus: ok = start(l->annuli, m_startAnnulus); break;
        case DZS_Polygon: ok = start(l->polygons, m_startPolygon); break;
        default: ok = false; break;
        }
        if (!ok) {
            m_active = Hit();
            return;
        }
        // Part to operation: 0 move, 5 rotate, 6 and 7 radius, 10 and up polygon corner, 1 to 4
        // rectangle corner.
        m_op = m_active.part == 0                 ? Op::Move
               : m_active.part == 5               ? Op::Rotate
               : m_active.part == 6 || m_active.part == 7 ? Op::Radius
               : m_active.part >= kVertexPart     ? Op::Vertex
                                                  : Op::Corner;
        return;
    }
    // Panning starts only when nothing was hit and dragging the picture is allowed.
    if (m_dragImage && !m_image.isNull()) {
        m_op = Op::Pan;
        m_pressOffset = m_offset;
        setCursor(Qt::ClosedHandCursor);
    }
}

void PLXRenderWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->localPos();
    if (!m_image.isNull()) {
        // From the pixel position directly: a round trip through fractions can land one short.
        const QPointF ip = (pos - m_offset) / m_zoom;
        const int px = int(std::floor(ip.x())), py = int(std::floor(ip.y()));
        const bool inside = px >= 0 && py >= 0 && px < m_size.width() && py < m_size.height();
        emit SigMouseInImagePosChanged(inside ? QPoint(px, py) : QPoint(-1, -1));
    }
    m_lastPos = pos;
    // Adjusting goes through ApplyAdjust; with no operation the hover and cursor are refreshed.
    switch (m_op) {
    case Op::Pan:
        m_offset = m_pressOffset + (pos - m_pressPos);
        update();
        break;
    case Op::Draw:
    case Op::Polygon:
        update();
        break;
    case Op::Move:
    case Op::Rotate:
    case Op::Corner:
    case Op::Radius:
    case Op::Vertex:
        ApplyAdjust(pos);
        break;
    case Op::None:
        UpdateHoverCursor(pos);
        break;
    }
    QWidget::mouseMoveEvent(e);
}

void PLXRenderWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const QPointF pos = e->localPos();
    const Op op = m_op;
    // The operation stays open; double-click closes the polygon.
    if (op == Op::Polygon)
        return; // goes on until a double-click
    m_op = Op::None;
    if (op == Op::Draw) {
        FinishDrawing(pos);
    } else if (op == Op::Move || op == Op::Rotate || op == Op::Corner || op == Op::Radius || op == Op::Vertex) {
        // Emitted only when a move actually changed the shape, so a plain click sends nothing.
        if (m_changed)
            emit SigShapeChanged(m_active.kind, m_active.index);
    } else if (op == Op::Pan) {
        unsetCursor();
    }
    // The cursor is recomputed for what now lies under the pointer.
    UpdateHoverCursor(pos);
    update();
}

void PLXRenderWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_op != Op::Polygon || e->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(e);
        return;
    }
    // The double-click's first click already placed the last vertex.
    if (m_polygon.size() < 3)
        return;
    // Fewer than three corners keep collecting. The new polygon is appended last, so its index is
    // count minus one.
    PolygonShape s;
    s.points = m_polygon;
    m_polygon.clear();
    m_op = Op::None;
    AddPolygon(s, true, m_editLayer);
    emit SigShapeChanged(DZS_Polygon, CountOnEditLayer(DZS_Polygon) - 1);
}

void PLXRenderWidget::FinishDrawing(const QPointF& end)
{
    const PLXRender::View v = CurrentView();
    // Both ends are clamped into the image. The radius below is measured from the unclamped drag.
    const QPointF f0 = Clamp01(v.Unmap(m_pressPos)), f1 = Clamp01(v.Unmap(end));
    const double dragged = Dist(m_pressPos, end);
    const int layer = m_editLayer;
    const int kind = m_drawShape;
    // Any shape but a point needs a 3 px drag; shorter releases only clear the rubber band.
    if (kind != DZS_Point && dragged < kMinDrag) {
        update();
        return;
    }
    // Device pixels to a fraction of the width: a 100 px drag on a 1000 px picture at zoom 0.5
    // gives 0.2.
    const float radius = float(dragged / (m_size.width() * m_zoom));
    switch (kind) {
    case DZS_Point: {
        PointShape s;
        s.x = f0.x();
        s.y = f0.y();
        AddPoint(s, true, layer);
        break;
    }
    case DZS_Line: {
        LineShape s;
        s.x1 = f0.x();
        s.y1 = f0.y();
        s.x2 = f1.x();
        s.y2 = f1.y();
        AddLine(s, true, layer);
        break;
    }
    case DZS_Rect:
    case DZS_RotRect: {
        RectShape s;
        // The two corners are normalised; only DZS_RotRect sets the rotatable flag.
        s.x = qMin(f0.x(), f1.x());
        s.y = qMin(f0.y(), f1.y());
        s.w = std::abs(f1.x() - f0.x());
        s.h = std::abs(f1.y() - f0.y());
        s.flags[1] = kind == DZS_RotRect ? 1 : 0;
        AddRect(s, true, layer, true);
        break;
    }
    case DZS_Circle: {
        CircleShape s;
        s.cx = f0.x();
        s.cy = f0.y();
        s.radius = radius;
        AddCircle(s, true, layer);
        break;
    }
    case DZS_Annulus: {
        AnnulusShape s;
        s.cx = f0.x();
        s.cy = f0.y();
        s.outerRadius = radius;
        // The hole starts at half the outer radius, as the rubber band previewed it.
        s.innerRadius = radius / 2;
        s.startAngle = 0;
        s.endAngle = 360;
        AddAnnulus(s, true, layer);
        break;
    }
    default:
        return;
    }
    // The new shape was appended last, so its index is count minus one.
    emit SigShapeChanged(kind, CountOnEditLayer(kind) - 1);
}

void PLXRenderWidget::ApplyAdjust(const QPointF& pos)
{
    const PLXRender::View v = CurrentView();
    // The drag is in fractions from the press and applied to the start snapshot, not added up move
    // by move, so rounding does not build up and dragging back restores the shape exactly.
    const QPointF d = v.Unmap(pos) - v.Unmap(m_pressPos);
    const int idx = m_active.index;
    const QSizeF is = v.imageSize;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The layer is looked up without creating one; if it is gone, the drag does nothing.
    PLXShapeLayer* l = m_scene.layers.contains(m_editLayer) ? &m_scene.layers[m_editLayer] : nullptr;
    if (!l)
        return;
    switch (m_active.kind) {
    case DZS_Point:
        if (idx < l->points.size()) {
            l->points[idx].shape.x = m_startPoint.x + d.x();
            l->points[idx].shape.y = m_startPoint.y + d.y();
        }
        break;
    case DZS_Line:
        if (idx < l->lines.size()) {
            LineShape& s = l->lines[idx].shape;
            s.x1 = m_startLine.x1 + d.x();
            s.y1 = m_startLine.y1 + d.y();
            s.x2 = m_startLine.x2 + d.x();
            s.y2 = m_startLine.y2 + d.y();
        }
        break;
    case DZS_Rect:
    case DZS_RotRect: {
        if (idx >= l->rects.size())
            return;
        RectShape& s = l->rects[idx].shape;
        const RectShape& r0 = m_startRect;
        if (m_op == Op::Move) {
            s.x = r0.x + d.x();
            s.y = r0.y + d.y();
        } else if (m_op == Op::Rotate) {
            const QPointF c = v.Map(PLXRender::RectCentre(r0));
            // Pointer angle about the centre plus 90, so straight above the centre is 0 and
            // straight to the right is 90. It is then normalised to (-180, 180].
            double a = qRadiansToDegrees(std::atan2(pos.y() - c.y(), pos.x() - c.x())) + 90.0;
            while (a > 180)
                a -= 360;
            while (a <= -180)
                a += 360;
            s.angle = float(a);
        } else {
            // The opposite corner stays; the box keeps its angle.
            const QPolygonF corners = PLXRender::RectCorners(r0, is);
            // Part c + 1 is corner c, so the opposite corner is (part + 1) % 4: part 1 (corner 0)
            // keeps corner 2 fixed. The work is done in image pixels so the angle is not skewed by
            // the aspect.
            const QPointF o(corners[(m_active.part + 1) % 4].x() * is.width(), corners[(m_active.part + 1) % 4].y() * is.height());
            const QPointF f = v.Unmap(pos);
            const QPointF q(f.x() * is.width(), f.y() * is.height());
            const double a = qDegreesToRadians(double(r0.angle));
            const QPointF dv = q - o;
            // The drag vector is rotated by minus the angle into the box's own axes, which gives
            // the unrotated width and height; at angle 0, lx and ly are simply dx and dy.
            const double lx = dv.x() * std::cos(a) + dv.y() * std::sin(a);
            const double ly = -dv.x() * std::sin(a) + dv.y() * std::cos(a);
            const QPointF c = (o + q) / 2;
            s.w = std::abs(lx) / is.width();
            s.h = std::abs(ly) / is.height();
            // The centre is the midpoint of the fixed and dragged corners; RectWithCentre turns it
            // back into a top-left.
            s = PLXRender::RectWithCentre(s, QPointF(c.x() / is.width(), c.y() / is.height()));
        }
        break;
    }
    case DZS_Circle:
        if (idx < l->circles.size()) {
            CircleShape& s = l->circles[idx].shape;
            if (m_op == Op::Radius) {
                // The new radius is the pointer's distance from the centre, as a fraction of the
                // width.
                s.radius = float(Dist(pos, v.Map(m_startCircle.cx, m_startCircle.cy)) / (is.width() * v.zoom));
            } else {
                s.cx = m_startCircle.cx + d.x();
                s.cy = m_startCircle.cy + d.y();
            }
        }
        break;
    case DZS_Annulus:
        if (idx < l->annuli.size()) {
            AnnulusShape& s = l->annuli[idx].shape;
            if (m_op == Op::Radius && m_active.part == 7) {
                // the hole stays inside the ring, at least a pixel wide
                const float pixel = float(1.0 / is.width());
                const float inner = float(Dist(pos, v.Map(m_startAnnulus.cx, m_startAnnulus.cy)) / (is.width() * v.zoom));
                // The hole is bounded from one pixel to the outer radius minus one pixel; the qMax
                // keeps the range valid for rings under 2 px. Example: 1000 px wide gives a pixel
                // of 0.001, so an outer radius of 0.1 bounds the hole to 0.001..0.099.
                s.innerRadius = qBound(pixel, inner, qMax(pixel, m_startAnnulus.outerRadius - pixel));
            } else if (m_op == Op::Radius) {
                const float outer = float(Dist(pos, v.Map(m_startAnnulus.cx, m_startAnnulus.cy)) / (is.width() * v.zoom));
                // Resizing the outer edge keeps the hole's ratio: 0.2 inside 0.4 is 0.5, so a new
                // outer 0.3 gives a hole of 0.15. With no start radius the ratio is 0.5.
                const float ratio = m_startAnnulus.outerRadius > 0 ? m_startAnnulus.innerRadius / m_startAnnulus.outerRadius : 0.5f;
                s.outerRadius = outer;
                s.innerRadius = outer * ratio;
            } else {
                s.cx = m_startAnnulus.cx + d.x();
                s.cy = m_startAnnulus.cy + d.y();
            }
        }
        break;
    case DZS_Polygon:
        if (idx < l->polygons.size()) {
            QVector<QPointF>& pts = l->polygons[idx].shape.points;
            const int vertex = m_active.part - kVertexPart;
            if (m_op == Op::Vertex) {
                // A dragged corner is clamped into the image; a whole-polygon move shifts every
                // corner by the same drag.
                if (vertex < pts.size() && vertex < m_startPolygon.points.size())
                    pts[vertex] = Clamp01(m_startPolygon.points[vertex] + d);
            } else {
                for (int i = 0; i < pts.size() && i < m_startPolygon.points.size(); ++i)
                    pts[i] = m_startPolygon.points[i] + d;
            }
        }
        break;
    default:
        return;
    }
    lock.unlock();
    // Marks the operation changed, so the release emits SigShapeChanged.
    m_changed = true;
    update();
}

void PLXRenderWidget::UpdateHoverCursor(const QPointF& pos)
{
    // In draw mode there is no hit testing and the cursor is always a cross.
    m_hover = m_drawShape == DZS_None ? HitTest(pos) : Hit();
    if (m_drawShape != DZS_None)
        setCursor(Qt::CrossCursor);
    else if (m_hover.kind == DZS_None)
        setCursor(m_dragImage ? Qt::OpenHandCursor : Qt::ArrowCursor);
    else if (m_hover.part == 5)
        setCursor(CursorFor(MCT_Rotate));
    else if (m_hover.part >= kVertexPart)
        setCursor(Qt::CrossCursor);
    else if (m_hover.part == 0)
        setCursor(CursorFor(MCT_Move));
    else
        setCursor(CursorFor(MCT_Corner));
}

void PLXRenderWidget::DeleteShapeAfterBtnRightClick()
{
    // Deletes the shape last found under the pointer; hover is cleared when the pointer leaves.
    // Shapes after it shift down by one, and the emitted index is the removed position.
    const Hit h = m_hover;
    if (h.kind == DZS_None)
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_scene.layers.contains(m_editLayer))
            return;
        PLXShapeLayer& l = m_scene.layers[m_editLayer];
        auto removeAt = [&h](auto& vec) {
            if (h.index >= 0 && h.index < vec.size())
                vec.removeAt(h.index);
        };
        switch (h.kind) {
        case DZS_Point: removeAt(l.points); break;
        case DZS_Line: removeAt(l.lines); break;
        case DZS_Rect:
        case DZS_RotRect: removeAt(l.rects); break;
        case DZS_Circle: removeAt(l.circles); break;
        case DZS_Annulus: removeAt(l.annuli); break;
        case DZS_Polygon: removeAt(l.polygons); break;
        default: break;
        }
    }
    m_hover = Hit();
    update();
    emit SigShapeChanged(h.kind, h.index);
}

void PLXRenderWidget::wheelEvent(QWheelEvent* e)
{
    if (m_image.isNull() || m_paintOnly) {
        QWidget::wheelEvent(e);
        return;
    }
    // Only vertical wheel movement zooms.
    const int dy = e->angleDelta().y();
    if (dy == 0)
        return;
    // Each event is one step about the pointer, whatever the size of its delta.
    SetUsersZoomAbout(dy > 0 ? m_zoom * kZoomStep : m_zoom / kZoomStep, e->position());
    e->accept();
}

void PLXRenderWidget::leaveEvent(QEvent* e)
{
    // Leaving reports "outside the picture", as a move outside it would.
    emit SigMouseInImagePosChanged(QPoint(-1, -1));
    // Hover is cleared only when no operation runs, so a drag that leaves the widget keeps its
    // state.
    if (m_op == Op::None)
        m_hover = Hit();
    QWidget::leaveEvent(e);
}
