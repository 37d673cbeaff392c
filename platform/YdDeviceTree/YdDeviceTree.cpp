/*
 * Shows discovered cameras in a one-column tree under the network interface items they were found
 * on, plus a "Remote Cameras" group for cameras added by hand. Each item keeps its kind, its index
 * and its record in data roles of column 0, and a camera is identified by its index. The discovery
 * source is either injected or loaded once from a plugin. updateDeviceTypes refreshes everything
 * from the source: it syncs the interface items, adds, moves, updates or removes camera items with
 * matching signals, and then reapplies ordering and visibility. The remote set, model overrides,
 * discovery order, stay-top list and visible types are kept between refreshes and shape each one.
 */
#include "YdDeviceTree.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <cstring>

#include "IYdDeviceDiscovery.h"
#include "YdMetaTypes.h"
#include "YdPluginPath.h"

namespace {

// A null item gives type 0, so callers can pass currentItem() without checking it.
int TypeOf(const QTreeWidgetItem* item)
{
    return item != nullptr ? item->data(0, YdDeviceTree::RoleItemType).toInt() : 0;
}

int ItemIndex(const QTreeWidgetItem* item)
{
    // item must not be null.
    return item->data(0, YdDeviceTree::RoleIndex).toInt();
}

QEB_STRUCT_DEVICE_INFO ItemRecord(const QTreeWidgetItem* item)
{
    return item->data(0, YdDeviceTree::RoleRecord).value<QEB_STRUCT_DEVICE_INFO>();
}

QString CameraText(const QEB_STRUCT_DEVICE_INFO& record)
{
    // The user-given name wins; without one the text is "model serial", for example "X1 A123".
    const QString name = record.userName();
    return name.isEmpty() ? record.modelName() + QLatin1Char(' ') + record.serial() : name;
}

QString NetworkName(const QEB_NETWORK& nic)
{
    // qstrnlen keeps the read inside the array even when szName has no terminator.
    return QString::fromUtf8(nic.szName, int(qstrnlen(nic.szName, sizeof nic.szName)));
}

bool SameRecord(const QEB_STRUCT_DEVICE_INFO& a, const QEB_STRUCT_DEVICE_INFO& b)
{
    // A byte-wise comparison of the whole raw block, so any changed field counts as a change.
    return std::memcmp(a.raw, b.raw, sizeof a.raw) == 0;
}

} // namespace

