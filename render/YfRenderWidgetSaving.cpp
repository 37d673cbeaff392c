// Saved pictures: the result painted into a copy of a frame, written through a temporary file.
#include "YfRenderWidget.h"

#include "SaveFile.h"

#include "IYdDeviceControl.h"
#include "PLXRender.h"
#include "PLXRenderWidget.h"
#include "ResultDisplayChoice.h"
#include "ResultRenderer.h"
#include "YdUtilInteface.h"

#include <QFileInfo>
#include <mutex>

namespace {

template <class T>
void AddToLayer(QVector<PLXShapeItem<T>>& items, const QVector<T>& shapes, const DefaultShapeParam& style)
{
    items.reserve(items.size() + shapes.size());
    for (const T& shape : shapes)
        items.append(PLXShapeItem<T>{shape, style, false});
}

} // namespace

bool YfRenderWidget::PaintResultToFile(const QString& path, const QImage& image, const SOLUTION_RESULT* result)
{
    // Runs on the plug-in's image-saving thread: no widget is touched; the shapes are built by
    // the painter's rules and drawn on a copy of the picture.
    static std::mutex s_paintMutex;
    if (image.isNull() || result == nullptr || path.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(s_paintMutex);
    ResultRenderer::Context ctx;
    ctx.device = GetBoundDevice();
    if (ctx.device == nullptr)
        return false;
    ctx.colours = ResultRenderer::Colours::FromSettings();
    ctx.multi = YdUtilInteface::IsMultiCameraMode() == 1;
    ctx.painter = true;
    ctx.runMode = YdUtilInteface::GetRunMode();
    ctx.viewState = YdUtilInteface::GetViewState();
    ctx.module = -2;
    ctx.showAll = true;
    ctx.hidden = ResultDisplayChoice::Hidden(YdUtilInteface::GetCurrentCameraIndex());
    const ResultRenderer::Output out = ResultRenderer(ctx).Render(*result);

    // The result look, not the process-wide style an ROI edit may have left.
    const DefaultShapeParam style;
    PLXShapeScene scene;
    PLXShapeLayer& layer = scene.Layer(kResultLayer);
    AddToLayer(layer.points, out.points, style);
    AddToLayer(layer.lines, out.lines, style);
    AddToLayer(layer.circles, out.circles, style);
    AddToLayer(layer.annuli, out.annuli, style);
    AddToLayer(layer.rects, out.rects, style);
    AddToLayer(layer.strings, out.strings, style);
    QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (!PLXRender::PaintShapes(picture, scene))
        return false;
    QString format = QFileInfo(path).suffix().toUpper();
    if (format.isEmpty())
        format = QStringLiteral("JPG");
    const bool jpeg = format == QLatin1String("JPG") || format == QLatin1String("JPEG");
    // Made in the folder as it was checked (SysPort::SaveFile): another user's link, a pipe or a
    // device in the file's place is left as it is, and a folder swapped meanwhile is not followed.
    SysPort::SaveFile file(path);
    if (!file.open())
        return false;
    if (!picture.save(&file, format.toLatin1().constData(), jpeg ? 95 : -1)) {
        file.Cancel();
        return false;
    }
    return file.Commit();
}
