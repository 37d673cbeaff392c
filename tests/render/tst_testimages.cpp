// The test-image strip under the image view and the view's messages, driven against the
// simulated cameras: reload, imports, delete, clear, moves, runs over the test images.

#include <QtTest>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <unistd.h>

#include "../core/LargePng.h"
#include "HeldCall.h"
#include "ImportTestImageThread.h"
#include "PLXRenderWidget.h"
#include "QImageListView.h"
#include "QImageManagerWidget.h"
#include "QImageUpdateThread.h"
#include "QPrevTitleBar.h"
#include "SimCamera.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "YdListenManager.h"
#include "YdROIInfoWidget.h"
#include "YdSimWorld.h"
#include "YdUtilDefine.h"
#include "YfRenderWidget.h"

namespace {
// Every call-log query and every injected failure or corrupted reply below is keyed by this
// serial, so it has to be the serial of the simulated camera that initTestCase logs into.
const QString kSerial = QStringLiteral("SIM0000001");

// Records the bus messages of the strip's protocol.
struct Bus : IYdListen
{
    // Every message id that passes the filter, in arrival order; tests compare the whole list with
    // QCOMPARE, so one extra message of these kinds fails the check.
    QList<int> ids;
    // Only the int payloads of the two position messages that came with a non-null param.
    // Positions are one-based, so a click on row 2 records {3, 3}.
    QList<int> values;
    // Registration happens in the constructor, so a Bus hears only what is broadcast after it
    // exists; that is why each test creates it just before the step it checks.
    Bus() { YdListenManager::Instance()->AddListener(this, 2); }
    // Unregistering in the destructor keeps the manager from notifying a stack Bus after the test
    // that owns it has returned.
    ~Bus() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int id, void* param) override
    {
        // Only these two messages carry an int position in param; the other kinds are recorded by
        // id alone.
        const bool position = id == YD_MSG_SET_TEST_IMAGE_RUN_POS || id == YD_MSG_TEST_IMAGE_INDEX_CHANGED;
        // Any message outside the strip's protocol is dropped here, so unrelated broadcasts never
        // show up in ids.
        if (!position && id != YD_MSG_TEST_IMAGES_EMPTY && id != YD_MSG_DELETE_TEST_IMAGE
            && id != YD_MSG_TEST_IMAGES_APPENDED && id != YD_MSG_IMPORT_TEST_IMAGES_FROM_PC
            && id != YD_MSG_IMPORT_TEST_IMAGES_FROM_CAMERA)
            return;
        ids.append(id);
        // param is read as an int only for the position messages and only when it is non-null; a
        // position message without param still adds its id, so ids and values can differ in
        // length.
        if (position && param != nullptr)
            values.append(*static_cast<int*>(param));
    }
};

// Encodes a w x h picture of one solid colour in the named format and returns the encoded bytes.
// Tests use it both to upload to the camera and to write files for the import dialogs.
QByteArray Picture(int w, int h, QColor colour, const char* format)
{
    // RGB32 has no alpha, so the same image can be written as PNG, JPEG or BMP.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, so whatever save produces is what the function
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// Reads the camera's own test-image list, not the strip's, by parsing the JSON the camera returns.
// Names come back in the camera's order. If the call fails the list is empty. When states is
// given, each image's run status is appended in the same order, so states[i] belongs to names[i].
QStringList CameraNames(IYdDeviceControl* camera, QStringList* states = nullptr)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    if (!camera->GetTestImageListJson(&text, &length))
        return names;
    // A reply without stImageParamList, or one that is not a JSON object, gives an empty array, so
    // the caller gets an empty list.
    const QJsonArray list = QJsonDocument::fromJson(QByteArray(text, int(length))).object()["stImageParamList"].toArray();
    for (const QJsonValue& v : list) {
        names.append(v.toObject()["strImageName"].toString());
        if (states)
            states->append(v.toObject()["strImageRunStatus"].toString());
    }
    return names;
}

// The names the list view shows, in row order, in the same form as CameraNames so that the two can
// be compared directly.
QStringList StripNames(QImageListView* list)
{
    QStringList names;
    for (int i = 0; i < list->ImageCount(); ++i)
        names.append(list->GetImageName(i));
    return names;
}

// Returns the camera's one-based run position, or -1 if the call leaves the value untouched. For
// example, row 2 of the strip is position 3.
int RunPosition(IYdDeviceControl* camera)
{
    int position = -1;
    camera->GetTestImgCurrentRunPos(&position);
    return position;
}

// Returns the path when the file could be opened, and an empty string otherwise. Callers hand the
// result to the dialog answers, so a failed open turns into an empty answer.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// True if the simulated camera logged the named operation since its log was last cleared. Tests
// clear the log first so that only calls made by the step under test count.
bool CallLogged(const QString& operation)
{
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
        if (r.operation == operation)
            return true;
    return false;
}
} // namespace

