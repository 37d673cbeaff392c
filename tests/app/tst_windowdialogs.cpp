// Dialogs of the main window as a person meets them with a simulated camera logged in: a
// protocol's output data, the outcome of a firmware upgrade, the image preview (whole, and gone
// after a delete), the order of the software logs and the folders file dialogs open in.

#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResource>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "CommunicationParamWidget.h"
#include "CommunicationSettingDlg.h"
#include "ImgListView.h"
#include "ImgRecordStore.h"
#include "LogTableView.h"
#include "QebLog.h"
#include "QebLogTest.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdClientLogWidget.h"
#include "YdMultiClient.h"
#include "YdControlManager.h"
#include "YdDeviceImgWidget.h"
#include "YdDeviceTestImgWidget.h"
#include "YdFileAccessThread.h"
#include "PLXRenderWidget.h"
#include "SysPortTest.h"
#include "YdImgPreviewWidget.h"
#include "YdRunningMgrWindow.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"
#include "helpers/TextFit.h"
#include "TestWait.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");

// How long a wait for the client's work (a list of images with their thumbnails, a firmware
// upgrade, a log query or export) may take before it fails: about a second on an idle machine,
// several times the 10 to 20 s these waits had at load 50 (twice as many tests as cores beside a
// busy loop on every core). A wait ends as soon as its state is there.
constexpr int kWorkMs = 60000;

