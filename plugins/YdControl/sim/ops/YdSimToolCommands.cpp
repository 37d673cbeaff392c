/*
 * Runs the tool commands that change a module's template or gallery feature, which is stored as
 * compact JSON text in the module's values. Run sends PatmatchTrainCommand to Train and the other
 * two commands to AddToGallery, with ValueFeatures naming the feature each command rewrites. Both
 * read the module under the camera mutex and write back through Store, which also marks the camera
 * modified. AddToGallery releases the lock while it looks up picked images in the camera's image
 * extensions. Failures are reported through YdSimOps with a message for the user.
 */
#include "YdSimToolCommands.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "ParamValueCodec.h"
#include "ROIParamValue.h"
#include "YdSimCamera.h"
#include "YdSimCameraExt.h"
#include "YdSimErrors.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "ops/YdSimCameraStore.h"
#include "ops/YdSimResultBuilder.h"
#include "ops/YdSimTestImages.h"

namespace {

// The gallery limit is checked after the new names have been collected, so an add that would pass
// it adds nothing.
const int kMaxGallery = 500;

// command -> the tool's feature holding the template or gallery it changes
const QHash<QString, QString>& ValueFeatures()
{
    static const QHash<QString, QString> features{{"PatmatchTrainCommand", "PatmatchTemplate"},
                                                  {"OLClassifyAddImageCommand", "OlclassifyGallery"},
                                                  {"IdemoduleGalleryCommand", "IdemoduleGallery"}};
    return features;
}

QJsonObject Object(const QVariant& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toString().toUtf8());
    // Text that is not a JSON object, empty text included, gives an empty object, so a feature
    // that was never set starts from nothing.
    return doc.isObject() ? doc.object() : QJsonObject();
}

QStringList Texts(const QJsonValue& list)
{
    QStringList out;
    // Items that are not strings become empty strings, as QJsonValue::toString returns for them.
    for (const QJsonValue& v : list.toArray())
        out.append(v.toString());
    return out;
}

