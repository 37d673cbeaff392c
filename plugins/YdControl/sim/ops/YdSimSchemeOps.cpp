/*
 * Scheme handling for one session's camera covers listing, creating, copying, renaming, saving,
 * deleting and switching schemes, plus automatic switching by communication string or IO pattern.
 * Every method reads or changes the shared YdSimCamera under its mutex. Deletion and the switching
 * settings are changed in place and end with Persist. Create, copy, rename, save and switch are
 * checked at once and then handed to YdSimAsync::Start, whose lambda changes the camera later and
 * may append events; a refused Start is reported as BUSY. Failures and corrupt replies queued in
 * YdSimWorld for the camera's serial are taken once per call.
 */
#include "YdSimSchemeOps.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "YdSimAsync.h"
#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimSwitching.h"
#include "YdSimWorld.h"

namespace {
// Format of CreateDateTime in the scheme list: 24-hour time, seconds, no milliseconds.
const char* const kDateFormat = "yyyy-MM-dd HH:mm:ss";
// Name of the unsaved scheme made by CreateScheme and by a failed switch back; GetSwitchConfigJson
// leaves it out of its lists.
const QString kUntitled = QStringLiteral("Untitled");

// Flags are sent as the words True and False, not as JSON booleans.
QString Flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QByteArray Compact(const QJsonDocument& d) { return d.toJson(QJsonDocument::Compact); }
}

YdSimSchemeOps::YdSimSchemeOps(YdSimSession& session) : m_session(session) {}

// The serial is copied under the camera mutex, so the returned value stays usable after the lock
// is released.
QString YdSimSchemeOps::Serial()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->serial;
}

// Takes at most one queued failure: an in-operation one is tried first, and one for the end of the
// operation only if none is queued; either one fills failure for YdSimAsync::Start.
bool YdSimSchemeOps::Injected(const QString& operation, YdSimFailure* failure)
{
    const QString serial = Serial();
    YdSimWorld& w = YdSimWorld::Instance();
    return w.TakeFailure(serial, operation, YdSimFailure::InOperation, failure)
        || w.TakeFailure(serial, operation, YdSimFailure::AtEnd, failure);
}

QString YdSimSchemeOps::NewBaseImageName(YdSimCamera& cam, const QString& suffix)
{
    // Each try consumes a number, so the counter only grows. For example, with nextBaseImageNo 3
    // and BaseImg_3.jpg used by a saved scheme, 3 is tried and rejected, then BaseImg_4.jpg is
    // returned and the counter ends at 5.
    for (;;) {
        const QString name = QStringLiteral("BaseImg_%1.%2").arg(cam.nextBaseImageNo++).arg(suffix);
        // The loaded scheme is checked as well as every saved one, because the loaded one may be
        // unsaved.
        bool used = cam.loaded.baseImageName == name;
        for (const YdSimScheme& s : cam.schemes)
            used = used || s.baseImageName == name;
        if (!used)
            return name;
    }
}

bool YdSimSchemeOps::GetSchemeList(char** text, quint32* length)
{
    // Both outputs are required; the check comes before the camera is touched.
    if (text == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    auto cam = m_session.Camera();
    QJsonArray data;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
        QVector<YdSimScheme> list;
        for (const YdSimScheme& s : cam->schemes)
            list.append(s);
        // The loaded scheme is listed too when no saved entry has its name, for example a fresh
        // Untitled; otherwise the saved entry of that name stands for it.
        if (!cam->schemes.contains(cam->loaded.name))
            list.append(cam->loaded);
        for (const YdSimScheme& s : list) {
            data.append(QJsonObject{{"Name", s.name},
                                    {"CreateDateTime", s.created.toString(QLatin1String(kDateFormat))},
                                    {"BaseImageName", s.baseImageName},
                                    {"SwitchString", s.switchComm ? s.switchString : QString()},
                                    {"SwitchLineCfg", s.switchDi ? s.switchPattern : QString()},
                                    {"SwitchRetVal", s.switchComm ? s.switchRetString : QString()},
                                    {"SwitchCommFlag", Flag(s.switchComm)},
                                    {"SwitchDiFlag", Flag(s.switchDi)}});
        }
    }
    QByteArray bytes = Compact(QJsonDocument(QJsonObject{{"status", "Success"}, {"data", data}}));
    // A corruption queued for this serial and operation is taken once and replaces the reply with
    // truncated JSON.
    if (YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetSchemeList")))
        bytes = "{\"status\":1,\"data\":{\"Name\":";
    *text = m_session.Reply("GetSchemeList", bytes, length);
    return true;
}

QString YdSimSchemeOps::GetCurrentSchemeName()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->loaded.name;
}