// Clicks the row of the navigation list that shows `page`, as a person picks a page.
void OpenPage(QListWidget* list, QStackedWidget* stack, QWidget* page)
{
    const int row = stack->indexOf(page);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void ClickImage(ImgListView* view, int row, bool twice = false)
{
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QLineEdit* OutputDataField(QWidget* page)
{
    QWidget* row = page->findChild<QWidget*>(QStringLiteral("row_TcpserverOutputData"));
    return row != nullptr ? row->findChild<QLineEdit*>(QStringLiteral("edit")) : nullptr;
}

bool InProgramFolder(const QString& folder)
{
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString clean = QDir::cleanPath(folder);
    return clean == program || clean.startsWith(program + QLatin1Char('/'));
}

} // namespace

class tst_WindowDialogs : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;
    QTemporaryDir m_dir;

    // Runs `inside` while the dialog behind the tool button is open.
    void WithDialog(int button, std::function<void(TVNCustomMainWindow*)> inside)
    {
        bool opened = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            opened = true;
            inside(dialog);
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(button), Qt::LeftButton);
        QVERIFY(opened);
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustomTest::UseFixedFont();
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    void goneWindowsLeaveNoCallbackOnTheCameras_data()
    {
        QTest::addColumn<bool>("monitored");
        QTest::newRow("main window") << false;
        QTest::newRow("after the monitor") << true;
    }
    // A main window (and its monitor) deleted while its camera stays logged in leaves no callback
    // naming it on the camera: a word of the camera's thread (its reset, a disconnect) would reach
    // freed memory.
    void goneWindowsLeaveNoCallbackOnTheCameras()
    {
        QFETCH(bool, monitored);
        if (monitored) {
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(m_window->MultiClient() != nullptr && m_window->MultiClient()->isVisible(),
                                 QStringLiteral("the monitor shown"), 10000));
        }
        YdSimWorld::Instance().ClearCallLog(kSerial);
        delete m_window;
        m_window = nullptr;
        // The monitor's mode outlives a window deleted under it (never so in the client): the
        // next rows' windows start outside it.
        YdUtilInteface::SetMultiCameraMode(0);
        QMap<QString, QString> last;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
            if (r.operation.endsWith(QLatin1String("Callback")))
                last.insert(r.operation, r.arguments);
        QVERIFY2(last.value(QStringLiteral("RegisterExceptionCallback")) == QLatin1String("null"),
                 qPrintable(QStringLiteral("RegisterExceptionCallback last: \"%1\"").arg(last.value(QStringLiteral("RegisterExceptionCallback")))));
        // the messages go to the client's side of the control object, which passes them to no window
        QVERIFY(!SimCameras::ClientListens(1));
    }

    void openingListTakesTheKeys_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        const QList<QPair<int, const char*>> dialogs{{VextraClient::BtnCommunication, "Communication"},
                                                     {VextraClient::BtnCameraSettings, "Camera Settings"},
                                                     {VextraClient::BtnIOSettings, "IO Settings"}};
        for (const auto& d : dialogs)
            for (const QPair<int, const char*>& k : QList<QPair<int, const char*>>{{Qt::Key_Down, "Down"}, {Qt::Key_PageDown, "Page Down"}})
                QTest::newRow(QByteArray(d.second) + ", " + k.second) << d.first << k.first;
    }
    // A dialog that opens on a list with a row chosen takes the arrows and page keys in that list
    // at once, before any click (camera 2 has a protocol: two rows in Communication's list).
    void openingListTakesTheKeys()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        delete m_window;
        SimCameras::LogoutAll();
        m_window = MainWindowSim::OpenLoggedIn(2, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        WithDialog(button, [&](TVNCustomMainWindow* dialog) {
            QListWidget* list = nullptr;
            for (QListWidget* l : dialog->findChildren<QListWidget*>())
                if (list == nullptr && l->isVisible() && l->count() > 1 && l->currentRow() == 0)
                    list = l;
            QVERIFY2(list != nullptr, "a list of several rows with the first chosen");
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QVERIFY(QXK_WAIT_FOR(dialog->isActiveWindow(), QStringLiteral("the dialog active"), 10000));
            QWidget* keys = QApplication::focusWidget();
            QVERIFY2(keys != nullptr, "a widget with the keyboard");
            QTest::keyClick(keys, Qt::Key(key));
            QVERIFY2(list->currentRow() > 0, qPrintable(QStringLiteral("the key went to %1 \"%2\"; row %3 still chosen")
                                                           .arg(QString::fromLatin1(keys->metaObject()->className()),
                                                                keys->objectName())
                                                           .arg(list->currentRow())));
        });
    }

    // Communication > "+" > TCP Server > Output Data "Select..." > Count of the blob tool: the
    // choice is on the camera, in the field, and there again when the dialog is opened anew. A
    // refused choice says why and leaves the field as it was.
    void protocolOutputData()
    {
        QString chosen, refusedShows;
        WithDialog(VextraClient::BtnCommunication, [&](TVNCustomMainWindow* dialog) {
            TVNCustomTest::PushMenuAnswer(QStringLiteral("tcpserver"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
            auto* page = qobject_cast<CommunicationParamWidget*>(
                dialog->findChild<QStackedWidget*>(QStringLiteral("stackPages"))->currentWidget());
            QVERIFY(page != nullptr && OutputDataField(page) != nullptr);
            QCOMPARE(OutputDataField(page)->text(), QStringLiteral("(none)"));
            TVNCustomTest::PushMenuAnswer(QStringLiteral("Count"));
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnLink")), Qt::LeftButton);
            chosen = OutputDataField(page)->text();

            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetSubParam"), 0x90006006u,
                                            QStringLiteral("The source runs after the module."));
            TVNCustomTest::PushMenuAnswer(QStringLiteral("Count"));
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnLink")), Qt::LeftButton);
            refusedShows = OutputDataField(page)->text();
        });
        QCOMPARE(chosen, QStringLiteral("10 Blob.Count"));
        QCOMPARE(refusedShows, chosen);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Setting the reference failed."));
        QCOMPARE(TVNCustomTest::Messages().first().text2, QStringLiteral("The source runs after the module."));

        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const MODULE_INFO tcp = camera->GetCommModuleList().first();
        QString stored;
        QVERIFY(camera->GetStringValue(QStringLiteral("M%1.TcpserverOutputData").arg(tcp.nModuleID).toLatin1().constData(),
                                       &stored));
        QCOMPARE(stored, QStringLiteral("10 blob.Count"));

        // Opened anew, in either language: the module and the parameter by their names in it.
        QMap<QString, QStringList> names;
        QVERIFY(camera->GetModuleNameMap(&names));
        for (bool chinese : {false, true}) {
            QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
            QString reopened;
            WithDialog(VextraClient::BtnCommunication, [&](TVNCustomMainWindow* dialog) {
                auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProtocols"));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
                auto* page = qobject_cast<CommunicationParamWidget*>(
                    dialog->findChild<QStackedWidget*>(QStringLiteral("stackPages"))->currentWidget());
                QVERIFY(page != nullptr && OutputDataField(page) != nullptr);
                reopened = OutputDataField(page)->text();
            });
            const int language = chinese ? 1 : 0;
            QCOMPARE(reopened, QStringLiteral("10 %1.%2").arg(names.value("blob").value(language),
                                                              names.value("Count").value(language)));
        }
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, false));
    }

    // Camera Settings > More Settings > Firmware Upgrade, a package, OK: the box with the outcome
    // stays until its button is pressed, and the camera is logged out after it, either way.
    void firmwareOutcomeStaysUntilClosed_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("title");
        QTest::newRow("another model") << QByteArray("YDSIMFW:SIM-L10:V9.9.9\nbody") << "Firmwares mismatch." << "Error";
        QTest::newRow("this model") << QByteArray("YDSIMFW:SIM-C100:V1.3.0 build241001\nbody")
                                    << "Update firmware success! Please login again." << "Prompt";
    }
    void firmwareOutcomeStaysUntilClosed()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, outcome);
        QFETCH(QString, title);
        const QString file = m_dir.filePath(QStringLiteral("fw.bin"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(package);
        }
        QString shown;
        bool stayed = false, progressClosed = false;
        WithDialog(VextraClient::BtnCameraSettings, [&](TVNCustomMainWindow* settings) {
            auto* nav = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
            QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(2)).center());
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
                auto* upgrade = qobject_cast<ZRNFirmwareUpdateWidget*>(dialog);
                if (upgrade == nullptr)
                    return 0;
                TVNCustomTest::PushFileAnswer(file);
                emit upgrade->FileField()->cSigSearchClicked();
                // The progress window runs until the outcome is known.
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* progress) {
                    progressClosed = QTest::qWaitFor([progress] { return !progress->isVisible(); }, kWorkMs);
                    return 0;
                });
                TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow* box) {
                    shown = static_cast<TVNCustomMessageBox*>(box)->cText();
                    QTest::qWait(TVNCustomMessageBox::kAutoCloseMs + 800);
                    stayed = box->isVisible();
                    if (stayed)
                        QTest::mouseClick(box->cOKButton(), Qt::LeftButton);
                    return 1;
                });
                QTest::mouseClick(upgrade->cOKButton(), Qt::LeftButton);
                return 0;
            });
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("btnFirmwareUpgrade")), Qt::LeftButton);
        });
        QVERIFY(progressClosed);
        QCOMPARE(shown, outcome);
        QCOMPARE(TVNCustomTest::Messages().last().title, title);
        QVERIFY(stayed);
        QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == -1, "the camera logged out", kWorkMs));
    }

    // Operation Management > Acquired Image > Search, a double click opens the preview, that image
    // and one more are selected and deleted: the preview no longer shows the deleted image.
    void previewClosesWithItsDeletedImage()
    {
        YdDeviceImgWidget* page = nullptr;
        QString previewed;
        QStringList left;
        bool previewShown = false, previewAfter = true;
        WithDialog(VextraClient::BtnOperation, [&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            QVERIFY(manager != nullptr);
            page = manager->findChild<YdDeviceImgWidget*>();
            QVERIFY(page != nullptr);
            OpenPage(manager->List(), manager->Stack(), page);
            QSignalSpy listed(page->ListView(), &ImgListView::SigImgUpdateFinished);
            QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
            QVERIFY2(listed.wait(kWorkMs), "the images listed");
            ClickImage(page->ListView(), 2, true);
            previewShown = page->PreviewWidget()->isVisible();
            previewed = page->ListView()->DoubleClickedName();
            ClickImage(page->ListView(), 2);
            ClickImage(page->ListView(), 3);
            QCOMPARE(page->GetSelectedImages().size(), 2);
            QVERIFY(page->GetSelectedImages().contains(previewed));
            listed.clear();
            QTest::mouseClick(page->DeleteButton(), Qt::LeftButton); // the question is answered OK
            QVERIFY2(listed.wait(kWorkMs), "the images listed");
            left = page->ListView()->GetAllImgNames();
            previewAfter = page->PreviewWidget()->isVisible();
        });
        QVERIFY(previewShown);
        QVERIFY(!previewed.isEmpty());
        QVERIFY(!left.contains(previewed));
        QVERIFY(!previewAfter);
    }

    // Operation Management > Acquired Image or Imported Image > Search, a double click on a
    // thumbnail: the preview lies inside the page, nothing of the page covers it, and the whole
    // picture shows in it, centred and no larger than the preview, at the desktop sizes the
    // client is used on.
    void previewShowsTheWholePicture_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<bool>("imported");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (bool imported : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height())
                                             .arg(imported ? "imported" : "acquired")))
                    << size << imported;
    }
    void previewShowsTheWholePicture()
    {
        QFETCH(QSize, desktop);
        QFETCH(bool, imported);
        if (imported)
            YdSimWorld::Instance().SeedStores(kSerial, 0, 6, 0);
        SysPort::Test::SetScreen(QRect(QPoint(0, 0), desktop), QRect(QPoint(0, 0), desktop));
        const auto screenBack = qScopeGuard([] { SysPort::Test::SetScreen(QRect(), QRect()); });
        m_window->setGeometry(QRect(QPoint(0, 0), desktop));
        WithDialog(VextraClient::BtnOperation, [&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            QVERIFY(manager != nullptr);
            YdDeviceImgPageBase* page = nullptr;
            if (imported)
                page = manager->findChild<YdDeviceTestImgWidget*>();
            else
                page = manager->findChild<YdDeviceImgWidget*>();
            QVERIFY(page != nullptr);
            OpenPage(manager->List(), manager->Stack(), page);
            QSignalSpy listed(page->ListView(), &ImgListView::SigImgUpdateFinished);
            QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
            QVERIFY2(listed.wait(kWorkMs), "the images listed");
            QVERIFY(page->ListView()->model()->rowCount() > 1);
            for (int row : {1, 0}) { // a second double click replaces the picture in place
                ClickImage(page->ListView(), row, true);
                YdImgPreviewWidget* preview = page->PreviewWidget();
                QVERIFY(preview->isVisible());
                const QRect placed = preview->geometry();
                QVERIFY2(page->rect().contains(placed), "the preview inside its page");
                for (const QPoint& at : {placed.topLeft(), placed.topRight(), placed.bottomLeft(),
                                         placed.bottomRight(), placed.center()}) {
                    QWidget* shown = page->childAt(at);
                    QVERIFY2(shown == preview || preview->isAncestorOf(shown), "nothing of the page over the preview");
                }
                PLXRenderWidget* render = preview->RenderWidget();
                const QSize thumbnail = page->ListView()->Store()->RecordAt(row)->thumbnail.size();
                QVERIFY(!thumbnail.isEmpty());
                QCOMPARE(render->ImageSize(), thumbnail);
                const QRectF picture(QPointF(render->MapImageToWidget(QPointF(0, 0))),
                                     QPointF(render->MapImageToWidget(QPointF(1, 1))));
                const QString where = QStringLiteral("picture %1,%2 %3x%4 in %5x%6")
                                          .arg(picture.x()).arg(picture.y()).arg(picture.width())
                                          .arg(picture.height()).arg(render->width()).arg(render->height());
                QVERIFY2(QRectF(render->rect()).adjusted(-1, -1, 1, 1).contains(picture), qPrintable(where));
                // centred: equal bands on both sides, none where the picture was scaled to fit
                QVERIFY2(qAbs(picture.left() - (render->width() - picture.right())) <= 2, qPrintable(where));
                QVERIFY2(qAbs(picture.top() - (render->height() - picture.bottom())) <= 2, qPrintable(where));
                QVERIFY2(render->GetCurrentZoomRatio() <= 1.0f + 1e-4f, qPrintable(where));
                QVERIFY2(qAbs(picture.width() - render->width()) <= 2 || qAbs(picture.height() - render->height()) <= 2
                             || qAbs(render->GetCurrentZoomRatio() - 1.0f) < 1e-4f,
                         qPrintable(where));
                // as large as the page lets it be, up to the preview's own size
                QCOMPARE(placed.width(), qMin(616, page->ListView()->width()));
                QVERIFY2(placed.height() >= qMin(512, page->ListView()->height()), qPrintable(where));
            }
            QTest::keyClick(page->PreviewWidget(), Qt::Key_Escape);
        });
    }

    // A test image smaller than the camera (imported by the client, which puts it on the camera's
    // black canvas at the top-left): the preview shows the picture itself, not the canvas, at its
    // own size or larger where it fits, scaled down to fit where it does not, and centred.
    void previewShowsAnImportedPictureCentred_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small, 40 x 30") << QSize(40, 30);
        QTest::newRow("small and tall, 60 x 400") << QSize(60, 400);
        QTest::newRow("tall, 300 x 1200") << QSize(300, 1200);
    }
    void previewShowsAnImportedPictureCentred()
    {
        QFETCH(QSize, size);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(-1);
        QVERIFY(camera != nullptr);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(40, 160, 200));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        QByteArray canvas;
        QCOMPARE(YdFileAccessThread::FitImageToCamera(QStringLiteral("png"), png, &canvas, nullptr),
                 YdFileAccessThread::FitConverted);
        const QByteArray name = QStringLiteral("picture_%1x%2.png").arg(size.width()).arg(size.height()).toUtf8();
        QVERIFY(camera->UploadTestImage(name.constData(), canvas.constData(), quint32(canvas.size())));
        const QSize onCamera = QImage::fromData(canvas).size();
        // the picture as the camera keeps it: scaled down into its canvas where it is larger
        const QSize kept = size.width() <= onCamera.width() && size.height() <= onCamera.height()
                               ? size : size.scaled(onCamera, Qt::KeepAspectRatio);
        WithDialog(VextraClient::BtnOperation, [&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            QVERIFY(manager != nullptr);
            YdDeviceImgPageBase* page = manager->findChild<YdDeviceTestImgWidget*>();
            QVERIFY(page != nullptr);
            OpenPage(manager->List(), manager->Stack(), page);
            QSignalSpy listed(page->ListView(), &ImgListView::SigImgUpdateFinished);
            QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
            QVERIFY2(listed.wait(kWorkMs), "the images listed");
            int row = -1;
            for (int i = 0; i < page->ListView()->model()->rowCount(); ++i)
                if (page->ListView()->Store()->RecordAt(i)->strName == QString::fromUtf8(name))
                    row = i;
            QVERIFY2(row >= 0, "the imported picture listed");
            ClickImage(page->ListView(), row, true);
            YdImgPreviewWidget* preview = page->PreviewWidget();
            QVERIFY(preview->isVisible());
            PLXRenderWidget* render = preview->RenderWidget();
            const QSize shown = render->ImageSize();
            const QSizeF drawn = QSizeF(shown) * render->GetCurrentZoomRatio();
            const QRectF at(QPointF(render->MapImageToWidget(QPointF(0, 0))), drawn);
            const QString where = QStringLiteral("picture %1x%2 drawn %3x%4 at %5,%6 in %7x%8")
                                      .arg(shown.width()).arg(shown.height()).arg(drawn.width()).arg(drawn.height())
                                      .arg(at.x()).arg(at.y()).arg(render->width()).arg(render->height());
            // the picture alone, in its own proportions (the thumbnail of a large one is smaller)
            QVERIFY2(qAbs(double(shown.width()) / shown.height() - double(kept.width()) / kept.height()) < 0.03,
                     qPrintable(where));
            if (kept.width() <= render->width() && kept.height() <= render->height()) {
                QCOMPARE(shown, kept);
                QVERIFY2(render->GetCurrentZoomRatio() >= 1.0f - 1e-4f, qPrintable(where));
            } else {
                QVERIFY2(qAbs(drawn.width() - render->width()) <= 2 || qAbs(drawn.height() - render->height()) <= 2,
                         qPrintable(where));
            }
            QVERIFY2(QRectF(render->rect()).adjusted(-1, -1, 1, 1).contains(at), qPrintable(where));
            QVERIFY2(qAbs(at.left() - (render->width() - at.right())) <= 2, qPrintable(where));
            QVERIFY2(qAbs(at.top() - (render->height() - at.bottom())) <= 2, qPrintable(where));
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        QVERIFY(camera->DeleteTestImage(name.constData()));
    }

    // Each page of Operation Management in both languages: every entry of its combo boxes and
    // every column title of its tables reads whole.
    void operationPagesReadWhole_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void operationPagesReadWhole()
    {
        QFETCH(bool, chinese);
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
        const auto back = qScopeGuard([this] { MainWindowSim::SwitchLanguage(m_window, false); });
        int combos = 0;
        WithDialog(VextraClient::BtnOperation, [&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            QVERIFY(manager != nullptr);
            for (int i = 0; i < manager->Stack()->count(); ++i) {
                QWidget* page = manager->Stack()->widget(i);
                OpenPage(manager->List(), manager->Stack(), page);
                QCOMPARE(manager->Stack()->currentWidget(), page);
                QCoreApplication::processEvents();
                const QString where = QString::fromLatin1(page->metaObject()->className());
                for (QComboBox* combo : page->findChildren<QComboBox*>()) {
                    if (!combo->isVisibleTo(page))
                        continue;
                    ++combos;
                    QVERIFY2(TextFit::ComboCut(combo).isEmpty(), qPrintable(where + ": " + TextFit::ComboCut(combo)));
                }
                for (QTableView* table : page->findChildren<QTableView*>())
                    if (table->isVisibleTo(page))
                        QVERIFY2(TextFit::TableCut(table, false).isEmpty(),
                                 qPrintable(where + ": " + TextFit::TableCut(table, false)));
            }
        });
        QVERIFY(combos >= 4);
    }

    // Operation Management > Software Logs: newest first across the pages, as the camera's logs
    // run, and the export in the same order.
    void softwareLogsNewestFirst()
    {
        const QDateTime base(QDate(2031, 3, 1), QTime(10, 0));
        for (int i = 0; i < 45; ++i)
            QebLogTest::Insert(base.addSecs(i), 3, QStringLiteral("QX-Kavrin"),
                               QStringLiteral("<1>\t<T::f>,entry %1").arg(i));
        QCOMPARE(QEB_LOG_Flush(kWorkMs), 0);
        const QString exported = m_dir.filePath(QStringLiteral("software.json"));
        QStringList page1, page2, exportedOrder;
        QString firstNumber;
        WithDialog(VextraClient::BtnOperation, [&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            auto* page = manager->findChild<YdClientLogWidget*>();
            QVERIFY(page != nullptr);
            OpenPage(manager->List(), manager->Stack(), page);
            const LogFilterBar& bar = page->Bar();
            QTest::mouseClick(bar.extendButton, Qt::LeftButton);
            bar.calendar->cSetStartDateTime(base);
            bar.calendar->cSetEndDateTime(base.addSecs(59));
            auto rows = [&bar] {
                QStringList events;
                for (int row = 0; row < bar.table->model()->rowCount(); ++row)
                    events << bar.table->model()->index(row, 3).data().toString();
                return events;
            };
            QTest::mouseClick(bar.searchButton, Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(rows().size() == 20, "the first page of 20 entries", kWorkMs));
            page1 = rows();
            firstNumber = bar.table->model()->index(0, 0).data().toString();
            QTest::mouseClick(bar.pagingCtrl->NextButton(), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(rows().size() == 20 && rows().first() != page1.first(), "the second page of 20 entries", kWorkMs));
            page2 = rows();

            TVNCustomTest::PushFileAnswer(exported);
            QTest::mouseClick(bar.exportButton, Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(TVNCustomTest::ExecLog().contains("TVNCustomSaveDoneHintDlg"), "the export's done hint", kWorkMs));
        });
        QCOMPARE(page1.size(), 20);
        QCOMPARE(page2.size(), 20);
        QCOMPARE(page1.first(), QStringLiteral("entry 44"));
        QCOMPARE(page1.last(), QStringLiteral("entry 25"));
        QCOMPARE(firstNumber, QStringLiteral("45"));
        QCOMPARE(page2.first(), QStringLiteral("entry 24"));
        QCOMPARE(page2.last(), QStringLiteral("entry 5"));

        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value("Results").toArray();
        QCOMPARE(entries.size(), 45);
        QVERIFY(entries.first().toObject().value("MSG").toString().endsWith(QLatin1String("entry 44")));
        QVERIFY(entries.last().toObject().value("MSG").toString().endsWith(QLatin1String("entry 0")));
    }

    // Save and open dialogs start in the user's folders, then in the folder chosen last; never in
    // the application folder, which is the working folder of the client.
    void fileDialogsStartInTheUsersFolders()
    {
        const QString chosenFolder = m_dir.filePath(QStringLiteral("settings"));
        QVERIFY(QDir().mkpath(chosenFolder));
        QStringList starts;
        WithDialog(VextraClient::BtnCameraSettings, [&](TVNCustomMainWindow* settings) {
            auto* nav = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
            QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(2)).center());
            TVNCustomTest::PushFileAnswer(chosenFolder + QStringLiteral("/QuickSetting.tar.gz"));
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("btnExportSettings")), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(QFile::exists(chosenFolder + QStringLiteral("/QuickSetting.tar.gz")), "the exported settings file", kWorkMs));
            // Cancelled: nothing is imported.
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("btnImportSettings")), Qt::LeftButton);
        });
        WithDialog(VextraClient::BtnOperation, [&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            auto* page = manager->findChild<YdClientLogWidget*>();
            OpenPage(manager->List(), manager->Stack(), page);
            QTest::mouseClick(page->Bar().exportButton, Qt::LeftButton); // cancelled
        });
        starts = TVNCustomTest::FileDialogFolders();
        QCOMPARE(starts.size(), 3);
        const QString first = QDir::cleanPath(starts.first());
        QVERIFY2(!first.isEmpty() && QFileInfo(first).isDir(), qPrintable(first));
        QVERIFY2(!InProgramFolder(first), qPrintable(first));
        QVERIFY2(first == QDir::homePath() || first.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(first));
        QCOMPARE(QDir::cleanPath(starts.at(1)), chosenFolder);
        QCOMPARE(QDir::cleanPath(starts.at(2)), chosenFolder);
    }
};

QTEST_MAIN(tst_WindowDialogs)
#include "tst_windowdialogs.moc"
