#include <QtTest/QtTest>

#include "RoleManageDlg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"
#include "YdUtilInteface.h"

// Role management: the permission box rules, the password checks and the writes to the camera.
class TestRoleManageDlg : public QObject
{
    Q_OBJECT

    static void Click(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }

    static QList<int> Checked(const RoleManageDlg& dialog)
    {
        QList<int> numbers;
        for (int n = 1; n <= 8; ++n) {
            if (dialog.PermissionBox(n)->isChecked())
                numbers << n;
        }
        return numbers;
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        YdUtilInteface::SetCurrentCameraIndex(-1);
    }
    void init() { TVNCustomTest::Reset(); }

    void permissionBoxRules_data()
    {
        QTest::addColumn<QList<int>>("clicks");   // 0 = "Select All"
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("selectAll");
        QTest::newRow("create project checks editing") << QList<int>{3} << QList<int>{3, 5, 6, 7, 8} << false;
        QTest::newRow("one editing box off unchecks create")
            << QList<int>{3, 7} << QList<int>{5, 6, 8} << false;
        QTest::newRow("editing box back checks create")
            << QList<int>{3, 7, 7} << QList<int>{3, 5, 6, 7, 8} << false;
        // The last editing box checks "Create Project" too, and with it all eight.
        QTest::newRow("all eight one by one") << QList<int>{1, 2, 4, 5, 6, 7, 8}
                                              << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << true;
        QTest::newRow("then one off") << QList<int>{1, 2, 4, 5, 6, 7, 8, 1}
                                      << QList<int>{2, 3, 4, 5, 6, 7, 8} << false;
        QTest::newRow("editing boxes alone check create")
            << QList<int>{5, 6, 7, 8} << QList<int>{3, 5, 6, 7, 8} << false;
        QTest::newRow("one off unchecks select all")
            << QList<int>{0, 2} << QList<int>{1, 3, 4, 5, 6, 7, 8} << false;
        QTest::newRow("select all twice") << QList<int>{0, 0} << QList<int>{} << false;
        QTest::newRow("global boxes touch nothing else") << QList<int>{1, 2, 4} << QList<int>{1, 2, 4} << false;
        QTest::newRow("create off clears editing") << QList<int>{0, 3} << QList<int>{1, 2, 4} << false;
    }
    void permissionBoxRules()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, checked);
        QFETCH(bool, selectAll);
        RoleManageDlg dialog;
        dialog.show();
        for (int n : clicks)
            Click(n == 0 ? dialog.SelectAllBox() : dialog.PermissionBox(n));
        QCOMPARE(Checked(dialog), checked);
        QCOMPARE(dialog.SelectAllBox()->isChecked(), selectAll);
        QStringList numbers;
        for (int n : checked)
            numbers << QString::number(n);
        QCOMPARE(dialog.PermissionListText(), numbers.join(','));
    }

    void enableBoxesEnableTheirFields()
    {
        RoleManageDlg dialog;
        dialog.show();
        QVERIFY(!dialog.TechPasswordEdit()->isEnabled());
        QVERIFY(!dialog.MaintainPasswordEdit()->isEnabled());
        QVERIFY(!dialog.OperatorPasswordEdit()->isEnabled());
        Click(dialog.MaintainEnableBox());
        QVERIFY(dialog.MaintainPasswordEdit()->isEnabled());
        QVERIFY(!dialog.TechPasswordEdit()->isEnabled());
        Click(dialog.MaintainEnableBox());
        QVERIFY(!dialog.MaintainPasswordEdit()->isEnabled());
        // The permissions stay usable while the Technician is off.
        QVERIFY(dialog.PermissionBox(1)->isEnabled());
        QVERIFY(dialog.SelectAllBox()->isEnabled());
    }

    void invalidPasswordKeepsDialogOpen_data()
    {
        QTest::addColumn<int>("role");   // 2 Technician, 3 Maintainer, 4 Operator
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("technician too short") << 2 << "ab1" << "The technician password is illegal.";
        QTest::newRow("maintainer 5 characters") << 3 << "abc12" << "The maintenance password is illegal.";
        QTest::newRow("operator one kind only") << 4 << "abcdefgh" << "The operator password is illegal.";
    }
    void invalidPasswordKeepsDialogOpen()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(QString, message);
        bool stillOpen = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            QCheckBox* box = role == 2 ? d->TechEnableBox() : role == 3 ? d->MaintainEnableBox() : d->OperatorEnableBox();
            TVNPasswordLineEdit* edit = role == 2 ? d->TechPasswordEdit()
                                        : role == 3 ? d->MaintainPasswordEdit() : d->OperatorPasswordEdit();
            Click(box);
            edit->setFocus();
            QTest::keyClicks(edit, password);
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            stillOpen = d->isVisible();
            return 0;
        });
        RoleManageDlg dialog;
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(stillOpen);
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, QString("error"));
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].title, QString("Prompt"));
    }

    void withoutCameraOkClosesAndWritesNothing()
    {
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            QTest::mouseClick(w->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        QVERIFY(!dialog.TechEnableBox()->isChecked());
        QCOMPARE(dialog.PermissionListText(), QString());
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    void passwordTipFollowsFocus()
    {
        RoleManageDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Click(dialog.OperatorEnableBox());
        TVNCustomLabel* tip = dialog.TipLabel();
        QVERIFY(!tip->isVisible());
        QTest::mouseClick(dialog.OperatorPasswordEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 16));
        QTRY_VERIFY(tip->isVisible());
        QVERIFY(tip->text().startsWith("6-15 characters\n"));
        QCOMPARE(tip->x(), dialog.OperatorPasswordEdit()->x());
        QCOMPARE(tip->y() + tip->height(), dialog.OperatorPasswordEdit()->y() + 37);
        QCOMPARE(tip->width(), 410);
        dialog.OperatorEnableBox()->setFocus();
        QTRY_VERIFY(!tip->isVisible());
    }
};

QTEST_MAIN(TestRoleManageDlg)
#include "tst_rolemanagedlg.moc"
