// The wizard's Base Image step in the main window, as a person uses it: a picture of the PC or
// one of the camera's saved images becomes the scheme's base image and the view shows it;
// pictures that cannot be one are refused with their reason; the step's buttons show their
// names in both languages on the small and the usual screen.

#include <QtTest>

#include <QBuffer>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <mutex>

#include "../core/LargePng.h"
#include "CStepPushButton.h"
#include "ImgListView.h"
#include "SchemeEditWidget.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdBaseImageInterface.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceImgImportWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdEditStepWidget.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

// Serial of the simulated camera whose loaded scheme and call log the checks read.
const QString kSerial = QStringLiteral("SIM0000001");
// The four buttons of the Base Image page checked for whole names and placement.
const char* const kButtons[] = {"btnSetCurrent", "btnFromCamera", "btnFromPC", "btnRunBase"};

// Encodes the image into memory in the given format, so the bytes can be written or cut before any
// file exists.
QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of one colour in the given format; PNG and BMP of this kind stay small however large
// the picture.
QByteArray Solid(int width, int height, QColor colour, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encode(image, format);
}

// A photograph-like picture (a JPEG of one colour is too small to cut in a telling place).
QByteArray Gradient(int width, int height)
{
    // Pixel (300, 2) gets qRgb(44, 2, 88), because 300 % 256 = 44 and 600 % 256 = 88; the varied
    // content keeps the JPEG large enough to cut in half.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return Encode(image, "JPG");
}

// Returns the path only when the file opened and all bytes were written; otherwise an empty
// string, which the callers check.
QString Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The camera's base image of the loaded scheme: its name and its picture.
QString BaseImageName(QImage* picture = nullptr)
{
    // No camera of this serial gives an empty name, which the callers treat as no base image.
    auto camera = YdSimWorld::Instance().CameraBySerial(kSerial);
    if (!camera)
        return QString();
    // The camera's mutex is held while its loaded scheme is read.
    std::lock_guard<std::mutex> lock(camera->mutex);
    // The picture is decoded only when the caller asks for it.
    if (picture != nullptr)
        *picture = QImage::fromData(camera->loaded.baseImage);
    return camera->loaded.baseImageName;
}

