// The training buttons of the learning tools in the main window's tool editor, as a person uses
// them: a template trained from the picture on screen, galleries grown by that picture or by
// images picked from the camera, the class typed in the editor given to the images, each change
// shown on the editor at once; a refusal shows the camera's reason and changes nothing.

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "ClosedObjectCalls.h"
#include "ImgListView.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "ParamValueCodec.h"
#include "RegImgGallMangParamValue.h"
#include "SchemeEditWidget.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "TemplateTrainParamValue.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceImgImportWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdDeviceTestImgWidget.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "CStepPushButton.h"
#include "TestWait.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

// Finds an editor row by the object name "row_" plus the feature, so "PatmatchTemplate" looks for
// "row_PatmatchTemplate". A null page gives null, so every helper below can be chained on a failed
// OpenEditor without crashing.
QWidget* Row(QWidget* page, const QString& feature)
{
    return page != nullptr ? page->findChild<QWidget*>(QStringLiteral("row_") + feature) : nullptr;
}

// Looks for the button by object name inside that row only. A missing row or button gives null,
// which Click turns into false.
QPushButton* RowButton(QWidget* page, const QString& feature, const QString& button)
{
    QWidget* r = Row(page, feature);
    return r != nullptr ? r->findChild<QPushButton*>(button) : nullptr;
}

// Reads the row's "summary" label, the text compared with "Images: 0", "Trained" and the like. A
// missing row or label gives an empty string, so the QCOMPARE fails and shows an empty value.
QString Summary(QWidget* page, const QString& feature)
{
    QWidget* r = Row(page, feature);
    auto* label = r != nullptr ? r->findChild<QLabel*>(QStringLiteral("summary")) : nullptr;
    return label != nullptr ? label->text() : QString();
}

// The editor's line under its rows that gives the camera's refusal; empty while hidden.
QString StatusText(QWidget* page)
{
    // The label is read only while it is visible relative to the page, so text left in a hidden
    // label counts as empty. That lets the tests compare with QString() to mean that no refusal is
    // shown.
    auto* label = page != nullptr ? page->findChild<QLabel*>(QStringLiteral("lblStatus")) : nullptr;
    return label != nullptr && label->isVisibleTo(page) ? label->text() : QString();
}

// Clicks a row's button from the kit: the click reaches the row as a person's would.
bool Click(QWidget* page, const QString& feature, const QString& button)
{
    // A missing or disabled button returns false without a click, so QVERIFY(Click(...)) fails the
    // row instead of a click being lost on a greyed button.
    QPushButton* b = RowButton(page, feature, button);
    if (b == nullptr || !b->isEnabled())
        return false;
    // Sends a press and release at the button's centre. The tests push their box answers before
    // calling Click and check the effects right after it returns.
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

} // namespace

