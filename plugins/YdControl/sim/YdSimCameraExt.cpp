/*
 * Default hooks for a camera extension: they ignore events, save an empty object, load nothing and
 * find no image.
 */
#include "YdSimCameraExt.h"

YdSimCameraExt::~YdSimCameraExt() = default;

void YdSimCameraExt::OnEvent(YdSimCamera&, const YdSimCameraEvent&) {}

QJsonObject YdSimCameraExt::Save() const { return QJsonObject(); }

void YdSimCameraExt::Load(const QJsonObject&) {}

bool YdSimCameraExt::FindImage(const QString&, const QString&, QByteArray*) const { return false; }