// Peak resident memory of this process, kB.
qint64 PeakMemoryKb()
{
    // Linux proc file; -1 when it cannot be read or has no VmHWM line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Every channel must differ by less than 40; magenta (255, 0, 255) is near (230, 10, 240) but not
// near (200, 0, 255).
bool Near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

class tst_BaseImageStep : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;
    // Holds the picture files written for Import from PC; it is removed with the test object.
    QTemporaryDir m_dir;

    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }
    SchemeEditWidget* Wizard() const { return m_window->CentralWindow()->EditPage(); }
    QWidget* Page() const { return YdUtilInteface::GetBaseImageInterface()->GetParamHandle(); }
    // nullptr when the page or the button is missing, so QVERIFY2 can report the name instead of
    // crashing.
    QPushButton* Button(const char* name) const
    {
        return Page() != nullptr ? Page()->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }
    // Opens the window logged in at the given size on wizard step 1, the Base Image step. Succeeds
    // only if the camera, the step and its page are all there.
    bool OpenAt(const QRect& geometry)
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", geometry);
        if (m_window == nullptr)
            return false;
        m_camera = YdControlManager::Instance()->GetDevice(1);
        m_window->TurnToSchemeEditWidget(false);
        QTest::mouseClick(Wizard()->StepBar()->StepButton(1), Qt::LeftButton);
        return m_camera != nullptr && Wizard()->CurrentStep() == 1 && Page() != nullptr;
    }
    // Whether the camera got a SetPCBaseImage call since the log was last cleared.
    bool SetPCBaseImageCalled() const
    {
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
            if (r.operation == QLatin1String("SetPCBaseImage"))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(m_dir.isValid());
        QVERIFY(YdUtilInteface::GetBaseImageInterface() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        // A fixed font and the shipped style sheet keep button widths the same on every machine,
        // which buttonsShowTheirNames depends on.
        TVNCustomTest::UseFixedFont();
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml")); // the shipped look
    }
    // A Chinese row would leave the language switched, so it is set back to ENG before the next
    // row.
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        if (ZRNInterface::language() != QLatin1String("ENG"))
            ZRNInterface::setLanguage(QStringLiteral("ENG"));
    }

    // Import from PC: the picture, fitted to the camera's size, becomes the base image and the
    // view shows it after the transfer's progress; a refused one changes nothing and says why.
    void importFromPc_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // An empty message means the import must succeed; otherwise it is the exact text of the
        // single error box.
        QTest::addColumn<QString>("message"); // empty: imported
        const QString failed = QStringLiteral("Importing base image from PC failed.\n");
        QTest::newRow("larger picture, fitted")
            << "magenta.png" << Solid(1600, 1200, Qt::magenta, "PNG") << QString();
        // 124 'b' plus ".bmp" makes 128 characters, the longest accepted; the next row has 125 + 4
        // = 129, one too many.
        QTest::newRow("name of 128 characters") << QString(124, 'b') + ".bmp" << Solid(64, 48, Qt::magenta, "BMP")
                                                << QString();
        QTest::newRow("name of 129 characters")
            << QString(125, 'b') + ".png" << Solid(64, 48, Qt::magenta, "PNG") << "Image name length is larger than 128";
        QTest::newRow("30000 x 30000 pixels in 110 KB")
            << "huge.png" << LargePng(30000, 30000)
            << failed + "The picture has 30000 x 30000 pixels, far more than the camera's 1280 x 960. Pictures that "
                        "large are not imported.";
        const QByteArray jpeg = Gradient(1280, 960);
        QTest::newRow("JPEG cut to half its bytes")
            << "half.jpg" << jpeg.left(jpeg.size() / 2)
            << failed + "The picture is incomplete: the file ends before the picture does.";
        const QByteArray png = Solid(1280, 960, Qt::magenta, "PNG");
        // 12 bytes is the size of the closing IEND chunk of a PNG, so the file stops right after
        // the pixel data.
        QTest::newRow("PNG without its end")
            << "cut.png" << png.left(png.size() - 12)
            << failed + "The picture is incomplete: the file ends before the picture does.";
        QTest::newRow("no picture") << "text.png" << QByteArray("just some text, no picture")
                                    << failed + "The picture is damaged or in an unknown format.";
    }
    void importFromPc()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(OpenAt(QRect(0, 0, 1366, 768)));
        // Waits up to 15 s for the view's first picture before reading the base name it will be
        // compared with.
        QTRY_VERIFY_WITH_TIMEOUT(!View()->CurrentImage().isNull(), 15000);
        const QString before = BaseImageName();
        // A base image must exist before the import, or a refused import could not be told from an
        // accepted one.
        QVERIFY(!before.isEmpty());
        const QString path = Write(m_dir.filePath(file), bytes);
        QVERIFY(!path.isEmpty());
        // The next file dialog is answered with this path, and the call log is cleared so only
        // this import's calls count.
        TVNCustomTest::PushFileAnswer(path);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        const qint64 memoryBefore = PeakMemoryKb();

        QTest::mouseClick(Button("btnFromPC"), Qt::LeftButton);

        // the picture is never decoded whole: the process grows by far less than its pixels
        QVERIFY(PeakMemoryKb() - memoryBefore < 64 * 1024);
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        // A refusal must show one error box with the exact text, leave the base image as it was,
        // and never start the transfer or its progress dialog.
        if (!message.isEmpty()) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().kind, QStringLiteral("error"));
            QCOMPARE(shown.first().text, message);
            QCOMPARE(BaseImageName(), before);
            QVERIFY(!SetPCBaseImageCalled());
            QVERIFY(!TVNCustomTest::ExecLog().contains(QStringLiteral("YdFileAccessProgressWidget")));
            return;
        }
        QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
        QVERIFY(TVNCustomTest::ExecLog().contains(QStringLiteral("YdFileAccessProgressWidget")));
        QImage base;
        QVERIFY(BaseImageName(&base) != before);
        // The 1600 x 1200 row is scaled to the camera's 1280 x 960; the smaller rows must come out
        // at that size as well.
        QCOMPARE(base.size(), QSize(1280, 960));
        QVERIFY(Near(base.pixelColor(20, 20), Qt::magenta));
        // the view runs the scheme on the new base image and shows it
        QVERIFY(QTest::qWaitFor([this] {
            const QImage shownImage = View()->CurrentImage();
            return !shownImage.isNull() && Near(shownImage.pixelColor(20, 20), Qt::magenta);
        }, 15000));
    }

    // Import from Camera: the picker of the camera's saved images opens for one image; the one
    // chosen becomes the base image and the view shows it. Cancelled, nothing changes.
    void importFromCamera_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("picked") << true;
        QTest::newRow("cancelled") << false;
    }
    void importFromCamera()
    {
        QFETCH(bool, accept);
        QVERIFY(OpenAt(QRect(0, 0, 1366, 768)));
        const QString before = BaseImageName();
        QString picked;
        // Sentinels that stay as they are if the picker never runs; mode becomes 2 when the
        // select-all box shows, else 1.
        int selectionMode = -1;
        int searchWidth = 0;
        int searchHint = -1;
        QString title;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* picker = qobject_cast<YdDeviceImgImportWidget*>(w);
            if (picker == nullptr)
                return 0;
            YdDeviceImgWidget* page = picker->AcquiredPage();
            selectionMode = page->SelectAllCheck()->isVisibleTo(picker) ? 2 : 1;
            // the filter row is narrower in the dialog than on its page: its buttons keep their names
            picker->show();
            QCoreApplication::processEvents();
            searchWidth = page->SearchButton()->width();
            searchHint = page->SearchButton()->sizeHint().width();
            title = picker->cTitleBar()->cTitleText();
            // listed as it opens, without a Search
            if (!QTest::qWaitFor([page] { return page->ListView()->GetAllImgNames().size() >= 3; }, 10000))
                return 0;
            // The third image listed, row 2, is picked, so the import is not simply the first one.
            picked = page->ListView()->GetAllImgNames().at(2);
            const QRect row = page->ListView()->visualRect(page->ListView()->model()->index(2, 0));
            QTest::mouseClick(page->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            // Cancelled after the selection, so a chosen image that was not confirmed must change
            // nothing.
            if (!accept)
                return 0;
            picker->cOnOKClicked();
            return 1;
        });
        QTest::mouseClick(Button("btnFromCamera"), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::ExecLog().count(QStringLiteral("YdDeviceImgImportWidget")), 1);
        QCOMPARE(selectionMode, 1);
        QVERIFY2(searchWidth >= searchHint, qPrintable(QStringLiteral("Search %1 < %2").arg(searchWidth).arg(searchHint)));
        QCOMPARE(title, QStringLiteral("Import Acquired Image"));
        QVERIFY2(!picked.isEmpty(), "the saved images listed as the picker opened");
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QImage base;
        if (!accept) {
            QCOMPARE(BaseImageName(), before);
            return;
        }
        QVERIFY(BaseImageName(&base) != before);
        QByteArray saved;
        auto camera = YdSimWorld::Instance().CameraBySerial(kSerial);
        // Searches each extension of the camera for the picked image among the acquired ones and
        // stops at the first match.
        for (const auto& ext : camera->Exts())
            if (ext->FindImage(QStringLiteral("acquired"), picked, &saved))
                break;
        // Scaled to the base image's size so the same pixel coordinates compare; (640, 480) is the
        // middle of 1280 x 960.
        const QImage expected = QImage::fromData(saved).scaled(base.size());
        QVERIFY(!expected.isNull());
        QVERIFY(Near(base.pixelColor(640, 480), expected.pixelColor(640, 480)));
        QVERIFY(QTest::qWaitFor([&] {
            const QImage shownImage = View()->CurrentImage();
            return !shownImage.isNull() && Near(shownImage.pixelColor(640, 480), expected.pixelColor(640, 480))
                   && Near(shownImage.pixelColor(100, 700), expected.pixelColor(100, 700));
        }, 15000));
    }

    // The step's four buttons show their whole names inside the page, in both languages, on the
    // small and the usual screen.
    void buttonsShowTheirNames_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("chinese");
        // Two screen sizes times two languages make four rows, named like "1280x720 zh".
        for (const QRect& g : {QRect(0, 0, 1280, 720), QRect(0, 0, 1366, 768)})
            for (bool chinese : {false, true})
                QTest::addRow("%dx%d %s", g.width(), g.height(), chinese ? "zh" : "en") << g << chinese;
    }
    void buttonsShowTheirNames()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, chinese);
        QVERIFY(OpenAt(geometry));
        if (chinese) {
            QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
            // QTRY_COMPARE waits until the run button shows its Chinese label, that is, until the
            // language switch reached the page.
            QTRY_COMPARE(Button("btnRunBase")->text(), QStringLiteral("运行"));
        }
        // Screenshots are saved only when QXK_SCREENSHOT_DIR is set.
        const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            m_window->grab().save(QStringLiteral("%1/base-image-step-%2x%3-%4.png")
                                      .arg(folder).arg(geometry.width()).arg(geometry.height()).arg(chinese ? "zh" : "en"));
        // the generated page scrolls up and down only: what is wider is cut at its right edge
        auto* area = qobject_cast<QScrollArea*>(Page());
        // The scroll area may be the page itself or a child of it; without one, the page is the
        // area the buttons must fit in.
        if (area == nullptr)
            area = Page()->findChild<QScrollArea*>();
        QWidget* viewport = area != nullptr ? area->viewport() : Page();
        for (const char* name : kButtons) {
            QPushButton* b = Button(name);
            QVERIFY2(b != nullptr && b->isVisible(), name);
            QVERIFY2(!b->text().isEmpty(), name);
            // A width below the size hint would cut or elide the button's text.
            QVERIFY2(b->width() >= b->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 < %4").arg(name, b->text()).arg(b->width()).arg(b->sizeHint().width())));
            // The button's rectangle in viewport coordinates; it must lie wholly inside the
            // viewport, since what is wider is cut at the right edge.
            const QRect inView(b->mapTo(viewport, QPoint(0, 0)), b->size());
            QVERIFY2(viewport->rect().contains(inView),
                     qPrintable(QStringLiteral("%1 at %2..%3 of %4").arg(name).arg(inView.left()).arg(inView.right())
                                    .arg(viewport->width())));
        }
    }
};

QXK_CLIENT_TEST_MAIN(tst_BaseImageStep)
#include "tst_baseimagestep.moc"
