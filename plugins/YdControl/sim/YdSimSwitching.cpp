#include "YdSimSwitching.h"

#include "YdSimAsync.h"
#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimClock.h"

namespace {
const int kLines = 3;

// Lines are checked in order 0..2, so the list is ascending; Patterns depends on that when it maps
// bit k to src.at(k).
QList<int> SourceLines(const YdSimCamera& c)
{
    QList<int> lines;
    for (int i = 0; i < kLines; ++i)
        if (c.DeviceValue(QStringLiteral("Line%1Mode").arg(i)).toLongLong() == 0)
            lines.append(i);
    return lines;
}
}

QStringList YdSimSwitching::Patterns(const YdSimCamera& c)
{
    const QList<int> src = SourceLines(c);
    QStringList out;
    const int combos = 1 << src.size();
    for (int v = 0; v < combos; ++v) {
        QString p(kLines, QLatin1Char('*'));
        for (int k = 0; k < src.size(); ++k) {
            const int line = src.at(k);
            p[kLines - 1 - line] = (v >> k) & 1 ? QLatin1Char('1') : QLatin1Char('0');
        }
        out.append(p);
    }
    // Plain string order; '*' sorts before '0' and '1'.
    out.sort();
    return out;
}

bool YdSimSwitching::IsPattern(const YdSimCamera& c, const QString& text) { return Patterns(c).contains(text); }

bool YdSimSwitching::InEffect(const YdSimCamera& c, const QString& pattern)
{
    // A string that is not exactly three characters is never in effect, so Matches refuses it as
    // well.
    if (pattern.size() != kLines)
        return false;
    const QList<int> src = SourceLines(c);
    for (int line = 0; line < kLines; ++line) {
        const QChar ch = pattern.at(kLines - 1 - line);
        if (ch == QLatin1Char('*'))
            continue;
        // Every line the pattern names must be a source now; a line shown as '*' is skipped
        // whatever its mode.
        if ((ch != QLatin1Char('0') && ch != QLatin1Char('1')) || !src.contains(line))
            return false;
    }
    return true;
}

QStringList YdSimSwitching::Rows(const YdSimCamera& c)
{
    QStringList rows = Patterns(c);
    for (const YdSimScheme& s : c.schemes)
        if (s.switchDi && !rows.contains(s.switchPattern) && InEffect(c, s.switchPattern))
            rows.append(s.switchPattern);
    return rows;
}

bool YdSimSwitching::Matches(const YdSimCamera& c, const QString& pattern, quint32 levels)
{
    if (!InEffect(c, pattern))
        return false;
    for (int line = 0; line < kLines; ++line) {
        const QChar ch = pattern.at(kLines - 1 - line);
        if (ch == QLatin1Char('*'))
            continue;
        if (((levels >> line) & 1u) != (ch == QLatin1Char('1') ? 1u : 0u))
            return false;
    }
    return true;
}

void YdSimSwitching::OnInputLevels(const std::shared_ptr<YdSimCamera>& cam)
{
    QString target;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->online)
            return;
        // Patterns may overlap (one kept from other sources names fewer lines): the one that
        // names most lines wins.
        int best = -1;
        for (const YdSimScheme& s : cam->schemes) {
            // "*01" names 2 lines and "101" names 3; when both match, the "101" scheme wins, and a
            // tie keeps the scheme met first in cam->schemes.
            if (!s.switchDi || !Matches(*cam, s.switchPattern, cam->inputLevels))
                continue;
            const int named = kLines - s.switchPattern.count(QLatin1Char('*'));
            if (named > best) {
                best = named;
                target = s.name;
            }
        }
        // Nothing happens when no scheme matches, when the match is already loaded, or when Claim
        // refuses because the camera is busy.
        if (target.isEmpty() || target == cam->loaded.name || !Claim(*cam))
            return;
    }
    StartSwitch(cam, target);
}

void YdSimSwitching::OnReceivedString(const std::shared_ptr<YdSimCamera>& cam, const QString& text)
{
    QString target;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->online)
            return;
        // Each protocol module of the loaded scheme records the string as ReceivedString before
        // any switch is looked for, so the string is kept even when no scheme switches on it.
        for (YdSimModule& m : cam->loaded.modules)
            if (YdSimCatalog::IsProtocolType(m.type))
                m.values.insert(QStringLiteral("ReceivedString"), text);
        for (const YdSimScheme& s : cam->schemes) {
            // The first scheme found wins; an empty switchString never matches, even an empty
            // received string.
            if (s.switchComm && !s.switchString.isEmpty() && s.switchString == text) {
                target = s.name;
                break;
            }
        }
        if (target.isEmpty() || target == cam->loaded.name || !Claim(*cam))
            return;
    }
    StartSwitch(cam, target);
}

bool YdSimSwitching::Claim(YdSimCamera& c)
{
    // A switch never runs into a scheme operation (save, switch, import...) or another switch:
    // the trigger is dropped then, as a busy camera would.
    if (YdSimAsync::Running(c) || c.switchPending)
        return false;
    c.switchPending = true;
    return true;
}

void YdSimSwitching::StartSwitch(const std::shared_ptr<YdSimCamera>& cam, const QString& target)
{
    // Any run ends first; then the new scheme is loaded about a second later.
    cam->Notify({YdSimCameraEvent::RunEnded, QString()});
    // the client counts the load when it hears this
    cam->NoteLoadOrLogin();
    cam->PostMessage("DISwitch");
    // The task holds the camera weakly: a camera freed during the delay is not kept alive, and the
    // task then does nothing.
    std::weak_ptr<YdSimCamera> weak = cam;
    cam->Engine().Schedule(YdSimClock::Scaled(1000), [weak, target] {
        auto c = weak.lock();
        if (!c)
            return;
        bool ok = false;
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            // A nonzero switchOutcome (set through the world's hook) makes this one switch fail
            // and is reset to 0; switchPending is cleared in every case so the next trigger can
            // claim.
            const int outcome = c->switchOutcome;
            c->switchOutcome = 0;
            c->switchPending = false;
            // The switch also fails if the camera went offline or the target scheme was removed
            // during the delay; loaded gets a copy of the stored scheme and counts as unmodified.
            if (outcome == 0 && c->online && c->schemes.contains(target)) {
                c->loaded = c->schemes.value(target);
                c->modified = false;
                ok = true;
            }
        }
        if (ok)
            c->Notify({YdSimCameraEvent::SchemeLoaded, target});
        c->PostMessage(ok ? "DISwitch_OK" : "DISwitch_NG");
        // Persist is called after a failed switch as well as after a successful one.
        c->Persist();
    });
}
