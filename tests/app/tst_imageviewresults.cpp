// What the main window's image view draws of the results, as a person meets it: tools unticked in
// Result Display draw nothing (shapes or mask) on the run page; pictures saved locally carry the
// result shapes and the OK/NG badge; a camera's mask buffer goes with its logout.

#include <QtTest>

#include <QDirIterator>
#include <QTemporaryDir>

#include "CfgResultShowDialog.h"
#include "CfgSelectItemWidget.h"
#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "MaskOverlayCache.h"
#include "PLXRenderWidget.h"
#include "QPrevTitleBar.h"
#include "ResultRenderer.h"
#include "SchemeRunWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

class tst_ImageViewResults : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }
    SchemeRunWidget* RunPage() const { return m_window->CentralWindow()->RunPage(); }
    int RectsOnView() const
    {
        QVector<RectShape> rects;
        View()->GetRenderWidget()->GetRects(rects, YfRenderWidget::kResultLayer);
        return rects.size();
    }
    // A mask over the picture: its own layer, or blended into a picture made for the zoom.
    bool MaskShown() const
    {
        PLXRenderWidget* render = View()->GetRenderWidget();
        return !render->GetDrawEraserWidget()->IsNull() || render->MaskInImage();
    }
    // What the run page draws of the shown result when `hidden` tools are left out.
    int RectsDrawnWithout(const QSet<int>& hidden) const
    {
        ResultRenderer::Context ctx;
        ctx.device = m_camera;
        ctx.colours = ResultRenderer::Colours::FromSettings();
        ctx.hidden = hidden;
        return ResultRenderer(ctx).Render(View()->CurrentResult()).rects.size();
    }
    // A run once with its frame on the view.
    void RunOnce()
    {
        const QImage before = View()->CurrentImage();
        QTest::mouseClick(RunPage()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!View()->CurrentImage().isNull() && View()->CurrentImage().cacheKey() != before.cacheKey(),
                                 15000);
        QTRY_VERIFY_WITH_TIMEOUT(RunPage()->RunOnceButton()->isEnabled(), 15000);
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        if (YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin())
            plugin->StopSaveImage(-1, false);
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // Two tools unticked in Result Display: the frame on show loses their shapes at once, later
    // frames never have them, and the blob's mask is not laid over the image.
    void untickedToolsDrawNothing()
    {
        const int blob = m_camera->FindModuleByType("blob");
        const int match = m_camera->FindModuleByType("patmatch");
        QVERIFY(blob > 0 && match > 0);
        RunOnce();
        QTRY_VERIFY(MaskShown());
        const int all = RectsOnView();
        QCOMPARE(all, RectsDrawnWithout({}));
        const int without = RectsDrawnWithout({blob, match});
        QVERIFY(without < all);

        bool answered = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            if (qobject_cast<CfgResultShowDialog*>(w) == nullptr)
                return 0;
            for (CfgSelectItemWidget* row : w->findChildren<CfgSelectItemWidget*>()) {
                const int id = row->GetItem().nToolID;
                if ((id == blob || id == match) && row->GetItem().bChecked)
                    QTest::mouseClick(row->CheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, row->CheckBox()->height() / 2));
            }
            answered = true;
            w->cOnOKClicked();
            return 1;
        });
        QTest::mouseClick(RunPage()->ResultDisplayButton(), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(RectsOnView(), without);

        RunOnce();
        QCOMPARE(RectsOnView(), RectsDrawnWithout({blob, match}));
        QVERIFY(RectsOnView() < RectsDrawnWithout({}));
        QTRY_VERIFY(!MaskShown());
    }

    // Local saving writes each picture with the result shapes and the OK/NG badge drawn in.
    void savedPictureCarriesTheResults()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        plugin->SetSaveImagePath(folder.path());
        QTest::mouseClick(View()->GetTitleBar()->SaveButton(), Qt::LeftButton);
        QTRY_COMPARE(plugin->GetSavingDeviceIndex(), 1);
        RunOnce();
        QString saved;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QDirIterator it(folder.path(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
                saved = it.hasNext() ? it.next() : QString();
                return !saved.isEmpty();
            },
            20000));
        plugin->StopSaveImage(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(!plugin->IsSavingImage(1), 20000);
        const QImage picture(saved);
        QVERIFY(!picture.isNull());
        // The badge sits at the top left in its own size: OK or NG as the file name says.
        const bool ok = saved.endsWith(QLatin1String("_OK.jpg"));
        QVERIFY(ok || saved.endsWith(QLatin1String("_NG.jpg")));
        const StringShape& badge = ResultRenderer::GetResultBadge(ok);
        QVERIFY(!badge.background.isNull());
        const QPoint probe(10, badge.background.height() / 2);
        const QColor want = badge.background.pixelColor(probe);
        const QColor got = picture.pixelColor(probe);
        QVERIFY2(qAbs(want.red() - got.red()) < 50 && qAbs(want.green() - got.green()) < 50
                     && qAbs(want.blue() - got.blue()) < 50,
                 qPrintable(QStringLiteral("badge %1, picture %2").arg(want.name(), got.name())));
    }

    // Logging the current camera out drops the mask buffer its frames grew.
    void logoutDropsTheMaskBuffer()
    {
        RunOnce();
        QTRY_VERIFY(MaskOverlayCache::Instance()->BufferLength(1) > 0);
        m_window->OnSigLogout(1);
        QCOMPARE(MaskOverlayCache::Instance()->BufferLength(1), 0u);
    }
};

QTEST_MAIN(tst_ImageViewResults)
#include "tst_imageviewresults.moc"