YdDeviceTree::YdDeviceTree(QWidget* parent)
    : TVNCustomTreeWidget(parent)
{
    // Registered before any record is stored in or read from a QVariant.
    Yd::RegisterMetaTypes();
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// An injected source marks the lookup as done, so the plugin is never loaded. Passing null resets
// to a lazy plugin lookup. Either way the next update enumerates again.
void YdDeviceTree::SetDiscoverySource(IYdDeviceDiscovery* source)
{
    m_source = source;
    m_injected = source != nullptr;
    m_lookedUp = m_injected;
    m_enumerated = false;
}

IYdDeviceDiscovery* YdDeviceTree::Source()
{
    // The plugin lookup is tried once. A failure is kept as null until SetDiscoverySource is
    // called again.
    if (!m_lookedUp) {
        m_lookedUp = true;
        QObject* root = Yd::LoadPlugin(QStringLiteral("YdControl"), IYdDeviceDiscovery_iid);
        m_source = root != nullptr ? qobject_cast<IYdDeviceDiscovery*>(root) : nullptr;
    }
    return m_source;
}

void YdDeviceTree::updateDeviceTypes(quint32 deviceType, bool async)
{
    Q_UNUSED(async); // discovery answers at once
    IYdDeviceDiscovery* source = Source();
    if (source == nullptr)
        return;
    const quint64 counter = source->GetChangeCounter();
    // The source's change counter lets repeated refreshes skip work when nothing changed since the
    // last successful enumeration.
    if (m_enumerated && counter == m_lastCounter)
        return;
    QList<QEB_STRUCT_DEVICE_INFO> records;
    // A failed enumeration changes no state, so the next call tries again.
    if (!source->EnumDevices(deviceType, &records))
        return;
    m_enumerated = true;
    m_lastCounter = counter;
    SyncNetworks();

    QSet<int> seen;
    m_discoveryOrder.clear();
    for (QEB_STRUCT_DEVICE_INFO record : records) {
        const int index = record.index();
        // When one index is listed twice, only its first record is used.
        if (seen.contains(index))
            continue;
        seen.insert(index);
        m_discoveryOrder.append(index);
        // The override is applied before the comparison below, so a renamed model does not count
        // as a change on every refresh.
        if (m_virtualModels.contains(index))
            record.setModelName(m_virtualModels.value(index));
        QTreeWidgetItem* item = findCameraItem(index);
        if (item == nullptr) {
            item = new QTreeWidgetItem();
            FillCameraItem(item, record);
            ParentFor(record)->addChild(item);
            emit sigNewDeviceItem(item);
            continue;
        }
        const QEB_STRUCT_DEVICE_INFO old = ItemRecord(item);
        // The client marks its own logins; discovery cannot see them.
        if (old.state() == QEB_DEV_STATE_LOGGED_IN
            && (record.state() == QEB_DEV_STATE_AVAILABLE || record.state() == QEB_DEV_STATE_CONNECTED))
            record.setState(QEB_DEV_STATE_LOGGED_IN);
        QTreeWidgetItem* parent = ParentFor(record);
        // A camera whose interface or group changed is moved with signals blocked, and it is made
        // current again if it was current.
        if (item->parent() != parent) {
            const bool wasCurrent = currentItem() == item;
            const QSignalBlocker block(this);
            item->parent()->removeChild(item);
            parent->addChild(item);
            if (wasCurrent)
                setCurrentItem(item);
        }
        // Receivers hear about an update only when the stored record really changed.
        if (!SameRecord(old, record)) {
            FillCameraItem(item, record);
            emit sigUpdateDeviceItem(item);
        }
    }
    // CameraItems returns a copy of the list, so deleting items inside this loop is fine.
    for (QTreeWidgetItem* item : CameraItems()) {
        if (!seen.contains(ItemIndex(item)))
            RemoveCameraItem(item);
    }
    ApplyOrder();
    ApplyVisibility();
}

// Reads m_source directly, so it relies on Source() having been called first. New interfaces are
// inserted at their position in the enumeration; for example, with A already at row 0, a new B
// goes to row 1. Existing items are not moved, and interfaces no longer listed stay in the tree.
void YdDeviceTree::SyncNetworks()
{
    QList<QEB_NETWORK> nics;
    if (m_source == nullptr || !m_source->EnumNetworks(&nics))
        return;
    int position = 0;
    for (const QEB_NETWORK& nic : nics) {
        QTreeWidgetItem* item = findItem(nic.nIndex, TypeNetwork);
        if (item == nullptr) {
            item = new QTreeWidgetItem();
            item->setData(0, RoleItemType, int(TypeNetwork));
            item->setData(0, RoleIndex, int(nic.nIndex));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            insertTopLevelItem(position, item);
            item->setExpanded(true);
        }
        item->setText(0, NetworkName(nic));
        item->setData(0, RoleRecord, QVariant::fromValue(nic));
        ++position;
    }
}

// A name match returns at once. Otherwise the first interface with the same non-zero IP is used,
// and only when neither matches is a new item added at the end.
QTreeWidgetItem* YdDeviceTree::NetworkItemFor(const QEB_STRUCT_DEVICE_INFO& record)
{
    const QString name = record.nicName();
    QTreeWidgetItem* byIp = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (TypeOf(item) != TypeNetwork)
            continue;
        const QEB_NETWORK nic = item->data(0, RoleRecord).value<QEB_NETWORK>();
        if (!name.isEmpty() && NetworkName(nic) == name)
            return item;
        if (byIp == nullptr && nic.nIp != 0 && nic.nIp == record.nicIp())
            byIp = item;
    }
    if (byIp != nullptr)
        return byIp;
    // An interface discovery did not list: shown by the name the record carries.
    auto* item = new QTreeWidgetItem();
    item->setData(0, RoleItemType, int(TypeNetwork));
    // Such an interface gets index 0. Later records carrying the same name find it by name.
    item->setData(0, RoleIndex, 0);
    QEB_NETWORK nic;
    // At most sizeof szName minus one bytes are copied.
    const QByteArray utf8 = name.toUtf8().left(int(sizeof nic.szName) - 1);
    std::memcpy(nic.szName, utf8.constData(), size_t(utf8.size()));
    nic.nIp = record.nicIp();
    nic.nMask = record.nicMask();
    item->setData(0, RoleRecord, QVariant::fromValue(nic));
    item->setText(0, name.isEmpty() ? QStringLiteral("--") : name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addTopLevelItem(item);
    item->setExpanded(true);
    return item;
}

// The group is created on first use, appended after the interfaces, and given index -1.
QTreeWidgetItem* YdDeviceTree::RemoteGroup()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (TypeOf(topLevelItem(i)) == TypeRemoteGroup)
            return topLevelItem(i);
    }
    auto* item = new QTreeWidgetItem();
    item->setData(0, RoleItemType, int(TypeRemoteGroup));
    item->setData(0, RoleIndex, -1);
    item->setText(0, tr("Remote Cameras"));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addTopLevelItem(item);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem* YdDeviceTree::ParentFor(const QEB_STRUCT_DEVICE_INFO& record)
{
    // Membership in m_remote decides the group, so a camera added by hand stays there across
    // refreshes.
    return m_remote.contains(record.index()) ? RemoteGroup() : NetworkItemFor(record);
}