bool YdSimSchemeOps::CreateScheme()
{
    auto cam = m_session.Camera();
    YdSimFailure failure;
    // The injected failure is taken before Start, so it applies to this very operation.
    const bool injected = Injected(QStringLiteral("CreateScheme"), &failure);
    // The model type is read under the lock below, and the lambda captures the copy rather than
    // reading the camera later.
    int modelType = 1;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        modelType = cam->modelType;
    }
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::CreateScheme, -1,
        [modelType](YdSimCamera& c, QVector<YdSimCameraEvent>* events) {
            // an existing "Untitled" is unsaved by definition: it is replaced
            c.schemes.remove(kUntitled);
            c.loaded = YdSimCatalog::NewScheme(kUntitled, modelType);
            c.modified = false;
            events->append({YdSimCameraEvent::SchemeLoaded, kUntitled});
        },
        injected ? &failure : nullptr);
    if (!started)
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    // RunEnded is sent only after Start succeeded, so a BUSY refusal leaves any run going.
    cam->Notify({YdSimCameraEvent::RunEnded, QString()});   // creating stops any run
    // The session's current module is reset once the loaded scheme is being replaced.
    m_session.currentModule = -1;
    return true;
}

bool YdSimSchemeOps::CopyScheme(const char* source59, const char* target59)
{
    QString src, dst;
    // Each name is read in order; the first bad one has already set the last error, so false is
    // returned as it is.
    if (!YdSimOps::ReadSchemeName(m_session, source59, &src) || !YdSimOps::ReadSchemeName(m_session, target59, &dst))
        return false;
    auto cam = m_session.Camera();
    {
        // Existence is checked now, so the caller gets NOT_FOUND or NAME_EXISTS at once; the
        // lambda runs later and reads the camera again.
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->SchemeExists(src))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, src);
        if (cam->SchemeExists(dst))
            return YdSimOps::Fail(m_session, YdSimError::NAME_EXISTS, dst);
    }
    YdSimFailure failure;
    const bool injected = Injected(QStringLiteral("CopyScheme"), &failure);
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::CopyScheme, -1,
        [src, dst](YdSimCamera& c, QVector<YdSimCameraEvent>*) {
            // When the source is not, or no longer, in the saved map, the loaded scheme's current
            // state is copied instead.
            YdSimScheme s = c.schemes.contains(src) ? c.schemes.value(src) : c.loaded;
            s.name = dst;
            s.created = QDateTime::currentDateTime();
            // The copy gets a fresh base-image name rather than the source's one; a scheme without
            // a base image stays without.
            if (!s.baseImageName.isEmpty())
                s.baseImageName = NewBaseImageName(c);
            // an IO pattern belongs to one scheme: the source keeps it
            s.switchDi = false;
            s.switchPattern.clear();
            c.schemes.insert(dst, s);
        },
        injected ? &failure : nullptr);
    // Fail's result is returned only when Start refused to start.
    return started || YdSimOps::Fail(m_session, YdSimError::BUSY);
}

bool YdSimSchemeOps::RenameScheme(const char* oldName59, const char* newName59)
{
    QString from, to;
    if (!YdSimOps::ReadSchemeName(m_session, oldName59, &from) || !YdSimOps::ReadSchemeName(m_session, newName59, &to))
        return false;
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->SchemeExists(from))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, from);
        if (cam->SchemeExists(to))
            return YdSimOps::Fail(m_session, YdSimError::NAME_EXISTS, to);
    }
    YdSimFailure failure;
    const bool injected = Injected(QStringLiteral("RenameScheme"), &failure);
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::RenameScheme, -1,
        [from, to](YdSimCamera& c, QVector<YdSimCameraEvent>*) {
            // The saved entry and the loaded copy are renamed separately: an unsaved loaded scheme
            // has only the loaded copy, and a saved and loaded one has both.
            if (c.schemes.contains(from)) {
                YdSimScheme s = c.schemes.take(from);
                s.name = to;
                c.schemes.insert(to, s);
            }
            if (c.loaded.name == from)
                c.loaded.name = to;
        },
        injected ? &failure : nullptr);
    return started || YdSimOps::Fail(m_session, YdSimError::BUSY);
}

