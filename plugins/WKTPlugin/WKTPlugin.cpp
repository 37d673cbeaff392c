/*
 * Forwards each virtual-camera request to the simulated world singleton: the model catalogue, the
 * default model, and starting or stopping the virtual camera.
 */
#include "WKTPlugin.h"

#include "YdSimWorld.h"

WKTPlugin::WKTPlugin() = default;

WKTPlugin::~WKTPlugin() = default;

const QMap<QString, QStringList>* WKTPlugin::GetList() { return &YdSimWorld::Instance().VirtualCatalogue(); }

void WKTPlugin::GetDefault(QString* out)
{
    if (out != nullptr)
        *out = YdSimWorld::Instance().VirtualDefault();
}

int WKTPlugin::StartVirtualDevice(const QString& model) { return YdSimWorld::Instance().StartVirtualCamera(model); }

void WKTPlugin::StopVirtualDevice() { YdSimWorld::Instance().StopVirtualCamera(); }
