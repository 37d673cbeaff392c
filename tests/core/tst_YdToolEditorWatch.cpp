#include <QtTest>
#include <QtWidgets/QWidget>

#include "YdToolEditorWatch.h"

namespace {
// An editor window that may refuse its close, as a tool box's window may.
class Editor : public QWidget
{
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};
}

// The end of a run-page tool editor as the host sees it, whatever the tool box says: its window
// closed or destroyed ends it once; a refused close, or an editor no longer watched, does not.
class tst_YdToolEditorWatch : public QObject
{
    Q_OBJECT

private slots:
    void endOfTheWatchedEditor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("ends");
        QTest::newRow("closed") << "closed" << 1;
        QTest::newRow("closed, then destroyed") << "closed, then destroyed" << 1;
        QTest::newRow("destroyed without a close") << "destroyed" << 1;
        QTest::newRow("close refused") << "close refused" << 0;
        QTest::newRow("another editor watched, then the first destroyed") << "replaced" << 0;
    }
    void endOfTheWatchedEditor()
    {
        QFETCH(QString, how);
        QFETCH(int, ends);
        YdToolEditorWatch* watch = YdToolEditorWatch::Instance();
        int gone = 0;
        const QMetaObject::Connection counting = connect(watch, &YdToolEditorWatch::SigEditorGone, [&gone] { ++gone; });
        auto* editor = new Editor;
        Editor other;
        editor->show();
        other.show();
        watch->Watch(editor);
        if (how.startsWith(QLatin1String("closed"))) {
            QVERIFY(editor->close());
            QTRY_COMPARE(gone, 1);
            if (how.endsWith(QLatin1String("destroyed")))
                delete editor;
            else
                editor->deleteLater();
        } else if (how == QLatin1String("destroyed")) {
            delete editor;
        } else if (how == QLatin1String("close refused")) {
            editor->refuse = true;
            QVERIFY(!editor->close());
            QVERIFY(editor->isVisible());
            editor->refuse = false;
            watch->Watch(nullptr);
            delete editor;
        } else {
            watch->Watch(&other);
            delete editor;
            watch->Watch(nullptr);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(gone, ends);
        disconnect(counting);
    }
};

QTEST_MAIN(tst_YdToolEditorWatch)
#include "tst_YdToolEditorWatch.moc"
