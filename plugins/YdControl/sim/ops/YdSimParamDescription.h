#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "YdSimExport.h"
#include "YdSimFeatureDef.h"

struct YdSimModule;

// Parameter descriptions of the modules for generated pages, and the region-valued parameters
// behind them (ROI, image ROI, focus area, histogram, gallery, template) kept as JSON in string
// features of the module. A description lists every feature the module declares.
class YDSIM_EXPORT YdSimParamDescription
{
public:
    // Adds the region-valued features of a module type to its feature table.
    static void AddFeatures(const QString& type, QHash<QString, YdSimFeatureDef>* defs);
    // {"ModuleID","ModuleName","Params":[...]} with feature names qualified "M<id>.<name>".
    static QJsonObject Describe(const YdSimModule& module);
    // The inspection of a tool sees only its ROI: box moved (and shrunk) into the ROI's bounds; for
    // a region with a polygon or an annulus, into the region itself (the nearest place inside).
    // Unchanged when the tool has no ROI or its ROI has no area.
    static QRect InspectInside(const YdSimModule& module, const QRect& box, int width, int height);
    // "M<moduleId>.<name>" -> "<name>"; anything else unchanged.
    static QString PlainName(const QString& feature, int moduleId);
    // A feature whose text names a published value of another module ("12 coderecog.Content"):
    // the kinds "sub_param" and "link" of the description.
    static bool IsReference(const QString& type, const QString& name);
};