bool Store(YdSimCamera& cam, int moduleId, const QString& feature, const QJsonObject& value)
{
    // The caller holds cam.mutex; the result is false when cam.loaded has no module with this id.
    YdSimModule* mod = cam.loaded.Module(moduleId);
    if (mod == nullptr)
        return false;
    mod->values.insert(feature, QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
    cam.modified = true;
    return true;
}

bool SavedOrTestImage(YdSimCamera& cam, const QString& name)
{
    // the stores are seeded when they first exist
    cam.Ext<YdSimCameraStore>();
    cam.Ext<YdSimTestImages>();
    // Every extension is asked under the kinds "acquired" and "test", and a single one that knows
    // the name is enough.
    for (const auto& ext : cam.Exts())
        if (ext->FindImage(QStringLiteral("acquired"), name, nullptr) || ext->FindImage(QStringLiteral("test"), name, nullptr))
            return true;
    return false;
}

bool Train(YdSimSession& session, YdSimCamera& cam, int moduleId, const QString& feature)
{
    // Training needs a frame already shown in the session, then a PatmatchRoi value that decodes
    // to at least one entry.
    if (session.LastFrame().isEmpty())
        return YdSimOps::FailText(session, YdSimError::NO_DATA, QStringLiteral("No image on screen to train the template from."));
    std::lock_guard<std::mutex> lock(cam.mutex);
    const YdSimModule* mod = cam.loaded.Module(moduleId);
    if (mod == nullptr)
        return YdSimOps::Fail(session, YdSimError::NOT_FOUND, QStringLiteral("Module"));
    YdParseUIXml::ROIParamValue roi;
    if (!YdParseUIXml::ParamValueCodec::Decode(YdSimResultBuilder::ModuleValue(*mod, QStringLiteral("PatmatchRoi")).toString(), &roi)
        || roi.entryCount() == 0)
        return YdSimOps::FailText(session, YdSimError::INVALID_PARAM, QStringLiteral("Draw the template region before training."));
    // The rest of the template object is kept, and only result is set to 1.
    QJsonObject value = Object(YdSimResultBuilder::ModuleValue(*mod, feature));
    value.insert(QStringLiteral("result"), 1);
    // Store still runs under the lock taken above, as it requires.
    return Store(cam, moduleId, feature, value);
}

bool AddToGallery(YdSimSession& session, YdSimCamera& cam, int moduleId, const QString& command, const QString& feature)
{
    QJsonObject value;
    QString tag;
    {
        // The feature value and the tag are read under the lock, which is released before the
        // image extensions are searched.
        std::lock_guard<std::mutex> lock(cam.mutex);
        const YdSimModule* mod = cam.loaded.Module(moduleId);
        if (mod == nullptr)
            return YdSimOps::Fail(session, YdSimError::NOT_FOUND, QStringLiteral("Module"));
        value = Object(YdSimResultBuilder::ModuleValue(*mod, feature));
        // OLClassifyAddImageCommand tags images with the trimmed current class; the other command
        // tags them Exception when IdemoduleGalleryImageType is 1 and Normal otherwise.
        if (command == QLatin1String("OLClassifyAddImageCommand"))
            tag = YdSimResultBuilder::ModuleValue(*mod, QStringLiteral("OLClassifyCurrentClass")).toString().trimmed();
        else
            tag = YdSimResultBuilder::ModuleValue(*mod, QStringLiteral("IdemoduleGalleryImageType")).toLongLong() == 1
                ? QStringLiteral("Exception") : QStringLiteral("Normal");
    }
    QStringList names = Texts(value.value(QStringLiteral("images")));
    QStringList tags = Texts(value.value(QStringLiteral("tags")));
    // The tags are padded so that tags[i] stays the tag of names[i] even when the stored lists
    // differ in length.
    while (tags.size() < names.size())
        tags.append(QString());
    const QStringList picked = Texts(value.value(QStringLiteral("pick")));
    // a pick is used up by the add that takes it in, whether it succeeds or not
    value.insert(QStringLiteral("pick"), QJsonArray());
    // A refusal writes back the cleared pick only when there was one, so a refused add with
    // nothing picked leaves the feature untouched.
    auto refuse = [&](quint32 code, const QString& text) {
        if (!picked.isEmpty()) {
            std::lock_guard<std::mutex> lock(cam.mutex);
            Store(cam, moduleId, feature, value);
        }
        return YdSimOps::FailText(session, code, text);
    };
    if (tag.isEmpty())
        return refuse(YdSimError::INVALID_PARAM, QStringLiteral("Type the class of the image in Current Class first."));
    QStringList added;
    if (picked.isEmpty()) {
        if (session.LastFrame().isEmpty())
            return refuse(YdSimError::NO_DATA, QStringLiteral("No image on screen to add."));
        // The new name starts after the gallery size and skips names already taken; for example,
        // with Image_0001.jpg to Image_0003.jpg, it is Image_0004.jpg.
        int n = names.size() + 1;
        while (names.contains(QStringLiteral("Image_%1.jpg").arg(n, 4, 10, QLatin1Char('0'))))
            ++n;
        added.append(QStringLiteral("Image_%1.jpg").arg(n, 4, 10, QLatin1Char('0')));
    } else {
        // Every picked name must exist in an image extension, and names already in the gallery or
        // picked twice are skipped.
        for (const QString& name : picked) {
            if (!SavedOrTestImage(cam, name))
                return refuse(YdSimError::NOT_FOUND, YdSimError::Text(YdSimError::NOT_FOUND, name));
            if (!names.contains(name) && !added.contains(name))
                added.append(name);
        }
        if (added.isEmpty())
            return refuse(YdSimError::NAME_EXISTS, QStringLiteral("The picked images are in the gallery already."));
    }
    // For example, 498 images plus 3 added would exceed 500, so nothing is added.
    if (names.size() + added.size() > kMaxGallery)
        return refuse(YdSimError::OUT_OF_RANGE, QStringLiteral("The gallery holds at most %1 images.").arg(kMaxGallery));
    for (const QString& name : added) {
        names.append(name);
        tags.append(tag);
    }
    value.insert(QStringLiteral("images"), QJsonArray::fromStringList(names));
    value.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    value.insert(QStringLiteral("result"), 1);
    // The lock is taken again for the write. The module may have gone since it was read, which is
    // reported as NOT_FOUND.
    std::lock_guard<std::mutex> lock(cam.mutex);
    if (!Store(cam, moduleId, feature, value))
        return YdSimOps::Fail(session, YdSimError::NOT_FOUND, QStringLiteral("Module"));
    return true;
}

}

bool YdSimToolCommands::Handles(const QString& command) { return ValueFeatures().contains(command); }

bool YdSimToolCommands::Run(YdSimSession& session, const std::shared_ptr<YdSimCamera>& cam, int moduleId, const QString& command)
{
    const QString feature = ValueFeatures().value(command);
    // Any command other than PatmatchTrainCommand is treated as a gallery command.
    if (command == QLatin1String("PatmatchTrainCommand"))
        return Train(session, *cam, moduleId, feature);
    return AddToGallery(session, *cam, moduleId, command, feature);
}
