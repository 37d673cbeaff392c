// What the main window's image view draws of the results, as a person meets it: tools unticked in
// Result Display draw nothing (shapes or mask) on the run page; pictures saved locally carry the
// result shapes and the OK/NG badge, which says what the image's badge and the run panel say; a
// camera's mask buffer goes with its logout.

#include <QtTest>

#include <QDirIterator>
#include <QPointer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "CSaveImageInfoDlg.h"
#include "YdSaveImageReportInterface.h"
#include "CfgResultShowDialog.h"
#include "CfgSelectItemWidget.h"
#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "MaskOverlayCache.h"
#include "PLXRender.h"
#include "PLXRenderWidget.h"
#include "QLocalCfg.h"
#include "RunInfoWidget.h"
#include "SchemeEditWidget.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "TVNCustomLineEdit.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "ResultRenderer.h"
#include "SchemeRunWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "CStepPushButton.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdEditStepWidget.h"
#include "YfRenderWidget.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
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

    // The verdict on the image's badge, empty without one.
    QString ViewBadge() const
    {
        QVector<StringShape> strings;
        View()->GetRenderWidget()->GetStrings(strings, YfRenderWidget::kResultLayer);
        for (const StringShape& s : strings)
            if (!s.background.isNull())
                return s.text;
        return QString();
    }
    QString PanelBadge() const
    {
        const QString image = RunPage()->RunInfo()->BadgeImage();
        return image.endsWith(QLatin1String("bg_ok.png")) ? QStringLiteral("OK")
               : image.endsWith(QLatin1String("bg_ng.png")) ? QStringLiteral("NG")
                                                            : QString();
    }
    // The badge drawn into a saved picture, told by the colour of its background.
    static QString PictureBadge(const QImage& picture)
    {
        QString best;
        int bestDistance = 150;
        for (bool ok : {true, false}) {
            const QImage& background = ResultRenderer::GetResultBadge(ok).background;
            const QPoint probe(10, background.height() / 2);
            const QColor want = background.pixelColor(probe);
            const QColor got = picture.pixelColor(probe);
            const int distance = qAbs(want.red() - got.red()) + qAbs(want.green() - got.green()) + qAbs(want.blue() - got.blue());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = ok ? QStringLiteral("OK") : QStringLiteral("NG");
            }
        }
        return best;
    }
    static QWidget* OpenToolEditor()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("YdToolEditor") && w->isVisible())
                return w;
        return nullptr;
    }
    // Opens Result Display on the run page, ticks or unticks the row of `toggle` and presses OK;
    // the rows as the dialog showed them: tool id -> ticked.
    QMap<int, bool> OpenResultDisplay(int toggle)
    {
        QMap<int, bool> rows;
        TVNCustomTest::PushExecAnswer([&rows, toggle](TVNCustomMainWindow* w) {
            if (qobject_cast<CfgResultShowDialog*>(w) == nullptr)
                return 0;
            for (CfgSelectItemWidget* row : w->findChildren<CfgSelectItemWidget*>()) {
                rows.insert(row->GetItem().nToolID, row->GetItem().bChecked);
                if (row->GetItem().nToolID == toggle)
                    QTest::mouseClick(row->CheckBox(), Qt::LeftButton, Qt::NoModifier,
                                      QPoint(8, row->CheckBox()->height() / 2));
            }
            w->cOnOKClicked();
            return 1;
        });
        QTest::mouseClick(RunPage()->ResultDisplayButton(), Qt::LeftButton);
        return rows;
    }
    // Edit > Tools > the tool's editor > Close > Exit Edit.
    void OpenAndCloseEditorInWizard(int tool)
    {
        QTest::mouseClick(RunPage()->EditButton(), Qt::LeftButton);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QVERIFY(m_window->CentralWindow()->IsEditPageShown());
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QCOMPARE(wizard->CurrentStep(), 2);
        ToolItemListWidget* list = wizard->ToolsPage()->List();
        ToolBasicItem* card = nullptr;
        for (int r = 0; r < list->count(); ++r)
            if (list->CardAt(r) != nullptr && list->CardAt(r)->GetToolID() == tool)
                card = list->CardAt(r);
        QVERIFY(card != nullptr);
        QTRY_VERIFY(!card->GetEditBtnRect().isEmpty());   // drawn once shown
        QTest::mousePress(card, Qt::LeftButton, {}, card->GetEditBtnRect().center());
        QTest::mouseRelease(card, Qt::LeftButton, {}, card->GetEditBtnRect().center());
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QTRY_VERIFY(OpenToolEditor() == nullptr);
        // Looked at: the run on the base image that Close asked for is on the view.
        QVERIFY(QTest::qWaitFor(
            [this] {
                DEVICE_RUNTIME_INFO counted;
                return !m_camera->IsRunning() && m_camera->GetRuntimeInfo(&counted)
                       && View()->CurrentResult().nTotalNum == counted.nTotalNum;
            },
            10000));
        QTest::mouseClick(m_window->findChild<TVNCustomPushButton*>(QStringLiteral("ExitEdit")), Qt::LeftButton);
        QVERIFY(!m_window->CentralWindow()->IsEditPageShown());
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
        // The Result Display choices live as long as the tool box: every tool drawn again.
        if (IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface()) {
            QMap<int, bool> shown;
            std::function<void(const QList<YdToolBox::BaseToolInfo>&)> all = [&](const QList<YdToolBox::BaseToolInfo>& tools) {
                for (const YdToolBox::BaseToolInfo& tool : tools) {
                    shown.insert(tool.nToolID, true);
                    all(tool.lstChildren);
                }
            };
            all(box->GetToolList(1));
            box->SetResultDisplay(shown);
        }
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

    // A tool unticked in Result Display stays unticked for the camera's scheme after a switch to
    // another camera and back, and after a logout and a new login: the dialog shows it so and the
    // next frame draws nothing of it.
    void resultDisplayChoiceKept_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::newRow("camera switch") << false;
        QTest::newRow("logout and login") << true;
    }
    void resultDisplayChoiceKept()
    {
        QFETCH(bool, logout);
        const int blob = m_camera->FindModuleByType("blob");
        QVERIFY(blob > 0);
        const auto openResultDisplay = [this](int toggle) { return OpenResultDisplay(toggle); };
        QCOMPARE(openResultDisplay(blob).value(blob, false), true);   // ticked, now unticked
        QCOMPARE(openResultDisplay(-1).value(blob, true), false);

        if (logout) {
            m_window->OnSigLogout(1);
            QVERIFY(SimCameras::Login(1, "Admin"));
            m_window->OnSigLogin(1);
        } else {
            QVERIFY(SimCameras::Login(2, "Admin"));
            m_window->OnSigLogin(2);
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
            m_window->CameraCombo()->setCurrentIndex(0);
        }
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QCOMPARE(openResultDisplay(-1).value(blob, true), false);
        RunOnce();
        QCOMPARE(RectsOnView(), RectsDrawnWithout({blob}));
        QVERIFY(RectsOnView() < RectsDrawnWithout({}));
    }

    // A scheme saved as, renamed or copied takes the Result Display choice along: a tool
    // unticked before is unticked under the new name (the copy is switched to for a look), and
    // its results stay off the picture.
    void resultDisplayChoiceGoesWithTheNewName_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("save as") << "save as";
        QTest::newRow("rename") << "rename";
        QTest::newRow("copy") << "copy";
    }
    void resultDisplayChoiceGoesWithTheNewName()
    {
        QFETCH(QString, how);
        const int blob = m_camera->FindModuleByType("blob");
        QVERIFY(blob > 0);
        // the source scheme of an earlier row keeps its choice: drawn again first
        YdUtilInteface::GetToolBoxInterface()->SetResultDisplay({{blob, true}});
        QCOMPARE(OpenResultDisplay(blob).value(blob, false), true);   // ticked, now unticked
        const QString name = QStringLiteral("Bottle_Cap_B");
        const auto answerName = [name] {
            TVNCustomTest::PushExecAnswer([name](TVNCustomMainWindow* w) {
                auto* dialog = qobject_cast<SchemeNameDialog*>(w);
                if (dialog == nullptr)
                    return 0;
                dialog->GetNameEdit()->clear();
                QTest::keyClicks(dialog->GetNameEdit(), name);
                dialog->cOnOKClicked();
                return 1;
            });
        };
        const auto titleButton = [this](const char* object) {
            return m_window->findChild<TVNCustomPushButton*>(QLatin1String(object));
        };
        if (how == QLatin1String("copy")) {
            // Project > Copy on the card, then Switch on the copy's card
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* manager = qobject_cast<SchemeManagerWidget*>(w);
                if (manager == nullptr)
                    return 0;
                SchemeListWidget* list = manager->SchemeList();
                const auto cardButton = [list](const QString& scheme, const char* object) {
                    SchemeExhibitWidget* card = list->GetSchemeCard(scheme);
                    return card != nullptr ? card->findChild<TVNCustomPushButton*>(QLatin1String(object)) : nullptr;
                };
                if (!QTest::qWaitFor([&] { return cardButton("Bottle_Cap", "copy") != nullptr; }, 15000))
                    return 0;
                TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* confirm) {
                    QTest::mouseClick(confirm->cCustomButtons().at(1), Qt::LeftButton);   // copy it as saved
                    return -1;
                });
                answerName();
                ProgressAnswer::Push();
                QTest::mouseClick(cardButton("Bottle_Cap", "copy"), Qt::LeftButton);
                if (!QTest::qWaitFor([&] { return cardButton(name, "switch") != nullptr; }, 15000))
                    return 0;
                TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* confirm) {
                    QTest::mouseClick(confirm->cCustomButtons().at(1), Qt::LeftButton);   // go on
                    return -1;
                });
                ProgressAnswer::Push();
                QTest::mouseClick(cardButton(name, "switch"), Qt::LeftButton);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
        } else {
            QTest::mouseClick(RunPage()->EditButton(), Qt::LeftButton);
            QVERIFY(m_window->CentralWindow()->IsEditPageShown());
            if (how == QLatin1String("save as")) {
                answerName();
                ProgressAnswer::Push();
                QTest::mouseClick(titleButton("SaveSchemeAs"), Qt::LeftButton);
            } else {
                ProgressAnswer::Push();
                QTest::mouseClick(titleButton("RenameScheme"), Qt::LeftButton);
                YdLineEditWithButton* editor = m_window->SchemeNameEdit()->Editor();
                editor->selectAll();
                QTest::keyClicks(editor, name);
                QTest::keyClick(editor, Qt::Key_Return);
            }
            QTest::mouseClick(titleButton("ExitEdit"), Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), name, 15000);
        QVERIFY(!m_window->CentralWindow()->IsEditPageShown());
        if (YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS)   // a switch starts the run
            QTest::mouseClick(RunPage()->RunButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(RunPage()->RunOnceButton()->isEnabled(), 15000);
        QCOMPARE(OpenResultDisplay(-1).value(blob, true), false);
        RunOnce();
        QCOMPARE(RectsOnView(), RectsDrawnWithout({blob}));
        QVERIFY(RectsOnView() < RectsDrawnWithout({}));
    }

    // A result text at the picture's right edge (the classification's "Good") is drawn whole
    // inside the picture at any result font size of System Settings: on the view and in pictures
    // saved at the picture's own size.
    void resultTextStaysInsideThePicture_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::newRow("24") << 24;
        QTest::newRow("40") << 40;
        QTest::newRow("100") << 100;
    }
    void resultTextStaysInsideThePicture()
    {
        QFETCH(int, fontSize);
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        const int before = cfg->GetResultFontSize();
        cfg->SetResultFontSize(fontSize);
        const auto restore = qScopeGuard([cfg, before] { cfg->SetResultFontSize(before); });
        QVERIFY(SimCameras::Login(2, "Admin"));   // its scheme classifies
        m_window->OnSigLogin(2);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        m_camera = YdControlManager::Instance()->GetDevice(2);
        RunOnce();
        PLXRenderWidget* render = View()->GetRenderWidget();
        QVector<StringShape> strings;
        render->GetStrings(strings, YfRenderWidget::kResultLayer);
        const auto verdict = std::find_if(strings.begin(), strings.end(), [](const StringShape& t) {
            return t.text == QLatin1String("Good") || t.text == QLatin1String("Defect");
        });
        QVERIFY(verdict != strings.end());
        QCOMPARE(verdict->pixelSize, fontSize);
        QVERIFY(verdict->x > 0.99);   // given at the right edge

        // on the view as it is zoomed now
        const QSize image = render->ImageSize();
        const QRectF picture(render->MapImageToWidget(QPointF(0, 0)), render->MapImageToWidget(QPointF(1, 1)));
        PLXRender::View onView;
        onView.imageSize = QSizeF(image);
        onView.zoom = picture.width() / image.width();
        onView.offset = picture.topLeft();
        const QRectF shown = PLXRender::StringBlock(*verdict, render->font())
                                 .translated(PLXRender::StringAnchor(*verdict, onView, render->font()));
        QVERIFY2(picture.adjusted(-1, -1, 1, 1).contains(shown),
                 qPrintable(QStringLiteral("text at %1,%2 %3x%4 in a picture to %5,%6").arg(shown.x()).arg(shown.y())
                                .arg(shown.width()).arg(shown.height()).arg(picture.right()).arg(picture.bottom())));
        // in a saved picture
        PLXRender::View saved;
        saved.imageSize = QSizeF(image);
        const QRectF written = PLXRender::StringBlock(*verdict, QFont()).translated(PLXRender::StringAnchor(*verdict, saved, QFont()));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(image)).contains(written));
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

    // Pictures that cannot be saved (the day's folder a named pipe) are said once, not once a
    // frame, in a box over the window, and Saving Status counts them apart from the saved ones:
    // it never claims them written.
    void picturesNotSavedAreSaidAndCounted()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        plugin->SetSaveImagePath(folder.path());
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(View()->GetTitleBar()->SaveButton(), Qt::LeftButton);
        QTRY_COMPARE(plugin->GetSavingDeviceIndex(), 1);
        const QStringList cameras = QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(cameras.size(), 1);
        const QString day = folder.filePath(cameras.first() + "/" + QDate::currentDate().toString("yyyyMMdd"));
        QCOMPARE(::mkfifo(QFile::encodeName(day).constData(), 0600), 0);
        RunOnce();
        RunOnce();
        qint64 written = -1, queued = -1, failed = -1;
        QTRY_VERIFY_WITH_TIMEOUT(plugin->GetSaveImageProgress(1, &written, &queued) && YdControlManager::Instance()->GetSaveImageReport()->GetSaveImageFailures(1, &failed)
                                     && queued >= 2 && written + failed == queued,
                                 20000);
        QCOMPARE(written, 0);
        const QString said = QString("Pictures could not be saved in %1: Not a directory.\nSaving Status counts the pictures "
                                     "not saved; more that fail for the same reason are not said again.")
                                 .arg(day);
        const auto saidTimes = [&said] {
            int n = 0;
            for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
                n += m.kind == QLatin1String("warning") && m.text == said ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(saidTimes(), 1, 10000);
        // Saving stopped from the image bar: its status window says what was not saved.
        QString status;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<CSaveImageInfoDlg*>(w);
            const bool done = dialog != nullptr
                              && QTest::qWaitFor([&] { return dialog->StatusText().startsWith(QLatin1String("Not All")); }, 15000);
            Q_UNUSED(done)
            status = dialog != nullptr ? dialog->StatusText() : QString("no status window");
            return 0;
        });
        QTest::mouseClick(View()->GetTitleBar()->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY(!status.isEmpty());
        QCOMPARE(status, QString("Not All Images Saved 0/%1 %1 not saved").arg(failed));
        QCOMPARE(saidTimes(), 1);
        QVERIFY(QFileInfo(day).exists() && !QFileInfo(day).isDir());
    }

    // Frame by frame the image's badge, the run panel and the saved picture give the scheme's
    // verdict, also on NG frames that the tool last edited in the wizard passes: no card is
    // selected on the run page unless the user selects one there.
    void badgePanelAndSavedPictureAgree_data()
    {
        QTest::addColumn<bool>("afterEditor");
        QTest::newRow("fresh start") << false;
        QTest::newRow("after a tool's editor in the wizard") << true;
    }
    void badgePanelAndSavedPictureAgree()
    {
        QFETCH(bool, afterEditor);
        const int tool = m_camera->FindModuleByType("coderecog");
        QVERIFY(tool > 0);
        if (afterEditor) {
            OpenAndCloseEditorInWizard(tool);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -2);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        plugin->SetSaveImagePath(folder.path());
        QTest::mouseClick(View()->GetTitleBar()->SaveButton(), Qt::LeftButton);
        QTRY_COMPARE(plugin->GetSavingDeviceIndex(), 1);
        QMap<int, QString> verdicts;   // frame number -> the scheme's verdict
        int ngPassedByTool = 0;
        RunInfoWidget* panel = RunPage()->RunInfo();
        // The camera is idle and what it counted (while running before the login, or on the base
        // image in the wizard) has reached the panel.
        const auto settled = [this, panel] {
            DEVICE_RUNTIME_INFO counted;
            return !m_camera->IsRunning() && m_camera->GetRuntimeInfo(&counted)
                   && panel->TotalText() == QStringLiteral("Total: %1").arg(counted.nTotalNum);
        };
        QVERIFY(QTest::qWaitFor(settled, 10000));
        for (int i = 0; i < 12; ++i) {
            // Looked at as soon as the panel counts the frame: the image shows that frame too.
            const QString before = panel->TotalText();
            QTest::mouseClick(RunPage()->RunOnceButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(panel->TotalText() != before, 15000);
            const SOLUTION_RESULT shown = View()->CurrentResult();
            QCOMPARE(panel->TotalText(), QStringLiteral("Total: %1").arg(shown.nTotalNum));
            const QString verdict = shown.nResult == 0 ? QStringLiteral("OK") : QStringLiteral("NG");
            QCOMPARE(ViewBadge(), verdict);
            QCOMPARE(PanelBadge(), verdict);
            verdicts.insert(shown.nTotalNum, verdict);
            if (!QTest::qWaitFor(settled, 10000)) {
                DEVICE_RUNTIME_INFO counted;
                m_camera->GetRuntimeInfo(&counted);
                QFAIL(qPrintable(QStringLiteral("frame %1: panel \"%2\", camera %3 counted, running %4")
                                     .arg(i).arg(panel->TotalText()).arg(counted.nTotalNum).arg(m_camera->IsRunning())));
            }
            for (const MODULE_RESULT& m : shown.vecModuleResults)
                if (m.nModuleID == tool && m.nModuleResult > 0 && shown.nResult != 0)
                    ++ngPassedByTool;
        }
        QVERIFY2(ngPassedByTool > 0, "no NG frame that the edited tool passes");
        plugin->StopSaveImage(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(!plugin->IsSavingImage(1), 20000);
        // Each saved picture draws the verdict its name gives; the last one is the frame on view.
        QStringList saved;
        QDirIterator it(folder.path(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            saved << it.next();
        std::sort(saved.begin(), saved.end());   // named by the time of day first
        QVERIFY(saved.size() >= verdicts.size());
        for (const QString& path : saved) {
            const QStringList parts = QFileInfo(path).completeBaseName().split(QLatin1Char('_'));
            QCOMPARE(parts.size(), 3);
            QCOMPARE(PictureBadge(QImage(path)), parts.at(2));
        }
        const QStringList last = QFileInfo(saved.last()).completeBaseName().split(QLatin1Char('_'));
        QCOMPARE(last.at(1).toInt(), verdicts.lastKey());
        QCOMPARE(last.at(2), verdicts.last());
    }

    // Reset clears everything a frame's results showed, not only the panel: the badge and shapes
    // on the picture and the costs under it go, the picture stays with its zoom. A view left
    // without a picture shows no frame's costs, zoom figure or colour read-out either.
    void resetClearsWhatItShows()
    {
        RunOnce();
        QTRY_VERIFY_WITH_TIMEOUT(!PanelBadge().isEmpty(), 10000);
        QVERIFY(!ViewBadge().isEmpty());
        QVERIFY(RectsOnView() > 0);
        const QString placeholder = QStringLiteral("Total Cost: --ms");
        QVERIFY(View()->GetStatusBar()->TotalCostText() != placeholder);
        const QImage picture = View()->CurrentImage();
        const QString zoom = View()->GetTitleBar()->ZoomText();

        QTest::mouseClick(RunPage()->RunInfo()->ResetButton(), Qt::LeftButton);
        QCOMPARE(RunPage()->RunInfo()->TotalText(), QStringLiteral("Total: 0"));
        QCOMPARE(PanelBadge(), QString());
        QCOMPARE(ViewBadge(), QString());
        QCOMPARE(RectsOnView(), 0);
        QVERIFY(!MaskShown() || View()->GetRenderWidget()->MaskInImage());
        QCOMPARE(View()->GetStatusBar()->TotalCostText(), placeholder);
        QCOMPARE(View()->CurrentImage().cacheKey(), picture.cacheKey());
        QCOMPARE(View()->GetTitleBar()->ZoomText(), zoom);

        // the next frame shows its results again
        RunOnce();
        QTRY_VERIFY_WITH_TIMEOUT(!ViewBadge().isEmpty(), 10000);
        QCOMPARE(RunPage()->RunInfo()->TotalText(), QStringLiteral("Total: 1"));
        QVERIFY(View()->GetStatusBar()->TotalCostText() != placeholder);

        // emptied (a camera's frames cleared away): nothing of the last frame over the empty view
        View()->OnSigMouseInImagePosChanged(QPoint(5, 5));
        const QString noColour = QStringLiteral("R: --  G: --  B: --");
        QVERIFY(View()->GetStatusBar()->PixelColorText() != noColour);
        YdListenManager::Instance()->Broadcast(YD_MSG_RESET_IMAGE_VIEW, nullptr);
        QVERIFY(View()->CurrentImage().isNull());
        QCOMPARE(View()->GetStatusBar()->TotalCostText(), placeholder);
        QCOMPARE(View()->GetStatusBar()->PixelColorText(), noColour);
        // the pointer over the empty view reads no colour off its ground
        View()->OnSigMouseInImagePosChanged(QPoint(-1, -1));
        QCOMPARE(View()->GetStatusBar()->PixelColorText(), noColour);
        QCOMPARE(View()->GetTitleBar()->ZoomText(), QStringLiteral(" --%"));
        QVERIFY(!View()->GetTitleBar()->ZoomInButton()->isEnabled());
        QVERIFY(!View()->GetTitleBar()->ZoomOutButton()->isEnabled());
    }

    // What was never measured reads "--": the costs of an empty view after a change of language
    // (a redraw of no frame), in the language switched to.
    void emptyViewCostsAfterALanguageSwitch_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("to Chinese") << true;
        QTest::newRow("back to English") << false;
    }
    void emptyViewCostsAfterALanguageSwitch()
    {
        QFETCH(bool, chinese);
        const auto back = qScopeGuard([this] { MainWindowSim::SwitchLanguage(m_window, false); });
        YdListenManager::Instance()->Broadcast(YD_MSG_RESET_IMAGE_VIEW, nullptr);
        QVERIFY(View()->CurrentImage().isNull());
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
        if (!chinese)
            QVERIFY(MainWindowSim::SwitchLanguage(m_window, false));
        const QPrevStatusBar* bar = View()->GetStatusBar();
        // The windows are told of the language with posted events.
        QTRY_COMPARE(bar->TotalCostText(), QPrevStatusBar::tr("Total Cost: --ms"));
        QCOMPARE(bar->AlgorithmCostText(), QPrevStatusBar::tr("Algorithm Cost: --ms"));
        QCOMPARE(bar->ToolCostText(), QPrevStatusBar::tr("Tool Cost: --ms"));
        QCOMPARE(bar->BaseImageCostText(), QPrevStatusBar::tr("Base Image Cost: --ms"));
        QCOMPARE(bar->TotalCostText().startsWith(QStringLiteral("Total Cost")), !chinese);
    }

    // The pointer off the picture, by leaving the view or beside the picture in it: neither a
    // position nor the colour last read is left on the status bar.
    void pointerOffThePictureReadsNothing_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::newRow("left the view") << true;
        QTest::newRow("beside the picture") << false;
    }
    void pointerOffThePictureReadsNothing()
    {
        QFETCH(bool, leaves);
        RunOnce();
        View()->OnSigMouseInImagePosChanged(QPoint(5, 5));
        const QString noColour = QStringLiteral("R: --  G: --  B: --");
        QCOMPARE(View()->GetStatusBar()->PositionText(), QStringLiteral("X: 5 Y: 5"));
        QVERIFY(View()->GetStatusBar()->PixelColorText() != noColour);
        if (leaves) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(View()->GetRenderWidget(), &leave);
        } else {
            View()->OnSigMouseInImagePosChanged(QPoint(-1, -1));
        }
        QCOMPARE(View()->GetStatusBar()->PositionText(), QStringLiteral("X: -- Y: --"));
        QCOMPARE(View()->GetStatusBar()->PixelColorText(), noColour);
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