// Each data row opens its own main window through OpenEditor, and cleanup deletes it. The camera
// device and the tool ID are looked up again on every open.
class tst_ToolImageCommands : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    // The camera's device object, read with GetStringValue to see what the camera holds rather
    // than what the editor shows.
    IYdDeviceControl* m_camera = nullptr;
    // ID of the tool whose editor is open, or -1 until OpenEditor reaches a card. It prefixes
    // camera keys: tool 3 with feature "IdemoduleGallery" reads "M3.IdemoduleGallery".
    int m_tool = -1;

    // Valid only while m_window is set, from OpenEditor until cleanup.
    SchemeEditWidget* Wizard() const { return m_window->CentralWindow()->EditPage(); }
    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }

    // The main window on camera `camera`, the Tools step, and the editor of its tool `type`.
    QWidget* OpenEditor(int camera, const QString& type)
    {
        // The window is stored before the null checks, so cleanup deletes whatever was created
        // even when a later step of the open fails.
        m_window = MainWindowSim::OpenLoggedIn(camera, "Admin", QRect(0, 0, 1366, 768));
        m_camera = YdControlManager::Instance()->GetDevice(camera);
        // Any step that fails below returns null, and the caller's QVERIFY then fails the row.
        if (m_window == nullptr || m_camera == nullptr)
            return nullptr;
        // Step button 2 must make step 2 current; the check catches a click that did not land.
        m_window->TurnToSchemeEditWidget(false);
        QTest::mouseClick(Wizard()->StepBar()->StepButton(2), Qt::LeftButton);
        if (Wizard()->CurrentStep() != 2)
            return nullptr;
        ToolBasicItem* card = nullptr;
        // Scans every tool card in the list; if several share the type, the last one found is
        // used.
        for (ToolBasicItem* c : Wizard()->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            if (c->GetToolType() == type)
                card = c;
        // The click aims at the centre of the edit button's rect, so the test waits up to 5 s for
        // that rect to become non-empty before clicking.
        if (card == nullptr || !QTest::qWaitFor([card] { return !card->GetEditBtnRect().isEmpty(); }, 5000))
            return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->GetEditBtnRect().center());
        IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
        m_tool = card->GetToolID();
        // The toolbox must now report this card's tool as current, or the editor was not opened
        // for it.
        if (box->GetCurrentTool() != m_tool)
            return nullptr;
        // the commands work on the picture on screen
        if (!QTest::qWaitFor([this] { return !View()->CurrentImage().isNull(); }, 15000))
            return nullptr;
        // The returned parameter handle is the editor page that all row lookups search.
        return box->GetCurrentParamHandle();
    }
    // Builds the key "M<tool>.<feature>" as UTF-8 and asks the camera. The call's result is
    // ignored, so a failed read gives an empty string, which serves as the "before" value too.
    QString CameraText(const QString& feature) const
    {
        QString text;
        const QByteArray f = QStringLiteral("M%1.%2").arg(m_tool).arg(feature).toUtf8();
        m_camera->GetStringValue(f.constData(), &text);
        return text;
    }
    // Decode's result is not checked, so the fields the tests compare are whatever the decode
    // leaves in v.
    YdParseUIXml::RegImgGallMangParamValue Gallery(const QString& feature) const
    {
        YdParseUIXml::RegImgGallMangParamValue v;
        YdParseUIXml::ParamValueCodec::Decode(CameraText(feature), &v);
        return v;
    }
    // Counts as trained only when the decode succeeds and result is non-zero; a failed decode or a
    // zero result both mean not trained.
    bool Trained() const
    {
        YdParseUIXml::TemplateTrainParamValue v;
        return YdParseUIXml::ParamValueCodec::Decode(CameraText(QStringLiteral("PatmatchTemplate")), &v) && v.result != 0;
    }
    // Types a class into "Current Class" and ends with Return.
    bool TypeClass(QWidget* page, const QString& name)
    {
        // Finds the line edit named "edit" in the Current Class row.
        QWidget* r = Row(page, QStringLiteral("OLClassifyCurrentClass"));
        auto* edit = r != nullptr ? r->findChild<QLineEdit*>(QStringLiteral("edit")) : nullptr;
        if (edit == nullptr)
            return false;
        // Selecting everything first makes the typed name replace any earlier class instead of
        // being appended to it.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        // True only when the edit holds exactly the typed name after Return.
        return edit->text() == name;
    }