bool YdSimSchemeOps::SaveScheme(const char* name59, int* reserved)
{
    // reserved is zeroed before any check, so it is set even when the call fails.
    if (reserved != nullptr)
        *reserved = 0;
    QString name;
    if (!YdSimOps::ReadSchemeName(m_session, name59, &name))
        return false;
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // another scheme of that name is never overwritten
        if (name != cam->loaded.name && cam->SchemeExists(name))
            return YdSimOps::Fail(m_session, YdSimError::NAME_EXISTS, name);
    }
    YdSimFailure failure;
    const bool injected = Injected(QStringLiteral("SaveScheme"), &failure);
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::SaveScheme, -1,
        [name](YdSimCamera& c, QVector<YdSimCameraEvent>* events) {
            // an unsaved "Untitled" simply takes the name
            c.loaded.name = name;
            // The saved entry takes the loaded state and modified is cleared. Saving under a new
            // name leaves any entry under the old name in the map.
            c.schemes.insert(name, c.loaded);
            c.modified = false;
            events->append({YdSimCameraEvent::SchemeSaved, name});
        },
        injected ? &failure : nullptr);
    return started || YdSimOps::Fail(m_session, YdSimError::BUSY);
}

bool YdSimSchemeOps::SaveSchemeAs(const char* name59)
{
    QString name;
    if (!YdSimOps::ReadSchemeName(m_session, name59, &name))
        return false;
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // Unlike SaveScheme, any existing name is refused, the loaded scheme's own name included.
        if (cam->SchemeExists(name))
            return YdSimOps::Fail(m_session, YdSimError::NAME_EXISTS, name);
    }
    YdSimFailure failure;
    const bool injected = Injected(QStringLiteral("SaveSchemeAs"), &failure);
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::SaveSchemeAs, -1,
        [name](YdSimCamera& c, QVector<YdSimCameraEvent>* events) {
            YdSimScheme s = c.loaded;
            s.name = name;
            s.created = QDateTime::currentDateTime();
            if (!s.baseImageName.isEmpty())
                s.baseImageName = NewBaseImageName(c);
            // switching sources belong to the old scheme
            s.switchDi = false;
            s.switchPattern.clear();
            c.schemes.insert(name, s);
            // The new copy becomes the loaded scheme, while the old saved entry stays as it was;
            // unsaved edits end up only in the copy.
            c.loaded = s;
            c.modified = false;
            events->append({YdSimCameraEvent::SchemeSaved, name});
        },
        injected ? &failure : nullptr);
    return started || YdSimOps::Fail(m_session, YdSimError::BUSY);
}

bool YdSimSchemeOps::DeleteScheme(const char* name59)
{
    QString name;
    if (!YdSimOps::ReadSchemeName(m_session, name59, &name))
        return false;
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The loaded scheme is refused before the map lookup, so an unsaved loaded scheme gets
        // this text rather than NOT_FOUND.
        if (cam->loaded.name == name)
            return YdSimOps::FailText(m_session, YdSimError::INVALID_PARAM, QStringLiteral("The loaded project cannot be deleted."));
        if (!cam->schemes.contains(name))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, name);
        // Deletion is done right here, with no async operation; Persist runs after the lock is
        // released.
        cam->schemes.remove(name);
    }
    cam->Persist();
    return true;
}

bool YdSimSchemeOps::SwitchScheme(const char* name59)
{
    QString name;
    if (!YdSimOps::ReadSchemeName(m_session, name59, &name))
        return false;
    auto cam = m_session.Camera();
    YdSimFailure failure;
    // Not const: a stored outcome of an earlier switch may become the failure set below.
    bool injected = Injected(QStringLiteral("SwitchScheme"), &failure);
    int modelType = 1;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->schemes.contains(name))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, name);
        modelType = cam->modelType;
        // A stored outcome is reported once, on a call with nothing injected and no async
        // operation running. An outcome of 1 becomes ASYNC_LOAD_RESTORED and any other non-zero
        // value becomes ASYNC_SWITCH_BACK_FAILED; the outcome is then reset to 0.
        if (!injected && cam->switchOutcome != 0 && !YdSimAsync::Running(*cam)) {
            failure.code = cam->switchOutcome == 1 ? YdSimError::ASYNC_LOAD_RESTORED : YdSimError::ASYNC_SWITCH_BACK_FAILED;
            failure.where = YdSimFailure::InOperation;
            cam->switchOutcome = 0;
            injected = true;
        }
    }
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::SwitchScheme, -1,
        [name](YdSimCamera& c, QVector<YdSimCameraEvent>* events) {
            // The scheme may have been deleted between the check and the run; in that case nothing
            // changes and no event is sent.
            if (!c.schemes.contains(name))
                return;
            c.loaded = c.schemes.value(name);
            c.modified = false;
            events->append({YdSimCameraEvent::SchemeLoaded, name});
        },
        injected ? &failure : nullptr,
        [modelType](YdSimCamera& c, quint32 code, QVector<YdSimCameraEvent>* events) {
            if (code != YdSimError::ASYNC_SWITCH_BACK_FAILED)
                return;   // the previous scheme stays loaded
            // switching back failed too: an empty scheme keeps every page working
            c.loaded = YdSimCatalog::NewScheme(kUntitled, modelType);
            c.modified = false;
            events->append({YdSimCameraEvent::SchemeLoaded, kUntitled});
        });
    if (!started)
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    cam->Notify({YdSimCameraEvent::RunEnded, QString()});   // switching stops any run
    m_session.currentModule = -1;
    return true;
}

