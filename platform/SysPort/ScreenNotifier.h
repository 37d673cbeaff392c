#pragma once

#include "SysPortExport.h"

#include <QObject>

class QScreen;

namespace SysPort {

// One process-wide object announcing any change of the screens' geometry.
class SYSPORT_EXPORT ScreenNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ScreenNotifier(QObject* parent = nullptr);

signals:
    void SigGeometryChanged();

private slots:
    void OnScreenAdded(QScreen* screen);

private:
    void WatchScreen(QScreen* screen);
};

} // namespace SysPort