private slots:
    void initTestCase()
    {
        // A build without the simulated cameras skips the whole class instead of failing it.
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        // OpenEditor and the decoding rely on these interfaces, so a missing one fails here rather
        // than in every row.
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QVERIFY(YdUtilInteface::GetParseUIXmlInterface() != nullptr);
        // Registers the client's resource file from the executable's folder. Its result is not
        // checked.
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    }
    // Runs after every row, passed or failed.
    void cleanup()
    {
        // Switches back to English (false), which undoes the Chinese switch made in
        // refusalShowsTheReason before the window goes.
        if (m_window != nullptr)
            MainWindowSim::SwitchLanguage(m_window, false);
        delete m_window;
        // Nulling the pointer keeps the next cleanup from deleting the same window twice.
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // Each training button of a tool, its question answered yes: the camera takes the picture on
    // screen into the template or gallery, under the class typed or the image type, and the row
    // shows it at once.
    void currentImageTakenIn_data()
    {
        // camera picks the simulated camera, and typedClass empty means no class is typed. row and
        // button are what gets clicked, and value is the feature read back from the camera. An
        // empty tag marks a template rather than a gallery, and summary is the expected row text.
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typedClass");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("summary");
        // The command rows are clicked through their "edit" button; the feature rows are clicked
        // through named buttons such as "btnTrain".
        QTest::newRow("pattern match: Train on the template") << 1 << "patmatch" << "" << "PatmatchTemplate" << "btnTrain"
                                                               << "PatmatchTemplate" << "" << "Trained";
        QTest::newRow("pattern match: Train command") << 1 << "patmatch" << "" << "PatmatchTrainCommand" << "edit"
                                                      << "PatmatchTemplate" << "" << "Trained";
        QTest::newRow("anomaly: Add to Gallery") << 2 << "idemodule" << "" << "IdemoduleGalleryCommand" << "edit"
                                                 << "IdemoduleGallery" << "Normal" << "Images: 1 (Normal 1)";
        QTest::newRow("anomaly: Exception Image") << 2 << "idemodule" << "" << "IdemoduleGallery" << "btnException"
                                                  << "IdemoduleGallery" << "Exception" << "Images: 1 (Exception 1)";
        QTest::newRow("classification: Add Image") << 2 << "olclassify" << "cap" << "OLClassifyAddImageCommand" << "edit"
                                                   << "OlclassifyGallery" << "cap" << "Images: 1 (cap 1)";
        QTest::newRow("classification: Add to Class") << 2 << "olclassify" << "no cap" << "OlclassifyGallery" << "btnAddClass"
                                                      << "OlclassifyGallery" << "no cap" << "Images: 1 (no cap 1)";
    }
    void currentImageTakenIn()
    {
        QFETCH(int, camera);
        QFETCH(QString, type);
        QFETCH(QString, typedClass);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, value);
        QFETCH(QString, tag);
        QFETCH(QString, summary);
        QWidget* page = OpenEditor(camera, type);
        QVERIFY(page != nullptr);
        // A non-empty tag marks a gallery. The before check proves the row starts empty, with
        // "Images: 0" or "Not trained".
        const bool gallery = !tag.isEmpty();
        QCOMPARE(Summary(page, value), gallery ? QStringLiteral("Images: 0") : QStringLiteral("Not trained"));
        if (!typedClass.isEmpty()) {
            // the class is typed and written first, the images go to it
            QVERIFY(TypeClass(page, typedClass));
        }
        // The click must leave no refusal text on the editor.
        QVERIFY(Click(page, row, button));
        QCOMPARE(StatusText(page), QString());
        // A gallery must hold exactly one image, tagged with the expected tag; a template must
        // decode as trained.
        if (gallery) {
            const auto held = Gallery(value);
            QCOMPARE(held.galleryNames.size(), 1);
            QCOMPARE(held.galleryTags, QStringList{tag});
        } else {
            QVERIFY(Trained());
        }
        // A plain QCOMPARE rather than QTRY, so the row must show the change by the time the click
        // returns.
        QCOMPARE(Summary(page, value), summary);
        if (!typedClass.isEmpty()) {
            QString held;
            // For classification, the camera itself must hold the typed class under
            // M<tool>.OLClassifyCurrentClass.
            QVERIFY(m_camera->GetStringValue(QStringLiteral("M%1.OLClassifyCurrentClass").arg(m_tool).toUtf8().constData(), &held));
            QCOMPARE(held, typedClass);
        }

        // a second time, the gallery lists both pictures
        if (gallery) {
            // A second click on the same button adds the same picture on screen again.
            QVERIFY(Click(page, row, button));
            QCOMPARE(Gallery(value).galleryNames.size(), 2);
            // removeDuplicates returns how many names it removed, here from a fresh copy. Zero
            // means the two entries have different names.
            QCOMPARE(Gallery(value).galleryNames.removeDuplicates(), 0);
        }
    }

    // From Acquired and From Test Images: the images picked join the gallery under the class
    // typed (or the image type), by name; a cancelled pick changes nothing.
    void pickedImagesJoinTheGallery_data()
    {
        // accept false makes the picker answer cancel; tag is then empty because nothing should
        // join.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typedClass");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("accept");
        QTest::newRow("anomaly, saved images") << "idemodule" << "IdemoduleGallery" << "btnFromAcquired" << "" << "Normal" << true;
        QTest::newRow("anomaly, test images") << "idemodule" << "IdemoduleGallery" << "btnFromTest" << "" << "Normal" << true;
        QTest::newRow("classification, saved images") << "olclassify" << "OlclassifyGallery" << "btnFromAcquired" << "bottle"
                                                      << "bottle" << true;
        QTest::newRow("classification, test images, cancelled") << "olclassify" << "OlclassifyGallery" << "btnFromTest"
                                                                << "bottle" << "" << false;
    }
    void pickedImagesJoinTheGallery()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, button);
        QFETCH(QString, typedClass);
        QFETCH(QString, tag);
        QFETCH(bool, accept);
        QWidget* page = OpenEditor(2, type);
        QVERIFY(page != nullptr);
        if (!typedClass.isEmpty())
            QVERIFY(TypeClass(page, typedClass));
        // Saved images come from the picker's Acquired page, test images from its Imported page.
        const bool saved = button == QLatin1String("btnFromAcquired");
        // Captured by reference and filled inside the answer while the picker is up; the checks
        // after Click read them.
        QStringList picked, titles;
        // The answer gets the window being shown; anything other than the image picker is answered
        // 0.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* picker = qobject_cast<YdDeviceImgImportWidget*>(w);
            if (picker == nullptr)
                return 0;
            YdDeviceImgPageBase* list = saved ? static_cast<YdDeviceImgPageBase*>(picker->AcquiredPage())
                                              : static_cast<YdDeviceImgPageBase*>(picker->ImportedPage());
            // Each picker's title is recorded for the check at the end.
            titles << picker->cTitleBar()->cTitleText();
            // listed as it opens, without a Search
            if (!QXK_WAIT_FOR(list->ListView()->GetAllImgNames().size() >= 3, "the picker's images listed", 30000))
                return 0;
            // Clicks rows 0 and 2, skipping 1, so the pick is not simply the first images. Each
            // click goes to the item's visual centre in viewport coordinates.
            for (int row : {0, 2}) {
                const QRect r = list->ListView()->visualRect(list->ListView()->model()->index(row, 0));
                QTest::mouseClick(list->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            }
            picked = picker->GetSelectedImages();
            if (!accept)
                return 0;
            // OK then returns 1; the cancel path returns 0 and never presses OK.
            picker->cOnOKClicked();
            return 1;
        });
        QVERIFY(Click(page, value, button));
        QVERIFY2(picked.size() == 2, "the images listed as the picker opened, two picked");
        const auto held = Gallery(value);
        QCOMPARE(StatusText(page), QString());
        if (!accept) {
            QVERIFY(held.galleryNames.isEmpty());
            QCOMPARE(Summary(page, value), QStringLiteral("Images: 0"));
            return;
        }
        // Names must match the pick order, and every tag must equal tag. Two images picked under
        // "bottle" give tags ["bottle","bottle"] and the summary "Images: 2 (bottle 2)", since arg
        // fills both %1 with 2.
        QCOMPARE(held.galleryNames, picked);
        QCOMPARE(held.galleryTags, QVector<QString>(picked.size(), tag).toList());
        QVERIFY(held.imageNames.isEmpty()); // the pick is used up
        QCOMPARE(Summary(page, value), QStringLiteral("Images: %1 (%2 %1)").arg(picked.size()).arg(tag));

        // the same images again add nothing, and the editor says why
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            // The same rows 0 and 2 as the first pick, so the second pick names the same images.
            auto* picker = qobject_cast<YdDeviceImgImportWidget*>(w);
            if (picker == nullptr)
                return 0;
            YdDeviceImgPageBase* list = saved ? static_cast<YdDeviceImgPageBase*>(picker->AcquiredPage())
                                              : static_cast<YdDeviceImgPageBase*>(picker->ImportedPage());
            titles << picker->cTitleBar()->cTitleText();
            if (!QXK_WAIT_FOR(list->ListView()->GetAllImgNames().size() >= 3, "the picker's images listed", 30000))
                return 0;
            for (int row : {0, 2}) {
                const QRect r = list->ListView()->visualRect(list->ListView()->model()->index(row, 0));
                QTest::mouseClick(list->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            }
            picker->cOnOKClicked();
            return 1;
        });
        QVERIFY(Click(page, value, button));
        // The gallery is unchanged, and the refusal text says why.
        QCOMPARE(Gallery(value).galleryNames, picked);
        QCOMPARE(StatusText(page), QStringLiteral("The picked images are in the gallery already."));
        // each picker named for what it lists
        const QString title = saved ? QStringLiteral("Import Acquired Image") : QStringLiteral("Select Test Image");
        // One title per picker opened, both the same.
        QCOMPARE(titles, (QStringList{title, title}));
    }

    // The camera lost while a training button's question or picker is up closes the editor and
    // frees its page: the answer touches nothing of the freed page and its values (the sanitizer
    // build sees a use after free) and asks nothing of the camera's closed object (any build).
    void pageGoneWhileItsBoxIsUp_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("picker");
        QTest::newRow("Train") << 1 << "patmatch" << "PatmatchTemplate" << "btnTrain" << false;
        QTest::newRow("Exception Image") << 2 << "idemodule" << "IdemoduleGallery" << "btnException" << false;
        QTest::newRow("Add to Class") << 2 << "olclassify" << "OlclassifyGallery" << "btnAddClass" << false;
        QTest::newRow("From Acquired") << 2 << "idemodule" << "IdemoduleGallery" << "btnFromAcquired" << true;
        QTest::newRow("From Test Images") << 2 << "olclassify" << "OlclassifyGallery" << "btnFromTest" << true;
    }
    void pageGoneWhileItsBoxIsUp()
    {
        QFETCH(int, camera);
        QFETCH(QString, type);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(bool, picker);
        // The QPointer becomes null when the page is destroyed, so the test can watch for the
        // freeing without touching the freed widget.
        const QPointer<QWidget> page = OpenEditor(camera, type);
        QVERIFY(page != nullptr);
        // A class is typed first, because Add to Class without one is refused, as
        // refusalShowsTheReason shows.
        if (type == QLatin1String("olclassify"))
            QVERIFY(TypeClass(page, QStringLiteral("cap")));
        // Camera 2 gives the serial "SIM0000002".
        const QString serial = QStringLiteral("SIM000000%1").arg(camera);
        // Reconnects the camera when the function leaves, passed or failed, so the rows after it
        // find the camera again.
        const auto reconnect = qScopeGuard([serial] { YdSimWorld::Instance().Reconnect(serial); });
        bool asked = false;
        // Runs inside the box's answer. It disconnects the camera, waits up to 20 s for the page
        // to be freed, then marks the serial in ClosedObjectCalls, whose list must stay empty at
        // the end.
        const auto loseCamera = [&] {
            asked = true;
            YdSimWorld::Instance().Disconnect(serial);
            QXK_WAIT_FOR(page.isNull(), "the editor's page freed with its camera", 20000);
            ClosedObjectCalls::Mark(serial);
        };
        if (picker) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* dialog = qobject_cast<YdDeviceImgImportWidget*>(w);
                if (dialog == nullptr)
                    return 0;
                YdDeviceImgPageBase* list = button == QLatin1String("btnFromAcquired")
                                                ? static_cast<YdDeviceImgPageBase*>(dialog->AcquiredPage())
                                                : static_cast<YdDeviceImgPageBase*>(dialog->ImportedPage());
                // two images picked, then the camera goes while the picker is still up
                if (!QXK_WAIT_FOR(list->ListView()->GetAllImgNames().size() >= 2, "the picker's images listed", 30000))
                    return 0;
                // Rows 0 and 1 are picked, so two listed images are enough here.
                for (int r : {0, 1}) {
                    const QRect rect = list->ListView()->visualRect(list->ListView()->model()->index(r, 0));
                    QTest::mouseClick(list->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
                }
                loseCamera();
                // OK is pressed after the page is gone, so the picker's answer is handled with the
                // page already freed.
                dialog->cOnOKClicked();
                return 1;
            });
        } else {
            // The buttons without a picker ask a question; it is answered 1 once the camera is
            // lost.
            TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
                loseCamera();
                return 1;
            });
        }
        QVERIFY(Click(page, row, button));
        // Proves the box or picker actually came up; without it, the checks below would prove
        // nothing.
        QVERIFY2(asked, "the box or picker was up");
        QVERIFY(page.isNull());
        // The manager no longer has a device for the lost camera.
        QVERIFY(YdControlManager::Instance()->GetDevice(camera) == nullptr);
        // nothing asked of the camera's object that went (a freed page's pointer to it)
        QCOMPARE(ClosedObjectCalls::Of(serial), QStringList());
    }

    // A command the camera refuses shows its reason on the editor, and the row still shows what
    // the camera holds, in either language.
    void refusalShowsTheReason_data()
    {
        // clearRegion names a row whose "btnClear" is clicked first, and an empty one means none.
        // failing names the call the simulated camera fails next, and an empty one means no
        // failure is injected.
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("clearRegion");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("summaryCN");
        QTest::newRow("train without a template region") << 1 << "patmatch" << "PatmatchRoi" << "" << "PatmatchTemplate"
                                                         << "btnTrain" << "PatmatchTemplate"
                                                         << "Draw the template region before training."
                                                         << QString::fromUtf8("未训练");
        QTest::newRow("add to class without a class") << 2 << "olclassify" << "" << "" << "OlclassifyGallery" << "btnAddClass"
                                                      << "OlclassifyGallery"
                                                      << "Type the class of the image in Current Class first."
                                                      << QString::fromUtf8("图像：0");
        QTest::newRow("image type refused") << 2 << "idemodule" << "" << "SetEnumValue" << "IdemoduleGallery" << "btnException"
                                            << "IdemoduleGallery" << "Busy with another task."
                                            << QString::fromUtf8("图像：0");
    }
    void refusalShowsTheReason()
    {
        QFETCH(int, camera);
        QFETCH(QString, type);
        QFETCH(QString, clearRegion);
        QFETCH(QString, failing);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QFETCH(QString, summaryCN);
        QWidget* page = OpenEditor(camera, type);
        QVERIFY(page != nullptr);
        if (!clearRegion.isEmpty())
            QVERIFY(Click(page, clearRegion, QStringLiteral("btnClear")));
        // Read before the click, so the camera's value must come out identical after the refusal.
        const QString before = CameraText(value);
        if (!failing.isEmpty())
            YdSimWorld::Instance().FailNext(QStringLiteral("SIM000000%1").arg(camera), failing, 0x90006009u, reason);
        QVERIFY(Click(page, row, button));
        QCOMPARE(StatusText(page), reason);
        QCOMPARE(CameraText(value), before);
        // true switches to Chinese. QTRY_COMPARE retries until the summary shows the Chinese text
        // from the row data.
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
        QTRY_COMPARE(Summary(page, value), summaryCN);
    }
};

QXK_CLIENT_TEST_MAIN(tst_ToolImageCommands)
#include "tst_toolimagecommands.moc"
