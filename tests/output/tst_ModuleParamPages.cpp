#include <QtTest>

#include <QPointer>
#include <QPushButton>

#include "IYdDeviceControl.h"
#include "ModuleParamLink.h"
#include "OutputParamWidget.h"
#include "OutputSimCalls.h"
#include "OutputTestSupport.h"
#include "SchemeOutParamWidget.h"
#include "SchemeSimFixture.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

using namespace OutputSimCalls;

namespace {
// Which page: the IO dialog's output page, or the output editor with link mode 0 or 1.
enum Kind { IoDialogPage, EditorMode0, EditorMode1 };

const QStringList kWrites{"SetSubParam", "SetStringValueRaw", "RunBaseImageMode"};
}

// The pages of the output modules built by the parameter-UI plug-in against a simulated camera:
// the module found or added, and a link request answered from the menu of published values.
class tst_ModuleParamPages : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    std::unique_ptr<OutputHost> m_host;
    QPointer<QWidget> m_page;

    // The output editor as the output step opens it: from a step page of a wizard.
    OutputParamWidget* OpenEditor(const QString& module, int linkMode)
    {
        m_host.reset(new OutputHost);
        auto* editor = new OutputParamWidget(m_host->Page(), module, linkMode);
        m_page = editor;
        return editor;
    }

    // The page for module of the given kind; its link state.
    ModuleParamLink* Make(int kind, const QString& module)
    {
        if (kind == IoDialogPage) {
            auto* page = new SchemeOutParamWidget;
            m_page = page;
            return page->Link();
        }
        return OpenEditor(module, kind == EditorMode1 ? 1 : 0)->Link();
    }

    void RequestLink(ModuleParamLink* link, const QString& menuAnswer)
    {
        QVERIFY(link->Page() != nullptr);
        auto* pick = link->Page()->findChild<QPushButton*>("btnLink");
        QVERIFY(pick != nullptr);
        TVNCustomTest::PushMenuAnswer(menuAnswer);
        QTest::mouseClick(pick, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        if (!PrepareOutputCase())
            QSKIP("device-control plug-in not built");
    }
    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        delete m_page.data();
        m_host.reset();
    }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    // A chosen value is written as the parameter's text (bound first in mode 1), then the page
    // shows it and the scheme runs once on the base image.
    void linkWrites_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("rest");
        QTest::newRow("IO dialog page") << int(IoDialogPage) << "iomodule" << "IomoduleOutputValue" << "blob" << "Count" << "";
        QTest::newRow("editor, plain write") << int(EditorMode0) << "iomodule" << "IomoduleOutputValue" << "blob"
                                             << "Count" << "";
        QTest::newRow("editor, bound") << int(EditorMode1) << "saveimage" << "SaveimageNameSource" << "coderecog"
                                       << "Content" << "Content";
    }
    void linkWrites()
    {
        QFETCH(int, kind);
        QFETCH(QString, module);
        QFETCH(QString, feature);
        QFETCH(QString, source);
        QFETCH(QString, answer);
        QFETCH(QString, rest);
        ModuleParamLink* link = Make(kind, module);
        const int moduleId = m_camera->FindModuleByType(module.toLatin1().constData());
        const int sourceId = m_camera->FindModuleByType(source.toLatin1().constData());
        QCOMPARE(link->ModuleId(), moduleId);
        Clear(1);
        RequestLink(link, answer);
        const QString path = QStringLiteral("%1 %2.%3").arg(sourceId).arg(source, answer);
        const QString qualified = QStringLiteral("M%1.%2").arg(moduleId).arg(feature);
        if (kind == EditorMode1) {
            QCOMPARE(Sequence(1, kWrites), kWrites);
            QCOMPARE(Arguments(1, "SetSubParam"),
                     QStringList{QStringLiteral("1,%1,%2,%3,%4").arg(moduleId).arg(qualified).arg(sourceId).arg(rest)});
        } else {
            QCOMPARE(Sequence(1, kWrites), (QStringList{"SetStringValueRaw", "RunBaseImageMode"}));
        }
        QCOMPARE(Arguments(1, "SetStringValueRaw"), QStringList{qualified + QLatin1Char(',') + path});
        QString stored;
        QVERIFY(m_camera->GetStringValue(qualified.toLatin1().constData(), &stored));
        QCOMPARE(stored, path);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // A refused write stops there: the page is not refreshed and nothing runs.
    void refusedWriteStops_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("IO dialog page, text refused") << int(IoDialogPage) << "SetStringValueRaw"
                                                      << QStringList{"SetStringValueRaw"};
        QTest::newRow("editor, binding refused") << int(EditorMode1) << "SetSubParam" << QStringList{"SetSubParam"};
        QTest::newRow("editor, text refused") << int(EditorMode1) << "SetStringValueRaw"
                                              << QStringList{"SetSubParam", "SetStringValueRaw"};
    }
    void refusedWriteStops()
    {
        QFETCH(int, kind);
        QFETCH(QString, refused);
        QFETCH(QStringList, calls);
        ModuleParamLink* link = Make(kind, "iomodule");
        Clear(1);
        FailNext(1, refused);
        RequestLink(link, "Count");
        QCOMPARE(Sequence(1, kWrites), calls);
    }

    // Nothing linkable: each page says so in its own words and no menu opens.
    void nothingToLink_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("IO dialog page") << int(IoDialogPage) << "No supported communication modes.";
        QTest::newRow("editor") << int(EditorMode1) << "No measure item.";
    }
    void nothingToLink()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        ModuleParamLink* link = Make(kind, "iomodule");
        YdSimWorld::Instance().CorruptNextReply(SchemeSimFixture::Serial(1), "GetOutputParamJson");
        Clear(1);
        RequestLink(link, "Count");
        QCOMPARE(MessageTexts(), QStringList{message});
        // a notice: OK alone
        QCOMPARE(TVNCustomTest::Messages().first().buttons, 1);
        QCOMPARE(Sequence(1, kWrites), QStringList());
    }

    // A scheme without the module gets one when its page is built.
    void missingModuleIsAdded_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("module");
        QTest::newRow("IO dialog page") << int(IoDialogPage) << "iomodule";
        QTest::newRow("editor") << int(EditorMode1) << "saveimage";
    }
    void missingModuleIsAdded()
    {
        QFETCH(int, kind);
        QFETCH(QString, module);
        QVERIFY(YdSimWorld::Instance().DropModule(SchemeSimFixture::Serial(1), m_camera->GetCurrentSchemeName(), module));
        QCOMPARE(m_camera->FindModuleByType(module.toLatin1().constData()), -1);
        ModuleParamLink* link = Make(kind, module);
        QVERIFY(link->Page() != nullptr);
        QCOMPARE(link->ModuleId(), m_camera->FindModuleByType(module.toLatin1().constData()));
        QVERIFY(link->ModuleId() >= 0);
    }

    // Rebuilding hands the old page back first: one page at a time.
    void refreshReplacesThePage()
    {
        auto* page = new SchemeOutParamWidget;
        m_page = page;
        QPointer<QWidget> first = page->ParamPage();
        QVERIFY(first);
        page->RefreshParamUI();
        QVERIFY(first.isNull());
        QVERIFY(page->ParamPage() != nullptr);
    }

    // The state the output step shows after the editor: unfinished until a parameter of the
    // enabled module is written; nothing without a camera.
    void moduleState()
    {
        OutputParamWidget* editor = OpenEditor("iomodule", 1);
        QCOMPARE(editor->GetModuleState(), 0);
        RequestLink(editor->Link(), "Count");
        QCOMPARE(editor->GetModuleState(), 1);
        SchemeSimFixture::LogoutAll();
        QCOMPARE(editor->GetModuleState(), 0);
    }

    // The editor's frame: a title per module, no OK button, "Close" instead of "Cancel".
    void editorFrame_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("title");
        QTest::newRow("save image") << "saveimage" << "Save Image";
        QTest::newRow("IO output") << "iomodule" << "IO Output";
        QTest::newRow("other module") << "format" << "";
    }
    void editorFrame()
    {
        QFETCH(QString, module);
        QFETCH(QString, title);
        OutputParamWidget* editor = OpenEditor(module, 1);
        QCOMPARE(editor->Title(), title);
        if (module == QLatin1String("format"))
            return;   // the parameter plug-in describes no page for it
        editor->show();
        Screenshot(editor, QStringLiteral("output-param-") + module);
        QVERIFY(editor->OkButton()->isHidden());
        QCOMPARE(editor->CloseButton()->text(), QString("Close"));
    }
};

QTEST_MAIN(tst_ModuleParamPages)
#include "tst_ModuleParamPages.moc"
