#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QIcon>

#include "TVNCustomTreeWidget.h"
#include "YdControlTypes.h"

class IYdDeviceDiscovery;
class QMimeData;

// Cameras found by discovery, each under the PC interface that found it; cameras added by IP
// under one "Remote Cameras" group. Column 0 of every item carries the item type, the index and
// the record under the roles below. GUI thread only; every call returns at once.
class YdDeviceTree : public TVNCustomTreeWidget
{
    Q_OBJECT
public:
    enum Role { RoleItemType = 257, RoleIndex = 258, RoleRecord = 259 };
    enum ItemType { TypeRemoteGroup = 3, TypeNetwork = 5, TypeCamera = 8 };

    explicit YdDeviceTree(QWidget* parent = nullptr);

    // Discovery to use; null looks up the device-control plug-in on the next refresh.
    void SetDiscoverySource(IYdDeviceDiscovery* source);

    // Enumerates again: new cameras, changed records and vanished cameras become signals.
    void updateDeviceTypes(quint32 deviceType = 128, bool async = false);

    QTreeWidgetItem* findCameraItem(int cameraIndex) const;
    QTreeWidgetItem* findItem(uint index, int type) const;
    bool isCameraItem(QTreeWidgetItem* item) const;
    void setCameraItemIcon(QTreeWidgetItem* item, int state);
    // Removes the camera's item when discovery no longer knows the camera; true when removed.
    bool removeNotExistDevice(int cameraIndex);
    QString getCameraSerial(QTreeWidgetItem* item) const;
    void setStayTopList(const QStringList& serials);
    void setVisibleItemTypes(const QList<int>& types);
    // Camera index (>= 0) of the camera answering the record's IP, or a negative value.
    int addRemoteDevice(const QEB_STRUCT_DEVICE_INFO& record);
    void deleteCameraItem(QTreeWidgetItem* item);
    void SetVirtualModel(QTreeWidgetItem* item, const QString& model);

    static const char* DragFormat() { return "ZRNDragTreeWidgetFormat"; }
    // Reads a drag payload of this tree; false when the data holds none.
    static bool DecodeDragData(const QMimeData* data, int* cameraIndex, QString* name);
    static QIcon StateIcon(int state);

signals:
    void sigNewDeviceItem(QTreeWidgetItem* item);
    void sigUpdateDeviceItem(QTreeWidgetItem* item);
    void sigDeleteDeviceItem(QTreeWidgetItem* item);
    void sigCurSelectedDeviceDelete();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
    void changeEvent(QEvent* event) override;

private:
    IYdDeviceDiscovery* Source();
    void SyncNetworks();
    QTreeWidgetItem* NetworkItemFor(const QEB_STRUCT_DEVICE_INFO& record);
    QTreeWidgetItem* RemoteGroup();
    QTreeWidgetItem* ParentFor(const QEB_STRUCT_DEVICE_INFO& record);
    void FillCameraItem(QTreeWidgetItem* item, const QEB_STRUCT_DEVICE_INFO& record);
    void RemoveCameraItem(QTreeWidgetItem* item);
    void ApplyOrder();
    void ApplyVisibility();
    QList<QTreeWidgetItem*> CameraItems() const;

    IYdDeviceDiscovery* m_source = nullptr;
    bool m_injected = false;
    bool m_lookedUp = false;
    quint64 m_lastCounter = 0;
    bool m_enumerated = false;
    QStringList m_stayTop;
    QList<int> m_visibleTypes;
    QSet<int> m_remote;                  // cameras added by IP
    QHash<int, QString> m_virtualModels; // model names set on the tree side
    QList<int> m_discoveryOrder;         // camera indexes as discovery lists them
};