bool YdSimSchemeOps::IsSchemeModified()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->modified;
}

bool YdSimSchemeOps::SetSchemeModified(bool modified)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    cam->modified = modified;
    return true;
}

bool YdSimSchemeOps::GetAsyncProgress(int* operationType, int* failed, qint64* progress)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // Progress reads the async state while the camera mutex is held here.
    YdSimAsync::Progress(*cam, operationType, failed, progress);
    return true;
}

QString YdSimSchemeOps::GetErrorCodeText(quint32 code) { return YdSimError::AsyncText(code); }

bool YdSimSchemeOps::SetSolutionSwitchConfig(const char* name59)
{
    QString name;
    if (!YdSimOps::ReadSchemeName(m_session, name59, &name))
        return false;
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->schemes.contains(name))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, name);
        // A copy of the scheme's current settings supplies every value that is not staged.
        const YdSimScheme current = cam->schemes.value(name);
        QVariant v;
        // Each setting comes from the session's staged value when there is one, otherwise from the
        // scheme. For example, with nothing staged, a scheme with switchDi gives mode 2 and src
        // equal to its own pattern.
        const qint64 mode = m_session.Staged(QStringLiteral("SolutionSwitchMode"), &v)
            ? v.toLongLong() : (current.switchDi ? 2 : current.switchComm ? 1 : 0);
        const QString str = m_session.Staged(QStringLiteral("SolutionSwitchString"), &v) ? v.toString() : current.switchString;
        const QString ret = m_session.Staged(QStringLiteral("SolutionSwitchRetString"), &v) ? v.toString() : current.switchRetString;
        const QString src = m_session.Staged(QStringLiteral("SolutionDISwitchSrcCfg"), &v) ? v.toString() : current.switchPattern;
        // a scheme may keep its own pattern while that pattern's lines are not all inputs
        const bool ownPattern = current.switchDi && src == current.switchPattern;
        // Only modes 1 and 2 are validated; mode 0 or any other value turns both switch kinds off
        // in apply.
        if (mode == 2 && !ownPattern && !YdSimSwitching::IsPattern(*cam, src))
            return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("IO pattern %1").arg(src));
        if (mode == 1 && str.isEmpty())
            return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("switch string"));
        auto apply = [&](YdSimScheme& s) {
            s.switchComm = mode == 1;
            s.switchDi = mode == 2;
            s.switchString = str;
            s.switchRetString = ret;
            s.switchPattern = mode == 2 ? src : QString();
        };
        if (mode == 2) {
            // a pattern belongs to one scheme: the other loses its IO switching
            for (YdSimScheme& other : cam->schemes)
                if (other.name != name && other.switchDi && other.switchPattern == src) {
                    other.switchDi = false;
                    other.switchPattern.clear();
                }
        }
        // The saved entry gets the settings, and so does the loaded copy when this scheme is
        // loaded.
        apply(cam->schemes[name]);
        if (cam->loaded.name == name)
            apply(cam->loaded);
    }
    // Staged values are removed only after success, so an early failure leaves them staged for the
    // next try.
    for (const char* n : {"SolutionSwitchMode", "SolutionSwitchString", "SolutionSwitchRetString", "SolutionDISwitchSrcCfg"})
        m_session.Unstage(QLatin1String(n));
    cam->Persist();
    return true;
}

