// The device tree over a scripted discovery source and over the simulated cameras.

#include <QtTest/QtTest>

#include "IYdDeviceDiscovery.h"
#include "TVNCustomTest.h"
#include "YdDeviceTree.h"
#ifdef YDTEST_HAS_SIM
#include "YdSimWorld.h"
#endif

// Lets QSignalSpy and QVariant hold the item pointers that the tree's signals carry; initTestCase
// registers the same type again at run time.
Q_DECLARE_METATYPE(QTreeWidgetItem*)

namespace {

// The ip is a fixed base plus the index, so each camera gets its own address. AddRemoteDevice
// matches by that address, and tests change it to force an update that only that camera sees. Type
// 128 is the only type FakeDiscovery::EnumDevices answers.
QEB_STRUCT_DEVICE_INFO Camera(int index, const QString& serial, const QString& nic = QStringLiteral("eth0"),
                              int state = QEB_DEV_STATE_AVAILABLE)
{
    QEB_STRUCT_DEVICE_INFO r;
    r.setIndex(index);
    r.setState(state);
    r.setDeviceType(128);
    r.setModelName(QStringLiteral("SC-2000"));
    r.setSerial(serial);
    r.setNicName(nic);
    r.setIp(0x7F010100u + quint32(index));
    return r;
}

// qstrncpy cuts a long name to fit szName and always ends it with a terminator.
QEB_NETWORK Nic(quint32 index, const char* name)
{
    QEB_NETWORK n;
    n.nIndex = index;
    qstrncpy(n.szName, name, sizeof n.szName);
    return n;
}

// Discovery answering from lists the test edits.
class FakeDiscovery : public IYdDeviceDiscovery
{
public:
    QList<QEB_NETWORK> nics{Nic(1, "eth0"), Nic(2, "eth1")};
    QList<QEB_STRUCT_DEVICE_INFO> cameras;
    QList<QEB_STRUCT_DEVICE_INFO> remoteOnly; // answer only to AddRemoteDevice
    // The value GetChangeCounter reports. Each test that edits the lists calls Changed() before it
    // refreshes the tree.
    quint64 counter = 1;
    // Indexes passed to RemoveDevice, in call order. RemoveDevice only records them and leaves
    // cameras untouched, so the tree must drop the item on its own.
    QList<int> removed;

    void Changed() { ++counter; }
    bool EnumNetworks(QList<QEB_NETWORK>* out) override { *out = nics; return true; }
    // The list is cleared first, so any type other than 128 gets an empty list rather than
    // leftover contents.
    bool EnumDevices(quint32 type, QList<QEB_STRUCT_DEVICE_INFO>* out) override
    {
        out->clear();
        if (type == 128)
            *out = cameras;
        return true;
    }
    // A linear search by index. removeOnlyWhatDiscoveryLost relies on the false result once a
    // camera has been taken out of cameras.
    bool GetDeviceRecord(int index, QEB_STRUCT_DEVICE_INFO* out) override
    {
        for (const QEB_STRUCT_DEVICE_INFO& r : cameras) {
            if (r.index() == index) {
                *out = r;
                return true;
            }
        }
        return false;
    }
    // Matches on ip only. takeAt moves the record out of remoteOnly, so a second request with the
    // same ip gets -1. The answer is the moved record's own index, not anything taken from the
    // request.
    int AddRemoteDevice(const QEB_STRUCT_DEVICE_INFO& request) override
    {
        for (int i = 0; i < remoteOnly.size(); ++i) {
            if (remoteOnly.at(i).ip() == request.ip()) {
                cameras.append(remoteOnly.takeAt(i));
                Changed();
                return cameras.last().index();
            }
        }
        return -1;
    }
    bool RemoveDevice(int index) override
    {
        removed.append(index);
        return true;
    }
    quint64 GetChangeCounter() override { return counter; }
};

// A tree over a fake source, listed once.
struct Listed
{
    // Declared before tree, so it is built first and destroyed after the tree; the tree never
    // outlives its source.
    FakeDiscovery fake;
    YdDeviceTree tree;
    explicit Listed(const QList<QEB_STRUCT_DEVICE_INFO>& cameras)
    {
        fake.cameras = cameras;
        tree.SetDiscoverySource(&fake);
        tree.updateDeviceTypes();
    }
};

// Serials in the order the children appear, so the comparisons check ordering as well as
// membership. The result is empty when no top-level item is named nic.
QStringList ChildSerials(YdDeviceTree& tree, const QString& nic)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree.topLevelItem(i);
        if (top->text(0) != nic)
            continue;
        for (int j = 0; j < top->childCount(); ++j)
            out << tree.getCameraSerial(top->child(j));
    }
    return out;
}

} // namespace

class TstDeviceTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        qRegisterMetaType<QTreeWidgetItem*>();
    }

    void groupsCamerasUnderTheirInterface()
    {
        Listed listed({Camera(1, "S1"), Camera(2, "S2", "eth1"), Camera(3, "S3")});
        FakeDiscovery& fake = listed.fake;
        YdDeviceTree& tree = listed.tree;
        // Cameras on the same interface keep the source's listing order: S1 and S3 under eth0 even
        // though S2 sits between them.
        QCOMPARE(ChildSerials(tree, "eth0"), (QStringList{"S1", "S3"}));
        QCOMPARE(ChildSerials(tree, "eth1"), (QStringList{"S2"}));
        // Looked up by the interface's nIndex (2 is eth1), not by its row.
        QTreeWidgetItem* nic = tree.findItem(2, YdDeviceTree::TypeNetwork);
        QVERIFY(nic != nullptr);
        QCOMPARE(nic->data(0, YdDeviceTree::RoleItemType).toInt(), 5);
        QCOMPARE(nic->data(0, YdDeviceTree::RoleRecord).value<QEB_NETWORK>().nIndex, 2u);
        QTreeWidgetItem* item = tree.findCameraItem(2);
        QCOMPARE(item->parent(), nic);
        QVERIFY(tree.isCameraItem(item));
        QVERIFY(!tree.isCameraItem(nic));
        // With no user name, the label is the model, a space, then the serial.
        QCOMPARE(item->text(0), QString("SC-2000 S2"));
        QCOMPARE(item->data(0, YdDeviceTree::RoleRecord).value<QEB_STRUCT_DEVICE_INFO>().serial(), QString("S2"));
        // A user-defined name wins over model and serial.
        fake.cameras[1].setUserName("Line 4");
        fake.Changed();
        // The same item pointer is read afterwards, so the rename must update the existing item in
        // place.
        tree.updateDeviceTypes();
        QCOMPARE(item->text(0), QString("Line 4"));
        QVERIFY(tree.findCameraItem(42) == nullptr);
    }

    // New cameras arrive with their record set; a vanished camera is announced while its item
    // is still readable, and the current one is reported before the item goes.
    void signalsInOrder()
    {
        FakeDiscovery fake;
        fake.cameras = {Camera(1, "S1"), Camera(2, "S2")};
        YdDeviceTree tree;
        tree.SetDiscoverySource(&fake);
        QStringList log;
        // The role 258 value is logged with the serial, so the check at 170 proves the index and
        // record are set before the signal fires.
        connect(&tree, &YdDeviceTree::sigNewDeviceItem, this, [&](QTreeWidgetItem* item) {
            log << "new " + tree.getCameraSerial(item) + " " + item->data(0, 258).toString();
        });
        connect(&tree, &YdDeviceTree::sigUpdateDeviceItem, this, [&](QTreeWidgetItem* item) {
            log << "update " + tree.getCameraSerial(item);
        });
        connect(&tree, &YdDeviceTree::sigDeleteDeviceItem, this, [&](QTreeWidgetItem* item) {
            // The " listed" suffix shows the item can still be found by index at the moment its
            // deletion is announced.
            log << "delete " + tree.getCameraSerial(item) + (tree.findCameraItem(1) == item ? " listed" : "");
        });
        connect(&tree, &YdDeviceTree::sigCurSelectedDeviceDelete, this, [&] { log << "current gone"; });
        tree.updateDeviceTypes();
        QCOMPARE(log, (QStringList{"new S1 1", "new S2 2"}));
        log.clear();
        tree.updateDeviceTypes(); // nothing changed
        QVERIFY(log.isEmpty());
        // Only the ip changes, which must produce a single update rather than a delete followed by
        // a new item.
        fake.cameras[1].setIp(0x7F010199u);
        fake.Changed();
        tree.updateDeviceTypes();
        QCOMPARE(log, QStringList{"update S2"});
        log.clear();
        // S1 is made current, so its removal also has to report the lost selection, after the
        // delete.
        tree.setCurrentItem(tree.findCameraItem(1));
        fake.cameras.removeFirst();
        fake.Changed();
        tree.updateDeviceTypes();
        QCOMPARE(log, (QStringList{"delete S1 listed", "current gone"}));
        QVERIFY(tree.findCameraItem(1) == nullptr);
        QVERIFY(tree.currentItem() == nullptr); // no neighbour is picked in its place
    }

    void indexesStayAcrossRefreshes()
    {
        Listed listed({Camera(1, "S1"), Camera(3, "S3")});
        FakeDiscovery& fake = listed.fake;
        YdDeviceTree& tree = listed.tree;
        QTreeWidgetItem* three = tree.findCameraItem(3);
        // S2 goes between S1 and S3 in the source's order. The second refresh at 197 has no change
        // and must not reshuffle anything.
        fake.cameras.insert(1, Camera(2, "S2"));
        fake.Changed();
        tree.updateDeviceTypes();
        tree.updateDeviceTypes();
        // The item for index 3 is the same object after both refreshes, so inserting a neighbour
        // did not rebuild it.
        QCOMPARE(tree.findCameraItem(3), three);
        QCOMPARE(three->data(0, 258).toInt(), 3);
        QCOMPARE(tree.findCameraItem(2)->data(0, 258).toInt(), 2);
        QCOMPARE(ChildSerials(tree, "eth0"), (QStringList{"S1", "S2", "S3"}));
    }

    // The client marks its own logins 31; discovery only sees a free or held camera.
    void loggedInStateSurvivesRefresh_data()
    {
        QTest::addColumn<int>("discovered");
        QTest::addColumn<int>("kept");
        // Discovered 28 or 32 leave the client's 31 in place; 30 and 29 replace it.
        QTest::newRow("free") << 28 << 31;
        QTest::newRow("held") << 32 << 31;
        QTest::newRow("unreachable") << 30 << 30;
        QTest::newRow("blocked") << 29 << 29;
    }
    void loggedInStateSurvivesRefresh()
    {
        QFETCH(int, discovered);
        QFETCH(int, kept);
        Listed listed({Camera(1, "S1")});
        FakeDiscovery& fake = listed.fake;
        YdDeviceTree& tree = listed.tree;
        QTreeWidgetItem* item = tree.findCameraItem(1);
        // The record is edited straight in the item, as the client would do, without telling
        // discovery.
        QEB_STRUCT_DEVICE_INFO record = item->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>();
        record.setState(31);
        item->setData(0, 259, QVariant::fromValue(record));
        fake.cameras[0].setState(discovered);
        // The ip also changes, so the refresh sees a real difference and rewrites the record,
        // except for the kept state checked at 230.
        fake.cameras[0].setIp(0x7F0101AAu);
        fake.Changed();
        tree.updateDeviceTypes();
        QCOMPARE(tree.findCameraItem(1), item);
        QCOMPARE(item->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>().state(), kept);
        QCOMPARE(item->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>().ip(), 0x7F0101AAu);
    }

    void stayTopOrder()
    {
        Listed listed({Camera(1, "S1"), Camera(2, "S2"), Camera(3, "S3"), Camera(4, "S4", "eth1")});
        FakeDiscovery& fake = listed.fake;
        YdDeviceTree& tree = listed.tree;
        tree.setCurrentItem(tree.findCameraItem(2));
        QSignalSpy selection(&tree, &QTreeWidget::itemSelectionChanged);
        // S4 sits on eth1 and does not affect eth0. On eth0 the pinned serials come first in list
        // order (S3, S1), then the rest in source order.
        tree.setStayTopList({"S3", "S4", "S1"});
        QCOMPARE(ChildSerials(tree, "eth0"), (QStringList{"S3", "S1", "S2"}));
        QCOMPARE(ChildSerials(tree, "eth1"), QStringList{"S4"});
        // Reordering keeps the current item and emits no itemSelectionChanged.
        QCOMPARE(tree.currentItem(), tree.findCameraItem(2));
        QCOMPARE(selection.count(), 0);
        // A camera that arrives later and is not pinned goes after everything already listed.
        fake.cameras.append(Camera(5, "S5"));
        fake.Changed();
        tree.updateDeviceTypes();
        QCOMPARE(ChildSerials(tree, "eth0"), (QStringList{"S3", "S1", "S2", "S5"}));
        // An empty list restores plain source order.
        tree.setStayTopList({});
        QCOMPARE(ChildSerials(tree, "eth0"), (QStringList{"S1", "S2", "S3", "S5"}));
    }

    void remoteCameras()
    {
        FakeDiscovery fake;
        fake.cameras = {Camera(1, "S1")};
        // State 30, reachable only through AddRemoteDevice.
        fake.remoteOnly = {Camera(7, "S7", "eth0", 30)};
        YdDeviceTree tree;
        tree.SetDiscoverySource(&fake);
        tree.setVisibleItemTypes({3, 8});
        tree.updateDeviceTypes();
        // No remote group exists until a remote camera has been added.
        QVERIFY(tree.findItem(0, YdDeviceTree::TypeRemoteGroup) == nullptr);
        QSignalSpy added(&tree, &YdDeviceTree::sigNewDeviceItem);
        QEB_STRUCT_DEVICE_INFO request;
        request.setDeviceType(128);
        request.setIp(0x0A000001u);
        // No remote record has this ip, so the answer is negative and no item or signal appears.
        QVERIFY(tree.addRemoteDevice(request) < 0);
        QCOMPARE(added.count(), 0);
        request.setIp(fake.remoteOnly.first().ip());
        QCOMPARE(tree.addRemoteDevice(request), 7);
        QCOMPARE(added.count(), 1);
        QTreeWidgetItem* group = tree.findItem(0, YdDeviceTree::TypeRemoteGroup);
        QVERIFY(group != nullptr && !group->isHidden());
        // The group's role 257 value is expected to be 3.
        QCOMPARE(group->data(0, 257).toInt(), 3);
        QCOMPARE(tree.findCameraItem(7)->parent(), group);
        // Stays in its group across refreshes; deleting it tells discovery to forget it.
        fake.Changed();
        // Nothing was edited, yet the camera now sits in cameras with nic eth0. It must stay under
        // the remote group rather than move to eth0.
        tree.updateDeviceTypes();
        QCOMPARE(tree.findCameraItem(7)->parent(), group);
        QSignalSpy deleted(&tree, &YdDeviceTree::sigDeleteDeviceItem);
        // One call emits the delete, passes index 7 to RemoveDevice and removes the item. The
        // emptied group is hidden, not destroyed, so group is still valid at 286.
        tree.deleteCameraItem(tree.findCameraItem(7));
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(fake.removed, QList<int>{7});
        QVERIFY(tree.findCameraItem(7) == nullptr);
        QVERIFY(group->isHidden());
    }

    void removeOnlyWhatDiscoveryLost()
    {
        Listed listed({Camera(1, "S1"), Camera(2, "S2")});
        FakeDiscovery& fake = listed.fake;
        YdDeviceTree& tree = listed.tree;
        QSignalSpy deleted(&tree, &YdDeviceTree::sigDeleteDeviceItem);
        // GetDeviceRecord still finds index 1, so the item stays and the call answers false.
        QVERIFY(!tree.removeNotExistDevice(1));
        QVERIFY(tree.findCameraItem(1) != nullptr);
        fake.cameras.removeFirst(); // gone, but the tree has not refreshed yet
        // The lookup now fails, so the item goes with one delete signal even though no refresh has
        // run.
        QVERIFY(tree.removeNotExistDevice(1));
        QCOMPARE(deleted.count(), 1);
        QVERIFY(tree.findCameraItem(1) == nullptr);
        // A second call finds no item and answers false.
        QVERIFY(!tree.removeNotExistDevice(1));
    }

    void dragCarriesIndexAndName()
    {
        FakeDiscovery fake;
        fake.cameras = {Camera(4, "S4")};
        // A non-ASCII user name, so the check also covers the text encoding of the drag data.
        fake.cameras[0].setUserName(QString::fromUtf8("Pr\xc3\xbc" "fstand"));
        YdDeviceTree tree;
        tree.SetDiscoverySource(&fake);
        tree.updateDeviceTypes();
        QTreeWidgetItem* item = tree.findCameraItem(4);
        QVERIFY(item->flags() & Qt::ItemIsDragEnabled);
        QCOMPARE(tree.model()->mimeTypes(), QStringList{"ZRNDragTreeWidgetFormat"});
        // The first child of the first top-level item, which is the only camera, under eth0.
        QScopedPointer<QMimeData> data(tree.model()->mimeData({tree.model()->index(0, 0, tree.model()->index(0, 0))}));
        QVERIFY(data);
        int index = -1;
        QString name;
        QVERIFY(YdDeviceTree::DecodeDragData(data.data(), &index, &name));
        QCOMPARE(index, 4);
        QCOMPARE(name, QString::fromUtf8("Pr\xc3\xbc" "fstand"));
        // Same bytes a reader gets with a plain data stream.
        QDataStream in(data->data("ZRNDragTreeWidgetFormat"));
        qint32 raw = 0;
        QString text;
        in >> raw >> text;
        // The payload is a qint32 index followed by a QString name, read with the stream's default
        // settings.
        QCOMPARE(raw, 4);
        QCOMPARE(text, name);
        // A drag of the interface row alone yields no data; only camera items produce it.
        QScopedPointer<QMimeData> none(tree.model()->mimeData({tree.model()->index(0, 0)}));
        QVERIFY(!none);
    }

    void virtualModelIsKeptOnTheTreeSide()
    {
        Listed listed({Camera(9999, "VIRT", "lo")});
        FakeDiscovery& fake = listed.fake;
        YdDeviceTree& tree = listed.tree;
        // The model is overridden on the tree side, while the source keeps reporting SC-2000.
        tree.SetVirtualModel(tree.findCameraItem(9999), "SC-V5");
        // An ip change forces the record to be rewritten. The override must survive that rewrite,
        // in both the record and the label.
        fake.cameras[0].setIp(1);
        fake.Changed();
        tree.updateDeviceTypes();
        QCOMPARE(tree.findCameraItem(9999)->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>().modelName(),
                 QString("SC-V5"));
        QCOMPARE(tree.findCameraItem(9999)->text(0), QString("SC-V5 VIRT"));
    }

    // Every simulated camera under the interface that found it; one that drops off the
    // network leaves with the next refresh.
    void simulatedCameras()
    {
#ifndef YDTEST_HAS_SIM
        QSKIP("The simulated cameras are not part of this build.");
#else
        // With no source set, this build's tree lists the simulated world, reset here so the
        // camera count is fixed.
        YdSimWorld::Instance().Reset();
        YdDeviceTree tree;
        tree.updateDeviceTypes();
        QList<QEB_STRUCT_DEVICE_INFO> listed;
        // Walks every item at every depth and keeps only the camera records.
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            if (tree.isCameraItem(*it))
                listed << (*it)->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>();
        }
        QCOMPARE(listed.size(), 4); // the built-in world's cameras on the network
        for (const QEB_STRUCT_DEVICE_INFO& r : listed)
            QCOMPARE(tree.findCameraItem(r.index())->parent()->text(0), r.nicName());
        const QEB_STRUCT_DEVICE_INFO gone = listed.first();
        YdSimWorld::Instance().Disconnect(gone.serial());
        tree.updateDeviceTypes();
        QVERIFY(tree.findCameraItem(gone.index()) == nullptr);
        // After reconnecting, the camera comes back under its old index.
        YdSimWorld::Instance().Reconnect(gone.serial());
        tree.updateDeviceTypes();
        QVERIFY(tree.findCameraItem(gone.index()) != nullptr);
        // The virtual camera comes and goes on the loopback interface.
        QCOMPARE(YdSimWorld::Instance().StartVirtualCamera(YdSimWorld::Instance().VirtualDefault()), 0);
        tree.updateDeviceTypes();
        // The virtual camera is expected under index 9999 and on the "lo" interface.
        QTreeWidgetItem* virtualCamera = tree.findCameraItem(9999);
        QVERIFY(virtualCamera != nullptr);
        QCOMPARE(virtualCamera->parent()->text(0), QString("lo"));
        YdSimWorld::Instance().StopVirtualCamera();
        tree.updateDeviceTypes();
        QVERIFY(tree.findCameraItem(9999) == nullptr);
#endif
    }
};

QTEST_MAIN(TstDeviceTree)
#include "tst_devicetree.moc"