void YdDeviceTree::FillCameraItem(QTreeWidgetItem* item, const QEB_STRUCT_DEVICE_INFO& record)
{
    item->setData(0, RoleItemType, int(TypeCamera));
    item->setData(0, RoleIndex, record.index());
    item->setData(0, RoleRecord, QVariant::fromValue(record));
    // Only camera items can be dragged; mimeData also ignores any other kind.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    item->setText(0, CameraText(record));
    item->setIcon(0, StateIcon(record.state()));
}

void YdDeviceTree::RemoveCameraItem(QTreeWidgetItem* item)
{
    // The signal is sent before the delete, so receivers can still read the item.
    emit sigDeleteDeviceItem(item);
    if (currentItem() == item) {
        emit sigCurSelectedDeviceDelete();
        // Qt would make a neighbour current; the list shows no camera until the user picks one.
        const QSignalBlocker block(this);
        clearSelection();
        setCurrentItem(nullptr);
    }
    delete item;
}

// Looks at top-level items and their direct children only.
QList<QTreeWidgetItem*> YdDeviceTree::CameraItems() const
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        if (TypeOf(top) == TypeCamera)
            out.append(top);
        for (int j = 0; j < top->childCount(); ++j) {
            if (TypeOf(top->child(j)) == TypeCamera)
                out.append(top->child(j));
        }
    }
    return out;
}

QTreeWidgetItem* YdDeviceTree::findCameraItem(int cameraIndex) const
{
    for (QTreeWidgetItem* item : CameraItems()) {
        if (ItemIndex(item) == cameraIndex)
            return item;
    }
    return nullptr;
}

// For the remote group the index is ignored, so any index finds it; changeEvent relies on this
// with 0.
QTreeWidgetItem* YdDeviceTree::findItem(uint index, int type) const
{
    if (type == TypeCamera)
        return findCameraItem(int(index));
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (TypeOf(item) == type && (type == TypeRemoteGroup || uint(ItemIndex(item)) == index))
            return item;
    }
    return nullptr;
}

bool YdDeviceTree::isCameraItem(QTreeWidgetItem* item) const
{
    return TypeOf(item) == TypeCamera;
}