bool YdSimSchemeOps::GetSwitchLineList(char** text, quint32* length)
{
    if (text == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    // The target comes from the staged DstOperateSolutionName. When nothing is staged, dst stays
    // an invalid QVariant and target is empty, so a pattern owned by any named scheme is left out.
    QVariant dst;
    m_session.Staged(QStringLiteral("DstOperateSolutionName"), &dst);
    const QString target = dst.toString();
    auto cam = m_session.Camera();
    QJsonArray list;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
        const QStringList patterns = YdSimSwitching::Patterns(*cam);
        for (const QString& p : patterns) {
            bool taken = false;
            for (const YdSimScheme& s : cam->schemes)
                taken = taken || (s.name != target && s.switchDi && s.switchPattern == p);
            if (!taken)
                list.append(p);
        }
        // the scheme's own pattern, also while its lines are not all inputs
        const auto own = cam->schemes.constFind(target);
        if (own != cam->schemes.constEnd() && own->switchDi && !patterns.contains(own->switchPattern))
            list.append(own->switchPattern);
    }
    QByteArray bytes = Compact(QJsonDocument(list));
    if (YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetSwitchLineList")))
        bytes = "[\"*0";
    *text = m_session.Reply("GetSwitchLineList", bytes, length);
    return true;
}

bool YdSimSchemeOps::GetSwitchConfigJson(QJsonObject* out)
{
    // The output object is required; it is checked before the camera is touched.
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    auto cam = m_session.Camera();
    QJsonArray solutions, data, inactive;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
        // rows: the present inputs' patterns and kept ones whose lines are inputs; the others
        // are kept, not in effect
        const QStringList patterns = YdSimSwitching::Rows(*cam);
        // Untitled is left out. Every other scheme is listed, and one whose IO pattern is not in
        // effect also goes to inactivelist.
        for (const YdSimScheme& s : cam->schemes) {
            if (s.name == kUntitled)
                continue;
            solutions.append(QJsonObject{{"Name", s.name}});
            if (s.switchDi && !YdSimSwitching::InEffect(*cam, s.switchPattern))
                inactive.append(QJsonObject{{"Name", s.name}, {"SwitchLineCfg", s.switchPattern}});
        }
        for (const QString& p : patterns) {
            QString owner;
            // The owner is the last matching scheme met in iteration order; a row that no scheme
            // owns gets an empty Name.
            for (const YdSimScheme& s : cam->schemes)
                if (s.switchDi && s.switchPattern == p && s.name != kUntitled)
                    owner = s.name;
            data.append(QJsonObject{{"Name", owner}, {"SwitchLineCfg", p}});
        }
    }
    *out = QJsonObject{{"status", "Success"}, {"desc", "get solution di list success"}, {"solutionlist", solutions},
                       {"data", data}, {"inactivelist", inactive}};
    // A queued corruption replaces the whole object with one of the wrong shape and status type.
    if (YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetSwitchConfigJson")))
        *out = QJsonObject{{"status", 0}, {"data", "broken"}};
    return true;
}

bool YdSimSchemeOps::SetSwitchConfig(const QString& json)
{
    QJsonParseError err;
    // Malformed JSON, a non-object or a missing data array is rejected before the camera is
    // touched.
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value("data").isArray())
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("switch configuration"));
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        QMap<QString, QString> assign;   // scheme -> pattern
        // Every entry is validated before any scheme changes, so one bad entry leaves the
        // configuration as it was.
        for (const QJsonValue& v : doc.object().value("data").toArray()) {
            const QString name = v.toObject().value("Name").toString();
            const QString pattern = v.toObject().value("SwitchLineCfg").toString();
            // Rows with an empty Name are skipped; GetSwitchConfigJson writes such rows for
            // patterns no scheme owns.
            if (name.isEmpty())
                continue;
            if (!cam->schemes.contains(name))
                return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, name);
            // The pattern must be one of the rows that GetSwitchConfigJson would list now.
            if (!YdSimSwitching::Rows(*cam).contains(pattern))
                return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("IO pattern %1").arg(pattern));
            // A scheme named twice keeps the pattern of its last entry.
            assign.insert(name, pattern);
        }
        // Schemes not named lose their pattern, except one whose lines are not all inputs now:
        // that pattern was not in the table the client wrote, and it is kept for when they are.
        auto apply = [&](YdSimScheme& s) {
            // An assigned scheme switches by IO only, so its communication switching is turned
            // off.
            if (assign.contains(s.name)) {
                s.switchDi = true;
                s.switchComm = false;
                s.switchPattern = assign.value(s.name);
            } else if (!s.switchDi || YdSimSwitching::InEffect(*cam, s.switchPattern)) {
                s.switchDi = false;
                s.switchPattern.clear();
            }
        };
        for (YdSimScheme& s : cam->schemes)
            apply(s);
        // The loaded copy is updated only when it is also saved; an unsaved loaded scheme keeps
        // its settings.
        if (cam->schemes.contains(cam->loaded.name))
            apply(cam->loaded);
    }
    cam->Persist();
    return true;
}
