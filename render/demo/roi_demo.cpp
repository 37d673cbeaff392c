// A tool's ROI edited on the image view of a simulated camera: the tool's editor opens beside
// the view, its ROI is drawn on the frame; "Run once" shows the tool's result inside the new ROI.
//   roi_demo [camera index] [tool type, default blob] [screenshot.png]
// With a screenshot path the steps run by themselves as a person would do them (Clear, Draw, a
// drag on the image, Run once) and the window is grabbed before (<path>_before.png) and after.

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>


#include "DemoDisplay.h"
#include "DemoFeed.h"
#include "IYdToolBoxInterface.h"
#include "PLXRenderWidget.h"
#include "YdUtilInteface.h"
#include "YdRoiOperateWidget.h"
#include "YfRenderWidget.h"

namespace {

void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A person's drag on the image, from one image fraction to another.
void Drag(PLXRenderWidget* w, QPointF from, QPointF to)
{
    const QPoint a = w->MapImageToWidget(from), b = w->MapImageToWidget(to);
    Send(w, QEvent::MouseButtonPress, a, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        Send(w, QEvent::MouseMove, a + (b - a) * i / 4, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, b, Qt::NoButton);
}

void ClickRowButton(QWidget* editor, const QString& button)
{
    for (QPushButton* b : editor->findChildren<QPushButton*>(button))
        if (b->isVisible()) {
            b->click();
            return;
        }
}

} // namespace

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    DemoFeed feed;
    feed.camera = args.size() > 1 ? args.at(1).toInt() : 1;
    const QString type = args.size() > 2 ? args.at(2) : QStringLiteral("blob");
    const QString shot = args.size() > 3 ? args.at(3) : QString();

    IYdDeviceControl* camera = feed.Login();
    if (camera == nullptr)
        return 1;
    IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
    const int tool = camera->FindModuleByType(type.toUtf8().constData());
    if (toolBox == nullptr || tool < 0) {
        qWarning("No tool box plug-in or no tool of type %s.", qPrintable(type));
        return 1;
    }
    YdUtilInteface::SetViewState(2);
    YdUtilInteface::SetCurrentModuleID(tool);
    toolBox->SetDevice(camera);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ROI editing"));
    auto* centre = new QWidget(&window);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    feed.view = new YfRenderWidget(0, centre, false);
    row->addWidget(feed.view, 1);
    auto* side = new QWidget(centre);
    side->setFixedWidth(420);
    auto* column = new QVBoxLayout(side);
    auto* runOnce = new QPushButton(QObject::tr("Run once"), side);
    column->addWidget(runOnce);
    row->addWidget(side);
    window.setCentralWidget(centre);
    window.resize(QGuiApplication::primaryScreen()->availableSize());
    window.show();

    camera->RegisterResultCallback(&DemoFeed::OnResult, &feed);
    QObject::connect(runOnce, &QPushButton::clicked, [camera] { camera->RunOnce(); });
    column->addStretch(1);
    // The editor is a window of its own; it goes over the side column.
    QWidget* editor = toolBox->OpenToolEditor(quint16(tool), false, false, &window);
    if (editor != nullptr) {
        side->setFixedWidth(qMax(side->width(), editor->width()));
        QApplication::processEvents();
        editor->move(side->mapToGlobal(QPoint(0, runOnce->height() + 16)));
    }
    camera->RunOnce();

    if (!shot.isEmpty()) {
        auto* poll = new QTimer(&app);
        int step = 0;
        QObject::connect(poll, &QTimer::timeout, &app, [&] {
            if (step == 0 && feed.frames >= 1) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("_before.png")));
                ClickRowButton(editor, QStringLiteral("btnClear"));
                ClickRowButton(editor, QStringLiteral("btnDraw"));
                Drag(feed.view->GetRenderWidget(), {0.08, 0.1}, {0.42, 0.55});
                runOnce->click();
                // The pop-ups of the view, for the picture: a drawing hint, the histogram of a
                // tool that has one, the image ROI's Finish/Cancel bar.
                feed.view->ToggleDrawingHint(QStringLiteral("rect_roi"));
                ClickRowButton(editor, QStringLiteral("btnShowHist"));
                if (QWidget* bar = feed.view->GetRoiOperate())
                    bar->show();
                step = 1;
            } else if (step == 1 && feed.frames >= 2) {
                poll->stop();
                QTimer::singleShot(200, &app, [&] {
                    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
                    app.quit();
                });
            }
        });
        poll->start(50);
        QTimer::singleShot(20000, &app, &QApplication::quit);
    }
    const int rc = app.exec();
    toolBox->Reset();
    toolBox->SetDevice(nullptr);
    feed.Logout(camera);
    return rc;
}