QIcon YdDeviceTree::StateIcon(int state)
{
    // The cache is function-static, so every tree shares one icon per state and each one is
    // painted only once.
    static QHash<int, QIcon> cache;
    auto it = cache.constFind(state);
    if (it != cache.constEnd())
        return *it;
    QColor colour;
    switch (state) {
    case QEB_DEV_STATE_AVAILABLE: colour = QColor(0x3C, 0xB3, 0x71); break;
    case QEB_DEV_STATE_BLOCKED: colour = QColor(0xE6, 0x9A, 0x28); break;
    case QEB_DEV_STATE_LOGGED_IN: colour = QColor(0x3A, 0x8E, 0xE6); break;
    case QEB_DEV_STATE_CONNECTED: colour = QColor(0xD9, 0x45, 0x45); break;
    default: colour = QColor(0x8A, 0x8F, 0x99); break; // unreachable or unknown
    }
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    // A 9-pixel disc centred in 16 pixels, with an outline 30% darker than its fill.
    painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    painter.end();
    const QIcon icon(pixmap);
    cache.insert(state, icon);
    return icon;
}

// Only the icon changes. The stored record keeps its state until a refresh brings a different
// record, and at that point FillCameraItem repaints the icon.
void YdDeviceTree::setCameraItemIcon(QTreeWidgetItem* item, int state)
{
    if (isCameraItem(item))
        item->setIcon(0, StateIcon(state));
}

// Removes the camera only when the source no longer has a record for it; a camera the source still
// knows returns false and stays.
bool YdDeviceTree::removeNotExistDevice(int cameraIndex)
{
    IYdDeviceDiscovery* source = Source();
    QTreeWidgetItem* item = findCameraItem(cameraIndex);
    if (source == nullptr || item == nullptr)
        return false;
    QEB_STRUCT_DEVICE_INFO record;
    if (source->GetDeviceRecord(cameraIndex, &record))
        return false;
    RemoveCameraItem(item);
    return true;
}

QString YdDeviceTree::getCameraSerial(QTreeWidgetItem* item) const
{
    return isCameraItem(item) ? ItemRecord(item).serial() : QString();
}

void YdDeviceTree::setStayTopList(const QStringList& serials)
{
    m_stayTop = serials;
    ApplyOrder();
}

// Each group's children are sorted by rank. For stay-top ["S2"] and discovery order [5, 3], camera
// S2 ranks 0, index 5 ranks 2^32, index 3 ranks 2^32+1, and an index never discovered ranks last.
// Equal ranks keep their current order because the sort is stable. The order of top-level items is
// not changed.
void YdDeviceTree::ApplyOrder()
{
    QTreeWidgetItem* current = currentItem();
    const QSignalBlocker block(this);
    bool moved = false;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* parent = topLevelItem(i);
        QList<QTreeWidgetItem*> children;
        for (int j = 0; j < parent->childCount(); ++j)
            children.append(parent->child(j));
        QList<QTreeWidgetItem*> wanted = children;
        auto rank = [this](QTreeWidgetItem* item) {
            const int top = m_stayTop.indexOf(ItemRecord(item).serial());
            const int found = m_discoveryOrder.indexOf(ItemIndex(item));
            // Stay-top cameras first in list order, then discovery order, unknown last.
            return top >= 0 ? qint64(top) : (qint64(1) << 32) + (found >= 0 ? found : 0x7fffffff);
        };
        std::stable_sort(wanted.begin(), wanted.end(),
                         [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return rank(a) < rank(b); });
        // Groups already in order are left alone, so refreshes usually do not rebuild the list.
        if (wanted == children)
            continue;
        moved = true;
        // Taking the children clears the current item, so it is set again below while signals are
        // still blocked.
        parent->takeChildren();
        parent->addChildren(wanted);
    }
    if (moved && current != nullptr)
        setCurrentItem(current);
}

void YdDeviceTree::setVisibleItemTypes(const QList<int>& types)
{
    m_visibleTypes = types;
    ApplyVisibility();
}

// An empty type list shows everything. Interfaces stay visible even with no visible children; the
// remote group hides when none of its cameras is visible.
void YdDeviceTree::ApplyVisibility()
{
    auto visible = [this](QTreeWidgetItem* item) {
        return m_visibleTypes.isEmpty() || m_visibleTypes.contains(TypeOf(item));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        bool anyChild = false;
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* child = top->child(j);
            child->setHidden(!visible(child));
            anyChild = anyChild || !child->isHidden();
        }
        if (TypeOf(top) == TypeNetwork)
            top->setHidden(false); // interfaces are always shown
        else if (TypeOf(top) == TypeRemoteGroup)
            top->setHidden(!anyChild || !visible(top));
        else
            top->setHidden(!visible(top));
    }
}

