#pragma once

#include <QtCore/QVector>
#include <functional>
#include <memory>

#include "YdSimCamera.h"
#include "YdSimExport.h"
#include "YdSimFailure.h"

// Asynchronous operations of a camera (GetAsyncProgress / "OtProjErrorCode"): one at a time per
// camera; progress grows with time on the camera's engine; the effect is applied, under the camera
// mutex, in the same step that makes the progress reach 100 %.
class YDSIM_EXPORT YdSimAsync
{
public:
    enum Type {
        SwitchScheme = 1, SaveScheme = 2, SaveSchemeAs = 3, CreateScheme = 4, ImportScheme = 5,
        SetTime = 6, CopyScheme = 7, RenameScheme = 8, FactoryReset = 9, ExportLog = 10,
        ImportSettings = 12, SaveSchemeNoRefresh = 13
    };
    // Runs under the camera mutex; appends events that are sent afterwards (no lock held).
    using Effect = std::function<void(YdSimCamera&, QVector<YdSimCameraEvent>*)>;

    // Duration of an operation type on the real camera, ms (unscaled).
    static qint64 DurationMs(int type);

    // Starts an operation; false when one is running (the caller reports BUSY). durationMs is
    // unscaled (-1 = DurationMs(type)). onFail runs when the operation fails (injected or by
    // FailNow), with the code.
    static bool Start(const std::shared_ptr<YdSimCamera>& camera, int type, qint64 durationMs, Effect onSuccess,
                      const YdSimFailure* inject = nullptr,
                      std::function<void(YdSimCamera&, quint32, QVector<YdSimCameraEvent>*)> onFail = nullptr);
    // As Start, for a call that decides the outcome itself after starting (an import whose package
    // is read while the operation already shows): the operation stays below 100 % until the call
    // ends it with Release (it then ends by its time) or FailNow, however late that call runs.
    // serial receives the operation's number for Release.
    static bool StartHeld(const std::shared_ptr<YdSimCamera>& camera, int type, qint64 durationMs, quint64* serial);
    // Lets the held operation serial end (camera mutex held); false when it no longer runs.
    static bool Release(YdSimCamera& camera, quint64 serial);
    // Current state for GetAsyncProgress (camera mutex held).
    static void Progress(YdSimCamera& camera, int* type, int* failed, qint64* progress);
    // "OtProjErrorCode" (camera mutex held).
    static quint32 Code(YdSimCamera& camera);
    // Makes the running operation fail now with code (camera mutex held); false when none runs.
    static bool FailNow(YdSimCamera& camera, quint32 code);
    // True while an operation runs (camera mutex held).
    static bool Running(const YdSimCamera& camera) { return camera.async.running; }

private:
    static bool Begin(const std::shared_ptr<YdSimCamera>& camera, int type, qint64 durationMs, Effect onSuccess,
                      const YdSimFailure* inject,
                      std::function<void(YdSimCamera&, quint32, QVector<YdSimCameraEvent>*)> onFail, quint64* heldSerial);
    static void Tick(const std::weak_ptr<YdSimCamera>& camera, quint64 serial);
    static qint64 Elapsed(YdSimCamera& camera);
};