// One view, strip and list view are built in initTestCase and shared by all tests. init puts the
// camera and the strip back to the four images in m_names before each test.
class tst_TestImages : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    // The main view, built with 0; a view built with 1 has no image manager (see
    // cellIgnoresMessages).
    YfRenderWidget* m_view = nullptr;
    QImageManagerWidget* m_strip = nullptr;
    QImageListView* m_list = nullptr;
    // The expected order of the camera's test images. deletingTheOnlyImageEmptiesTheView narrows
    // it for its own reload and then restores it.
    QStringList m_names{"t1.png", "t2.png", "t3.png", "t4.png"};

    // The strip in image mode over the fixed four test images, read back from the camera.
    bool Reload()
    {
        // The reload runs asynchronously, so the result is polled rather than read at once.
        YdListenManager::Instance()->Broadcast(YD_MSG_RELOAD_TEST_IMAGES);
        QElapsedTimer t;
        t.start();
        // Polls every 10 ms for at most 20 s. The outcome rests only on the name comparison after
        // the loop, so running out of time does not by itself fail the reload.
        while (t.elapsed() < 20000 && (m_list->ImageCount() != m_names.size() || m_strip->ImageCount() != 4u))
            QTest::qWait(10);
        return StripNames(m_list) == m_names;
    }
    // Viewport coordinates of the row's cell centre, which is what Click needs.
    QPoint CellCentre(int row) const { return m_list->visualRect(m_list->model()->index(row, 0)).center(); }
    // The point 14 px in from the cell's top-right corner is where the tests click to hit the
    // close icon. If the icon is drawn elsewhere, these clicks land on the thumbnail instead and
    // select it.
    QPoint CloseIcon(int row) const
    {
        const QRect r = m_list->visualRect(m_list->model()->index(row, 0));
        return QPoint(r.right() - 14, r.top() + 14);
    }
    // Item views take mouse events on their viewport, not on the view itself.
    void Click(const QPoint& at) { QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
    // A click on a thumbnail; the run position follows after the strip's pause.
    bool MakeCurrent(int row)
    {
        Click(CellCentre(row));
        QElapsedTimer t;
        t.start();
        // The camera's position is set only after the strip's pause, so this waits up to 5 s
        // instead of checking once.
        while (t.elapsed() < 5000 && RunPosition(m_camera) != row + 1)
            QTest::qWait(10);
        return RunPosition(m_camera) == row + 1 && m_strip->CurrentIndex() == quint32(row + 1);
    }

private slots:
    void initTestCase()
    {
        // Turned on before any widget exists; later tests read its recorded messages and loading
        // events and feed it file and message answers.
        TVNCustomTest::Enable(true);
        // Without the plug-in, QSKIP skips every test in this class.
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        m_camera = SimCamera::LoginCurrent(1);
        QVERIFY(m_camera != nullptr);
        // uploads and runs take the simulated camera's time: shortened
        YdSimWorld::Instance().SetTimeScale(0.05);
        // The view is built in camera mode and switched to image mode only once it exists. The
        // switch at the end of this function is what shows the strip and makes it load.
        YdUtilInteface::SetMultiCameraMode(0);
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        m_view = new YfRenderWidget(0);
        // A wide view, so that the four 128 px cells used by dropPosition all fit in the strip.
        m_view->resize(1366, 700);
        m_view->show();
        m_strip = m_view->GetImageManager();
        QVERIFY(m_strip != nullptr);
        m_list = m_strip->ListView();
        YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, true);
        QVERIFY(m_strip->isVisible());
    }
    void cleanupTestCase()
    {
        // Image mode is left before the view is deleted, so the camera is not left in image mode.
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, true);
        delete m_view;
        SimCamera::LogoutAll();
    }
    void init()
    {
        // Reset per test, so Messages() and the queued answers hold only this test's entries;
        // several tests assert an exact count.
        TVNCustomTest::Reset();
        // Ends any run a previous test left started, so the add button and the list are enabled
        // again.
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        // The camera is emptied and refilled with the four names in order. Each picture has its
        // own colour, so thumbnails differ.
        QVERIFY(m_camera->ClearTestImages());
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < m_names.size(); ++i) {
            const QByteArray png = Picture(160, 120, colours[i], "PNG");
            QVERIFY(m_camera->UploadTestImage(m_names[i].toUtf8().constData(), png.constData(), quint32(png.size())));
        }
        // Brings the strip in line with the freshly uploaded camera list; every test starts from
        // (0/4).
        QVERIFY(Reload());
    }

    // Leaving and re-entering image mode hides and shows the strip and flips the camera's
    // bImageMode. Re-entering leaves the view's display state at -1.
    void modeSwitchShowsAndLoadsTheStrip()
    {
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, true);
        QVERIFY(!m_strip->isVisible());
        CAMERA_RUN_STATE state;
        QVERIFY(m_camera->GetRunStatus(&state));
        QVERIFY(!state.bImageMode);
        YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, true);
        QVERIFY(m_strip->isVisible());
        QVERIFY(m_camera->GetRunStatus(&state));
        QVERIFY(state.bImageMode);
        QCOMPARE(m_view->DisplayState(), -1);
    }

    void reloadFillsTheStrip()
    {
        QCOMPARE(StripNames(m_list), m_names);
        for (int i = 0; i < m_names.size(); ++i)
            QVERIFY(m_list->HasThumbnail(i));
        // (0/4) means no image is current yet out of four.
        QCOMPARE(m_strip->CounterText(), QStringLiteral("(0/4)"));
        QVERIFY(m_strip->CounterLabel()->text().endsWith(QStringLiteral("(0/4)")));
        QVERIFY(m_strip->ClearButton()->isEnabled());
    }

    // A list whose total is a JSON number breaks the camera's format: nothing is taken from it.
    void malformedListLeavesTheStripEmpty()
    {
        // Catches any change of total that the list might report from the corrupt reply; none may
        // come.
        QSignalSpy total(m_list, &QImageListView::SigImgTotalNumChanged);
        // Only the next reply of that one operation is corrupted; later calls answer normally.
        YdSimWorld::Instance().CorruptNextReply(kSerial, QStringLiteral("GetTestImageListJson"));
        YdListenManager::Instance()->Broadcast(YD_MSG_RELOAD_TEST_IMAGES);
        // The load runs on the list's update thread; waiting for it to finish makes the checks
        // below see its final state.
        QVERIFY(m_list->UpdateThread()->wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(m_list->ImageCount(), 0);
        QVERIFY(total.isEmpty());
        // The last loading event must be a hide, so the loading window does not stay up after a
        // failed load.
        QTRY_VERIFY(!TVNCustomTest::LoadingEvents().isEmpty() && !TVNCustomTest::LoadingEvents().last().shown);
    }

    // Two quick clicks give one run, at the second cell's position. The asserts show that the
    // first click's pending run is superseded, not run as well.
    void clickSetsRunPositionOnce()
    {
        Bus bus;
        QSignalSpy runOnce(m_view, &YfRenderWidget::SigRunOnce);
        Click(CellCentre(0));
        Click(CellCentre(2));
        QCOMPARE(m_list->currentIndex().row(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(runOnce.count(), 1, 5000);
        QCOMPARE(RunPosition(m_camera), 3);
        QCOMPARE(bus.ids, (QList<int>{YD_MSG_SET_TEST_IMAGE_RUN_POS, YD_MSG_TEST_IMAGE_INDEX_CHANGED}));
        // Row 2 is position 3, reported once by the set message and once by the index-changed
        // message.
        QCOMPARE(bus.values, (QList<int>{3, 3}));
        QCOMPARE(m_strip->CounterText(), QStringLiteral("(3/4)"));
    }

    // The camera's size here is 1280 x 960. The rows cover a smaller picture, a larger one and one
    // of exactly that size.
    void importFromPcFitsToTheCamera_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("name");
        QTest::newRow("smaller, on a black canvas") << 320 << 240 << "small.png";
        QTest::newRow("larger, scaled down") << 2560 << 1920 << "large.JPG";
        QTest::newRow("camera size, as it is") << 1280 << 960 << "same.bmp";
    }
    void importFromPcFitsToTheCamera()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The suffix picks the encoder, and an upper-case .JPG name must still import.
        const QString suffix = name.section('.', -1).toUpper();
        const QByteArray bytes = Picture(width, height, Qt::white, suffix == "JPG" ? "JPG" : suffix.toLatin1().constData());
        // Answers the file dialog that the add button opens, so no real dialog waits for a user.
        TVNCustomTest::PushFileAnswers({WriteFile(dir.filePath(name), bytes)});
        QTest::mouseClick(m_strip->AddImageButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_list->ImageCount(), 5, 10000);
        QCOMPARE(m_list->GetImageName(4), name);
        QVERIFY(m_list->HasThumbnail(4));
        QCOMPARE(m_strip->ImageCount(), 5u);

        int cw = 0, ch = 0;
        QVERIFY(m_camera->GetImageSize(&cw, &ch, true));
        // A 16 MiB buffer for the stored image; size then gives how much of it is used.
        QByteArray stored(16 << 20, 0);
        quint32 size = 0;
        QVERIFY(m_camera->GetDeviceTestImg(name.toUtf8().constData(), stored.data(), quint32(stored.size()), &size));
        // Cut to the size the camera reported, so fromData decodes only the stored picture.
        stored.truncate(int(size));
        const QImage onCamera = QImage::fromData(stored);
        QCOMPARE(onCamera.size(), QSize(cw, ch));
        // The bottom-right pixel tells the two cases apart. A smaller picture sits at the top-left
        // of a black canvas, so that corner is black; a larger one is scaled to cover the whole
        // canvas, so the corner stays near white.
        if (width < cw) // the picture keeps its size at the top-left, the rest is black
            QCOMPARE(onCamera.pixelColor(cw - 1, ch - 1), QColor(Qt::black));
        else
            QVERIFY(onCamera.pixelColor(cw - 1, ch - 1).lightness() > 200);
        // Only a picture that already has the camera's size is stored byte for byte as it was
        // read, without re-encoding.
        if (width == cw)
            QCOMPARE(stored, bytes);
    }

    // A picture of one pixel across comes to the camera on a black canvas of the camera's size;
    // its cell shows it without the canvas, as a line in the middle of the cell.
    void thinPicturesShowInTheStrip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("name");
        QTest::newRow("1 x 50000, PNG") << 1 << 50000 << "tall.png";
        QTest::newRow("50000 x 1, PNG") << 50000 << 1 << "wide.png";
        QTest::newRow("1 x 50000, JPEG") << 1 << 50000 << "tall.jpg";
        QTest::newRow("50000 x 1, JPEG") << 50000 << 1 << "wide.jpg";
    }
    void thinPicturesShowInTheStrip()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, name);
        QTemporaryDir dir;
        // A white line, 50000 px long and 1 px thick, in PNG or JPEG.
        const QByteArray bytes = Picture(width, height, Qt::white, name.endsWith(".jpg") ? "JPG" : "PNG");
        TVNCustomTest::PushFileAnswers({WriteFile(dir.filePath(name), bytes)});
        QTest::mouseClick(m_strip->AddImageButton(), Qt::LeftButton);
        // 20 s, longer than the other imports, for decoding and fitting a 50000 px picture.
        QTRY_COMPARE_WITH_TIMEOUT(m_list->ImageCount(), 5, 20000);
        QCOMPARE(m_list->GetImageName(4), name);
        // The fifth cell may be off screen; scrolling to it makes its visual rect lie inside the
        // viewport that is grabbed.
        m_list->scrollTo(m_list->model()->index(4, 0));
        QCoreApplication::processEvents();
        const QRect r = m_list->visualRect(m_list->model()->index(4, 0));
        // The thumbnail area inside the cell: 6 px in from the left, 5 px from the right, 1 px
        // from the bottom, leaving out the cell's border.
        const QRect thumb(QPoint(r.left() + 6, r.top()), QPoint(r.right() - 5, r.bottom() - 1));
        const QImage shot = m_list->viewport()->grab().toImage();
        QRect bright;
        // Builds the bounding box of every pixel brighter than gray 150 inside the thumbnail,
        // which is where the white line was drawn.
        for (int y = thumb.top(); y <= thumb.bottom(); ++y)
            for (int x = thumb.left(); x <= thumb.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 150)
                    bright |= QRect(x, y, 1, 1);
        QVERIFY2(!bright.isEmpty(), "the picture in its cell");
        // A tall picture must be centred across the cell within 2 px and span more than half its
        // height. A wide picture must be centred down the cell and span more than half its width.
        if (height > width) {
            QVERIFY2(qAbs(bright.center().x() - thumb.center().x()) <= 2, "a line down the middle of the cell");
            QVERIFY(bright.height() > thumb.height() / 2);
        } else {
            QVERIFY2(qAbs(bright.center().y() - thumb.center().y()) <= 2, "a line across the middle of the cell");
            QVERIFY(bright.width() > thumb.width() / 2);
        }
    }

    // The import dialogs open in the user's pictures, then wherever the user picked last.
    void importDialogsStartInPicturesThenTheLastFolder()
    {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        // A fresh strip, so the folder it last picked from starts unset.
        QImageManagerWidget strip;
        QTest::mouseClick(strip.AddFolderButton(), Qt::LeftButton); // cancelled
        QTemporaryDir chosen;
        TVNCustomTest::PushFileAnswer(chosen.path()); // a folder without pictures
        QTest::mouseClick(strip.AddFolderButton(), Qt::LeftButton);
        QTest::mouseClick(strip.AddImageButton(), Qt::LeftButton); // cancelled
        // The first dialog is cancelled and opens in Pictures. The second also opens in Pictures,
        // because a cancelled pick changes nothing, and chooses chosen. The third opens in chosen.
        QCOMPARE(TVNCustomTest::FileDialogFolders(), (QStringList{pictures, pictures, chosen.path()}));
        QVERIFY(!TVNCustomTest::FileDialogFolders().contains(QCoreApplication::applicationDirPath()));
    }

    void refusedPicksSendNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("name on the camera") << "t2.png" << "Exist the same name in camera.";
        // 125 letters plus ".png" make 129 characters.
        QTest::newRow("129 characters") << QString(125, 'n') + ".png" << "The file name length is too long.";
        // 46 characters, 130 bytes of UTF-8: cut to 128 bytes it would name another image
        QTest::newRow("over 128 bytes") << QString(42, QChar(0x56FE)) + ".png" << "The file name length is too long.";
    }
    void refusedPicksSendNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QByteArray png = Picture(10, 10, Qt::red, "PNG");
        // Two files are picked, and one of them is refused; the whole pick is refused, so not even
        // ok.png reaches the camera.
        TVNCustomTest::PushFileAnswers(
            {WriteFile(dir.filePath("ok.png"), png), WriteFile(dir.filePath(name), png)});
        Bus bus;
        QTest::mouseClick(m_strip->AddImageButton(), Qt::LeftButton);
        // Exactly one message: the refusal, with no further message about ok.png.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, message);
        QVERIFY(bus.ids.isEmpty());
        // The check happens before any import thread starts.
        QVERIFY(!m_view->GetImportThread()->isRunning());
        QCOMPARE(CameraNames(m_camera), m_names);
    }

    void failedUploadReportsTheCamerasText()
    {
        QTemporaryDir dir;
        const QByteArray png = Picture(10, 10, Qt::red, "PNG");
        const QStringList paths = {WriteFile(dir.filePath("a.png"), png), WriteFile(dir.filePath("t2.png"), png),
                                   WriteFile(dir.filePath("c.png"), png)};
        // the second name is taken on the camera: its upload is refused, the third is not tried
        YdListenManager::Instance()->Broadcast(YD_MSG_IMPORT_TEST_IMAGES_FROM_PC, const_cast<QStringList*>(&paths));
        // The upload runs off the GUI thread, so the message is waited for rather than checked at
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(TVNCustomTest::Messages().size(), 1, 10000);
        QVERIFY(TVNCustomTest::Messages().first().text.startsWith(QStringLiteral("Import Test Image Failed :")));
        // Something must follow the prefix: the camera's own error text.
        QVERIFY(TVNCustomTest::Messages().first().text.size() > QStringLiteral("Import Test Image Failed :").size());
        // a.png, uploaded before the refusal, stays on the camera and in the strip; c.png is never
        // sent.
        QCOMPARE(CameraNames(m_camera), m_names + QStringList{"a.png"});
        QCOMPARE(StripNames(m_list), m_names + QStringList{"a.png"});
        QCOMPARE(m_strip->ImageCount(), 5u);
    }

    // Add Folder: pictures that cannot be imported are skipped and named in one message, the
    // others imported; a picture of 30000 x 30000 pixels in 110 KB is refused before decoding.
    void addFolderNamesWhatItSkips()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a_good.png"), Picture(320, 240, Qt::white, "PNG"));
        // 12 bytes: a JPEG start marker followed by text that ends before any image data.
        WriteFile(dir.filePath("b_broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 cut off", 12));
        WriteFile(dir.filePath("c_empty.png"), QByteArray());
        // Tiny on disk but 30000 x 30000 in its header, which is refused without being decoded.
        WriteFile(dir.filePath("d_huge.png"), LargePng(30000, 30000));
        WriteFile(dir.filePath("e_good.bmp"), Picture(64, 48, Qt::white, "BMP"));
        // One message: a count line, then one line per skipped file, joined with '\n'.
        QStringList expected{"3 picture(s) could not be imported and were skipped:",
                             "b_broken.jpg: The picture is damaged or in an unknown format.",
                             "c_empty.png: The file is empty.",
                             "d_huge.png: The picture has 30000 x 30000 pixels, far more than the camera's 1280 x 960. "
                             "Pictures that large are not imported."};
        if (::geteuid() != 0) {   // root reads any file
            const QString locked = WriteFile(dir.filePath("f_locked.png"), Picture(10, 10, Qt::white, "PNG"));
            // Write permission for the owner only, so reading the file fails for the user running
            // the test.
            QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
            expected[0] = "4 picture(s) could not be imported and were skipped:";
            expected << "f_locked.png: The file cannot be read (Permission denied).";
        }
        TVNCustomTest::PushFileAnswer(dir.path());
        QTest::mouseClick(m_strip->AddFolderButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(TVNCustomTest::Messages().size(), 1, 20000);
        QCOMPARE(TVNCustomTest::Messages().first().text, expected.join('\n'));
        // Six images: the four test images plus a_good.png and e_good.bmp. All the others were
        // skipped.
        QTRY_COMPARE_WITH_TIMEOUT(m_list->ImageCount(), 6, 10000);
        const QStringList imported = m_names + QStringList{"a_good.png", "e_good.bmp"};
        QCOMPARE(CameraNames(m_camera), imported);
        QCOMPARE(StripNames(m_list), imported);
    }

    void importFromCamera()
    {
        IMAGE_SEARCH_PARAMS query;
        char* text = nullptr;
        quint32 length = 0;
        // The camera's acquired images, not its test images; the first two become the choice made
        // in the picker.
        QVERIFY(m_camera->GetImageListJson(&query, &text, &length));
        QStringList acquired;
        for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object()["stImageParamList"].toArray())
            acquired.append(v.toObject()["strImageName"].toString());
        QVERIFY(acquired.size() >= 2);
        const QStringList picked = acquired.mid(0, 2);
        Bus bus;
        // The picker stub fills in the choice and returns 1, which the import takes as accepted.
        QImageManagerWidget::SetCameraImagePicker([&](QWidget*, QStringList* names) {
            *names = picked;
            return 1;
        });
        QTest::mouseClick(m_strip->CameraImportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_list->ImageCount(), 6, 10000);
        QCOMPARE(StripNames(m_list), m_names + picked);
        QCOMPARE(CameraNames(m_camera), m_names + picked);
        QVERIFY(m_list->HasThumbnail(5));
        // The import request comes first, then the append once the images are on the camera.
        QCOMPARE(bus.ids, (QList<int>{YD_MSG_IMPORT_TEST_IMAGES_FROM_CAMERA, YD_MSG_TEST_IMAGES_APPENDED}));

        // an empty choice is refused at once
        QImageManagerWidget::SetCameraImagePicker([](QWidget*, QStringList*) { return 1; });
        QTest::mouseClick(m_strip->CameraImportButton(), Qt::LeftButton);
        // Compared exactly, including the double space the strip's text contains.
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Import test image  from camera failed :no image"));
        // Restores the default picker, so later tests do not use this stub.
        QImageManagerWidget::SetCameraImagePicker(nullptr);
    }

    // current and deleted are rows; position is one-based. For example, when row 2 (position 3) is
    // current and row 0 is deleted, the current image moves up to row 1, so the position becomes
    // 2. When the current last row 3 is deleted, three images are left and position 3 is the new
    // last.
    void deleteByCloseIcon_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("position"); // camera's run position afterwards
        QTest::addColumn<QList<int>>("messages");
        const QList<int> moved{YD_MSG_DELETE_TEST_IMAGE, YD_MSG_SET_TEST_IMAGE_RUN_POS, YD_MSG_TEST_IMAGE_INDEX_CHANGED};
        QTest::newRow("the current image") << 1 << 1 << false << 2 << moved;
        QTest::newRow("the current, last image") << 3 << 3 << false << 3 << moved;
        QTest::newRow("one before the current") << 2 << 0 << false << 2 << moved;
        QTest::newRow("one after the current") << 1 << 3 << false << 2 << QList<int>{YD_MSG_DELETE_TEST_IMAGE};
        QTest::newRow("refused by the camera") << 1 << 1 << true << 2 << QList<int>{YD_MSG_DELETE_TEST_IMAGE};
    }
    void deleteByCloseIcon()
    {
        QFETCH(int, current);
        QFETCH(int, deleted);
        QFETCH(bool, refused);
        QFETCH(int, position);
        QFETCH(QList<int>, messages);
        QVERIFY(MakeCurrent(current));
        const QString currentName = m_names.at(current);
        // FailNext makes only the next DeleteTestImage fail, with this code and text.
        if (refused)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("DeleteTestImage"), 0x9000600B, QStringLiteral("busy"));
        Bus bus;
        Click(CloseIcon(deleted));
        // Only deletes that change the current image's row move the run position. Deleting after
        // the current image, or a refused delete, sends the delete message alone.
        QCOMPARE(bus.ids, messages);
        QCOMPARE(RunPosition(m_camera), position);
        QStringList expected = m_names;
        if (!refused)
            expected.removeAt(deleted);
        QCOMPARE(CameraNames(m_camera), expected);
        QCOMPARE(StripNames(m_list), expected);
        QCOMPARE(m_strip->ImageCount(), quint32(expected.size()));
        QCOMPARE(m_strip->CurrentIndex(), quint32(position));
        QCOMPARE(m_list->currentIndex().row(), position - 1);
        // When another image was deleted, the image that was current is still the one at the new
        // position.
        if (deleted != current)
            QCOMPARE(m_list->GetImageName(position - 1), currentName);
    }

    void deletingTheOnlyImageEmptiesTheView()
    {
        // The camera is brought down to t1.png by direct calls, and m_names is narrowed so that
        // Reload expects one image.
        for (int i = 3; i >= 1; --i)
            QVERIFY(m_camera->DeleteTestImage(m_names[i].toUtf8().constData()));
        m_names = QStringList{"t1.png"};
        QVERIFY(Reload());
        QVERIFY(MakeCurrent(0));
        Bus bus;
        Click(CloseIcon(0));
        // m_names is restored before any QCOMPARE. A failed comparison returns early, and later
        // tests would otherwise see a list of one.
        m_names = QStringList{"t1.png", "t2.png", "t3.png", "t4.png"};
        QCOMPARE(bus.ids, (QList<int>{YD_MSG_DELETE_TEST_IMAGE, YD_MSG_TEST_IMAGES_EMPTY}));
        QVERIFY(CameraNames(m_camera).isEmpty());
        QCOMPARE(m_list->ImageCount(), 0);
        QCOMPARE(m_strip->CounterText(), QStringLiteral("(0/0)"));
        // The last delete leaves no image in the view and sets its display state to -1.
        QVERIFY(m_view->CurrentImage().isNull());
        QCOMPARE(m_view->DisplayState(), -1);
    }

    void clearAfterConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmed") << 1;
        QTest::newRow("cancelled") << 0;
    }
    void clearAfterConfirmation()
    {
        QFETCH(int, answer);
        // The answer is queued before the click, because the confirmation is asked inside the
        // click's handling.
        TVNCustomTest::PushMessageAnswer(answer);
        QTest::mouseClick(m_strip->ClearButton(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Be sure to clear test images?"));
        // A confirmed clear leaves 0 images on the camera and in the strip; a cancelled one leaves
        // all 4.
        const int left = answer == 1 ? 0 : 4;
        QCOMPARE(CameraNames(m_camera).size(), left);
        QCOMPARE(m_list->ImageCount(), left);
        QCOMPARE(m_strip->ClearButton()->isEnabled(), left != 0);
        if (answer == 1)
            QCOMPARE(m_strip->CounterText(), QStringLiteral("(0/0)"));
    }

    // Worked rows: a press in the third cell (316) and a release at 484 in the right half of the
    // fourth give position 4. A press in the fourth (444) and a release at 148 in the left half of
    // the second give 2.
    void dropPosition_data()
    {
        // cells are 128 wide; the press point sets the direction of the move
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("position");
        QTest::newRow("near the left edge") << 40 << 300 << 1;
        QTest::newRow("right half of the fourth, moving right") << 3 * 128 + 100 << 2 * 128 + 60 << 4;
        QTest::newRow("left half of the second, moving left") << 128 + 20 << 3 * 128 + 60 << 2;
        QTest::newRow("beyond the last") << 900 << 60 << 4;
    }
    void dropPosition()
    {
        QFETCH(int, x);
        QFETCH(int, pressX);
        QFETCH(int, position);
        // The y coordinate is fixed at 40, inside the one row of cells.
        QCOMPARE(m_list->InsertPositionAt(QPoint(x, 40), QPoint(pressX, 40)), position);
    }

    void dropMovesOnTheCamera()
    {
        QVERIFY(MakeCurrent(1));
        YdSimWorld::Instance().ClearCallLog(kSerial);
        // the third of four onto the right half of the fourth
        QVERIFY(m_list->MoveDraggedImage(2, 4, 1));
        const QStringList moved{"t1.png", "t2.png", "t4.png", "t3.png"};
        QCOMPARE(CameraNames(m_camera), moved);
        QCOMPARE(StripNames(m_list), moved);
        QCOMPARE(m_list->currentIndex().row(), 1);
        QCOMPARE(m_strip->CurrentIndex(), 2u);

        // the current image itself moves: it stays current at its new row
        QVERIFY(m_list->MoveDraggedImage(1, 1, 1));
        QCOMPARE(StripNames(m_list), (QStringList{"t2.png", "t1.png", "t4.png", "t3.png"}));
        QCOMPARE(m_list->currentIndex().row(), 0);
        QCOMPARE(m_strip->CurrentIndex(), 1u);

        // back where it started: no camera call
        YdSimWorld::Instance().ClearCallLog(kSerial);
        // Row 0 dropped on position 1 is where it already is: false is returned and no
        // MoveTestImage reaches the camera.
        QVERIFY(!m_list->MoveDraggedImage(0, 1, 0));
        QVERIFY(!CallLogged(QStringLiteral("MoveTestImage")));
    }

    void refusedMoveKeepsTheOrder()
    {
        // Only the next MoveTestImage is refused, with this code and text.
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("MoveTestImage"), 0x90006004, QStringLiteral("busy"));
        QVERIFY(!m_list->MoveDraggedImage(0, 3, -1));
        // said after the drop's handling, which Qt's drag code returns into
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), "nothing said from inside the drop");
        QVERIFY(QXK_WAIT_FOR(TVNCustomTest::Messages().size() == 1, "the refusal said", 5000));
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Change image position failed."));
        // The refusal shows one button.
        QCOMPARE(TVNCustomTest::Messages().first().buttons, 1);
        QCOMPARE(CameraNames(m_camera), m_names);
        QCOMPARE(StripNames(m_list), m_names);
    }

    // The camera holds the strip's load (its list, or a thumbnail's fetch) while the user adds,
    // deletes, drops or clears test images: each shows at once and the GUI thread runs on; a drop
    // moves nothing (the rows are not yet the camera's positions). Once the camera answers, the
    // strip ends as the camera has it, and what the held load read never comes back into it.
    void editsWhileTheCameraHoldsTheLoad_data()
    {
        QTest::addColumn<QString>("held");
        // Each edit is "add NAME", "delete ROW", "drop ROW POSITION" or "clear"; the test body
        // parses them by splitting on spaces.
        QTest::addColumn<QStringList>("edits"); // "add NAME", "delete ROW", "drop ROW POSITION", "clear"
        QTest::addColumn<QStringList>("shownWhileHeld");
        QTest::addColumn<QStringList>("after"); // the camera's images and the strip's
        const QString list = QStringLiteral("GetTestImageListJson");
        QTest::newRow("add") << list << QStringList{"add x.png"} << QStringList{"x.png"}
                             << m_names + QStringList{"x.png"};
        QTest::newRow("add two, delete the first") << list << QStringList{"add x.png", "add y.png", "delete 0"}
                                                   << QStringList{"y.png"} << m_names + QStringList{"y.png"};
        QTest::newRow("add two, drop the second first") << list << QStringList{"add x.png", "add y.png", "drop 1 1"}
                                                        << QStringList{"x.png", "y.png"}
                                                        << m_names + QStringList{"x.png", "y.png"};
        // Here the held call is a thumbnail fetch rather than the list; a clear during it must
        // leave both the camera and the strip empty.
        QTest::newRow("clear, a thumbnail's fetch held") << QStringLiteral("GetDeviceTestImg") << QStringList{"clear"}
                                                         << QStringList() << QStringList();
    }
    void editsWhileTheCameraHoldsTheLoad()
    {
        QFETCH(QString, held);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, shownWhileHeld);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        // Imports one picture through the bus and waits up to 30 s for its name to appear in the
        // strip.
        auto add = [&](const QString& name) {
            QString path = WriteFile(dir.filePath(name), Picture(160, 120, Qt::cyan, "PNG"));
            YdListenManager::Instance()->Broadcast(YD_MSG_IMPORT_TEST_IMAGE, &path);
            return QXK_WAIT_FOR(StripNames(m_list).contains(name), "the imported " + name + " in the strip", 30000);
        };
        // call is constructed on the camera operation named held. The test then uses it in order:
        // Waiting to see the load inside it, Back and AnsweredLate, then Release.
        HeldCall call(held);
        YdListenManager::Instance()->Broadcast(YD_MSG_RELOAD_TEST_IMAGES);
        // The edits must start while the load is really inside the held call, not before it has
        // begun.
        QVERIFY(QXK_WAIT_FOR(m_list->UpdateThread()->isRunning() && call.Waiting() > 0,
                             "the strip's load inside its held camera call", 30000));
        // A QPointer, so that the end of the load thread object can be seen below as the pointer
        // going null.
        QPointer<QImageUpdateThread> load = m_list->UpdateThread();
        // Cleared here, so that CallLogged sees only calls made by the edits.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        for (const QString& edit : edits) {
            const QStringList words = edit.split(' ');
            if (words[0] == "add") {
                QVERIFY(add(words[1]));
            } else if (words[0] == "delete") {
                Click(CloseIcon(words[1].toInt()));
            } else if (words[0] == "drop") {
                // A drop during the load must be refused: false is returned, and no move is sent.
                QVERIFY(!m_list->MoveDraggedImage(words[1].toInt(), words[2].toInt(), -1));
            } else {
                TVNCustomTest::PushMessageAnswer(1);
                QTest::mouseClick(m_strip->ClearButton(), Qt::LeftButton);
            }
        }
        bool fired = false;
        // A zero-time timer that fires shows the GUI event loop kept running while the camera held
        // the call.
        QTimer::singleShot(0, [&fired] { fired = true; });
        QVERIFY(QXK_WAIT_FOR(fired, "a timer of the client fired", 10000));
        call.Back();
        QVERIFY2(!call.AnsweredLate(), "the client back while the camera held the strip's load");
        // While the call is held, the strip shows only what the edits did, not the camera's full
        // list.
        QCOMPARE(StripNames(m_list), shownWhileHeld);
        QVERIFY2(!CallLogged(QStringLiteral("MoveTestImage")), "nothing moved on the camera by a drop during the load");
        QVERIFY2(!load.isNull() && load->isRunning(), "the held load still under way");
        call.Release();
        // Waits for the held load to be gone: its object deleted, no update thread running, no
        // held load, no loading window, and the strip equal to the camera's list.
        QVERIFY(QXK_WAIT_FOR(load.isNull() && !m_list->UpdateThread()->isRunning() && m_list->HeldLoad() == nullptr
                                 && !TVNCustomLoadingDialog::AnyLoading() && StripNames(m_list) == after,
                             "the held load gone and the strip as the camera has it", 30000));
        QCOMPARE(CameraNames(m_camera), after);
        // What the held load read is nowhere in the strip: the next image joins what it shows.
        QVERIFY(add(QStringLiteral("z.png")));
        QCOMPARE(StripNames(m_list), after + QStringList{"z.png"});
    }

    void runOverAllTestImagesMarksEach()
    {
        // Callbacks from the camera's run. ended is atomic because OnMessage writes it while the
        // test reads it in QTRY. The view is updated through queued calls, so the updates run in
        // the view's thread and not in the callback's.
        struct Feed
        {
            YfRenderWidget* view;
            std::atomic<int> ended{0};
            static void OnResult(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* mask, void* user)
            {
                auto* f = static_cast<Feed*>(user);
                ResultFrame r;
                r.FromCallback(1, frame, result, mask);
                // a frame whose picture the camera skipped (the callback was still busy) brings its result only
                if (!r.image.isNull())
                    QMetaObject::invokeMethod(f->view, [view = f->view, r] { view->UpdateImage(r.image, r.mask, r.result); },
                                              Qt::QueuedConnection);
                // as the run page does: the mark goes with the result, not with the picture
                int position = 0;
                // The position comes from module 0's result. If no module 0 result is present, the
                // mark goes to position 0.
                for (const MODULE_RESULT& m : result->vecModuleResults)
                    if (m.nModuleID == 0)
                        position = int(m.nTestRunPos);
                const int verdict = result->nResult;
                QMetaObject::invokeMethod(f->view, [view = f->view, position, verdict] { view->MarkTestImage(position, verdict); },
                                          Qt::QueuedConnection);
            }
            static void OnMessage(const char* message, int, void* user)
            {
                // The run is over only when this exact text arrives.
                if (QByteArray(message) == "TestImageEnd_OK")
                    static_cast<Feed*>(user)->ended = 1;
            }
        } feed;
        feed.view = m_view;
        // not run yet: the camera lists no status, so no tag until a result exists
        for (int i = 0; i < m_names.size(); ++i)
            QCOMPARE(m_list->ImageState(i), -1);
        // Once a run has started, adding images and editing the strip are disabled.
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
        QVERIFY(!m_strip->AddImageButton()->isEnabled());
        QVERIFY(!m_list->isEnabled());
        // The callbacks are registered before the run starts, so no result of the run is missed.
        m_camera->RegisterResultCallback(&Feed::OnResult, &feed);
        m_camera->RegisterMessageCallback(&Feed::OnMessage, &feed);
        QVERIFY(m_camera->StartRunAll());
        QTRY_VERIFY_WITH_TIMEOUT(feed.ended.load() == 1, 20000);
        // Unregistered before feed, which lives on this stack, goes out of scope.
        m_camera->RegisterResultCallback(nullptr, nullptr);
        m_camera->RegisterMessageCallback(nullptr, nullptr);
        QStringList states;
        CameraNames(m_camera, &states);
        // Every image's result reaches the client, however busy the machine (only pictures are
        // skipped), and marks its thumbnail with the camera's verdict.
        for (int i = 0; i < m_names.size(); ++i) {
            // The camera's status for each image must be a verdict, 0 or 1, and the strip must end
            // up showing the same value.
            QVERIFY(states[i] == "0" || states[i] == "1");
            QTRY_COMPARE_WITH_TIMEOUT(m_list->ImageState(i), states[i].toInt(), 5000);
        }
        // After a run over all the images, the current index is the last position, equal to the
        // number of images.
        QCOMPARE(m_strip->CurrentIndex(), quint32(m_names.size()));
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED);
        QVERIFY(m_strip->AddImageButton()->isEnabled() && m_list->isEnabled());
    }

    void displayStateGating_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("run once done") << int(YD_MSG_RUN_ONCE_DONE);
        QTest::newRow("run started") << int(YD_MSG_RUN_STARTED);
        QTest::newRow("base image run") << int(YD_MSG_REQ_RUN_BASE_IMAGE);
        QTest::newRow("camera image run") << int(YD_MSG_REQ_RUN_CAMERA_IMAGE);
        QTest::newRow("module run") << int(YD_MSG_REQ_RUN_CURRENT_MODULE);
    }
    // With the display state at -1, UpdateImage keeps the result but no image. After any of these
    // messages the state is 1 and the same frame's image is shown.
    void displayStateGating()
    {
        QFETCH(int, id);
        ResultFrame frame;
        QVERIFY(SimCamera::RunOnce(m_camera, &frame));
        bool switchCamera = false;
        // false is passed with the mode message; after it the view is in state -1.
        YdListenManager::Instance()->Broadcast(YD_MSG_RENDER_MODE_CHANGED, &switchCamera);
        QCOMPARE(m_view->DisplayState(), -1);
        m_view->UpdateImage(frame.image, frame.mask, frame.result);
        QVERIFY(m_view->CurrentImage().isNull());
        QCOMPARE(m_view->CurrentResult().nResult, frame.result.value<SOLUTION_RESULT>().nResult);
        YdListenManager::Instance()->Broadcast(id);
        QCOMPARE(m_view->DisplayState(), 1);
        m_view->UpdateImage(frame.image, frame.mask, frame.result);
        QCOMPARE(m_view->CurrentImage().size(), frame.image.size());
    }

    void messages_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("displayState");
        QTest::addColumn<bool>("imageLeft");
        QTest::addColumn<int>("stripImages");
        // Each row gives the display state, whether an image is left, and the strip's count after
        // the message. Only the reset and the unrelated message keep state 1, and only the
        // unrelated one keeps the image.
        QTest::newRow("reset view") << int(YD_MSG_RESET_IMAGE_VIEW) << 1 << false << 4;
        QTest::newRow("test images empty") << int(YD_MSG_TEST_IMAGES_EMPTY) << -1 << false << 0;
        QTest::newRow("camera logged out") << int(YD_MSG_CURRENT_CAMERA_LOGGED_OUT) << -1 << false << 4;
        QTest::newRow("camera changing") << int(YD_MSG_CURRENT_CAMERA_CHANGING) << -1 << false << 4;
        QTest::newRow("clear test images") << int(YD_MSG_CLEAR_TEST_IMAGES) << -1 << false << 0;
        QTest::newRow("unrelated") << int(YD_MSG_SCHEME_SAVED) << 1 << true << 4;
    }
    void messages()
    {
        QFETCH(int, id);
        QFETCH(int, displayState);
        QFETCH(bool, imageLeft);
        QFETCH(int, stripImages);
        ResultFrame frame;
        QVERIFY(SimCamera::RunOnce(m_camera, &frame));
        // Started first, so the view takes the frame's image and the checks start from an image
        // shown in state 1.
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
        m_view->UpdateImage(frame.image, frame.mask, frame.result);
        QVERIFY(!m_view->CurrentImage().isNull());
        // The ROI hint is shown, so each row can check whether the message hides it.
        m_view->ToggleDrawingHint(QStringLiteral("rect_roi"));
        QVERIFY(m_view->GetRoiHint()->isVisible());
        YdListenManager::Instance()->Broadcast(id);
        QCOMPARE(m_view->DisplayState(), displayState);
        QCOMPARE(!m_view->CurrentImage().isNull(), imageLeft);
        QCOMPARE(m_list->ImageCount(), stripImages);
        // Only logout and a camera change hide the hint.
        const bool hintHidden = id == YD_MSG_CURRENT_CAMERA_LOGGED_OUT || id == YD_MSG_CURRENT_CAMERA_CHANGING;
        QCOMPARE(m_view->GetRoiHint()->isVisible(), !hintHidden);
        // Toggled back off when still shown, so the next row starts with it hidden.
        if (m_view->GetRoiHint()->isVisible())
            m_view->ToggleDrawingHint(QStringLiteral("rect_roi"));
        if (hintHidden) {
            // After these two messages the test images count as not loaded.
            QVERIFY(!m_view->TestImagesLoaded());
            YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
        }
    }

    void runPositionMessages()
    {
        QSignalSpy runOnce(m_view, &YfRenderWidget::SigRunOnce);
        // A valid position on the bus sets the camera's position and starts one run.
        int position = 3;
        YdListenManager::Instance()->Broadcast(YD_MSG_SET_TEST_IMAGE_RUN_POS, &position);
        QCOMPARE(runOnce.count(), 1);
        QCOMPARE(RunPosition(m_camera), 3);
        // Position 9 is past the four images. It is refused: no run, and the position stays 3.
        position = 9; // no such image: refused, nothing to run
        YdListenManager::Instance()->Broadcast(YD_MSG_SET_TEST_IMAGE_RUN_POS, &position);
        QCOMPARE(runOnce.count(), 1);
        QCOMPARE(RunPosition(m_camera), 3);

        // back from the multi-camera window the camera's position is set again
        Bus bus;
        // Closing the multi-camera window sets the last position 3 again: one more run, and both
        // position messages with 3.
        YdListenManager::Instance()->Broadcast(YD_MSG_MULTI_CLIENT_CLOSED);
        QCOMPARE(runOnce.count(), 2);
        QCOMPARE(bus.values, (QList<int>{3, 3}));
        QCOMPARE(m_strip->CurrentIndex(), 3u);
        QCOMPARE(m_list->currentIndex().row(), 2);
    }

    void toolEditorShowsTheSchematic_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("shown");
        QTest::newRow("edge presence") << QByteArray("edgeexist") << true;
        QTest::newRow("blob") << QByteArray("blob") << false;
    }
    void toolEditorShowsTheSchematic()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, shown);
        // The module of that type is made current just for the editor-opened message, then reset
        // to -2.
        const int module = m_camera->FindModuleByType(type.constData());
        QVERIFY(module >= 0);
        YdUtilInteface::SetCurrentModuleID(module);
        YdListenManager::Instance()->Broadcast(YD_MSG_TOOL_EDITOR_OPENED);
        YdUtilInteface::SetCurrentModuleID(-2);
        // isVisibleTo the title bar checks the button's own visibility, whether or not the title
        // bar is on screen.
        QCOMPARE(m_view->GetTitleBar()->SchematicButton()->isVisibleTo(m_view->GetTitleBar()), shown);
    }

    void cellIgnoresMessages()
    {
        // A view built with 1 has no image manager. The asserts show it keeps display state 1
        // through these messages, while the main view goes to -1.
        YfRenderWidget cell(1);
        cell.SetCameraIndex(1);
        QVERIFY(cell.GetImageManager() == nullptr);
        const int ids[] = {YD_MSG_RENDER_MODE_CHANGED, YD_MSG_TEST_IMAGES_EMPTY, YD_MSG_CURRENT_CAMERA_CHANGING};
        for (int id : ids)
            YdListenManager::Instance()->Broadcast(id);
        QCOMPARE(cell.DisplayState(), 1);
        QCOMPARE(m_view->DisplayState(), -1);
    }

    // A view that goes while the camera holds its import's upload: it goes at once and nothing
    // waits for the camera; the import ends once the camera answers, its thread and its loading
    // window gone with it, the image on the camera.
    void viewGoesWhileTheCameraHoldsItsImport()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath(QStringLiteral("w.png")), Picture(160, 120, Qt::magenta, "PNG"));
        // A second view of its own, so m_view is not touched when this one is deleted.
        auto* view = new YfRenderWidget(0);
        HeldCall call(QStringLiteral("UploadTestImage"));
        QVERIFY(view->ImportTestImage(path));
        // A QPointer, so the import thread's end is seen as the pointer going null after the view
        // is gone.
        QPointer<ImportTestImageThread> import = view->GetImportThread();
        QVERIFY(QXK_WAIT_FOR(call.Waiting() > 0, "the import inside its held upload", 30000));
        // The view is deleted while its upload is held; the timer below checks that the deletion
        // did not block the GUI thread.
        delete view;
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        QVERIFY(QXK_WAIT_FOR(fired, "a timer of the client fired", 10000));
        call.Back();
        QVERIFY2(!call.AnsweredLate(), "the client back while the camera held the import");
        QVERIFY2(!import.isNull() && import->isRunning(), "the import still under way");
        call.Release();
        // The import thread and its loading window must end once the camera answers, even with the
        // view already gone; the image is then on the camera.
        QVERIFY(QXK_WAIT_FOR(import.isNull() && !TVNCustomLoadingDialog::AnyLoading(),
                             "the import's end, its thread and its loading window gone", 30000));
        QVERIFY(CameraNames(m_camera).contains(QStringLiteral("w.png")));
    }
};

QTEST_MAIN(tst_TestImages)
#include "tst_testimages.moc"