// A negative index from the source is passed back unchanged, and -1 means there is no source or no
// record for the new index.
int YdDeviceTree::addRemoteDevice(const QEB_STRUCT_DEVICE_INFO& record)
{
    IYdDeviceDiscovery* source = Source();
    if (source == nullptr)
        return -1;
    const int index = source->AddRemoteDevice(record);
    if (index < 0)
        return index;
    QEB_STRUCT_DEVICE_INFO found;
    if (!source->GetDeviceRecord(index, &found))
        return -1;
    // A camera that is already shown keeps its place and only its index is returned. A new one is
    // added at the end of the remote group.
    QTreeWidgetItem* item = findCameraItem(index);
    if (item == nullptr) {
        // A camera already listed under its interface stays there.
        m_remote.insert(index);
        item = new QTreeWidgetItem();
        FillCameraItem(item, found);
        RemoteGroup()->addChild(item);
        if (!m_discoveryOrder.contains(index))
            m_discoveryOrder.append(index);
        ApplyVisibility();
        emit sigNewDeviceItem(item);
    }
    return index;
}

// The source forgets the camera first and its local override and remote mark are dropped. It then
// leaves the tree.
void YdDeviceTree::deleteCameraItem(QTreeWidgetItem* item)
{
    if (!isCameraItem(item))
        return;
    const int index = ItemIndex(item);
    if (IYdDeviceDiscovery* source = Source())
        source->RemoveDevice(index);
    m_remote.remove(index);
    m_virtualModels.remove(index);
    RemoveCameraItem(item);
    m_enumerated = false; // a camera still listed comes back with the next refresh
    ApplyVisibility();
}

// The override is kept by index, so each refresh applies it again. The item's text and record
// change, but no update signal is sent.
void YdDeviceTree::SetVirtualModel(QTreeWidgetItem* item, const QString& model)
{
    if (!isCameraItem(item))
        return;
    QEB_STRUCT_DEVICE_INFO record = ItemRecord(item);
    record.setModelName(model);
    m_virtualModels.insert(record.index(), record.modelName());
    item->setData(0, RoleRecord, QVariant::fromValue(record));
    item->setText(0, CameraText(record));
}

void YdDeviceTree::changeEvent(QEvent* event)
{
    // The base handles the style-sheet language change first, then the group's own text is
    // translated again.
    TVNCustomTreeWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    if (QTreeWidgetItem* group = findItem(0, TypeRemoteGroup))
        group->setText(0, tr("Remote Cameras"));
}

QStringList YdDeviceTree::mimeTypes() const
{
    return {QString::fromLatin1(DragFormat())};
}

// Only the first camera in the selection is encoded, as a qint32 index followed by the item text.
// A selection without cameras gives null, so no drag starts.
QMimeData* YdDeviceTree::mimeData(const QList<QTreeWidgetItem*> items) const
{
    for (QTreeWidgetItem* item : items) {
        if (TypeOf(item) != TypeCamera)
            continue;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(ItemIndex(item)) << item->text(0);
        auto* data = new QMimeData();
        data->setData(QString::fromLatin1(DragFormat()), bytes);
        return data;
    }
    return nullptr;
}

// Reads the fields in the order mimeData wrote them. A short or broken payload sets the stream
// status and returns false with the outputs unchanged. Either output pointer may be null.
bool YdDeviceTree::DecodeDragData(const QMimeData* data, int* cameraIndex, QString* name)
{
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(DragFormat())))
        return false;
    QDataStream in(data->data(QString::fromLatin1(DragFormat())));
    qint32 index = -1;
    QString text;
    in >> index >> text;
    if (in.status() != QDataStream::Ok)
        return false;
    if (cameraIndex != nullptr)
        *cameraIndex = index;
    if (name != nullptr)
        *name = text;
    return true;
}
