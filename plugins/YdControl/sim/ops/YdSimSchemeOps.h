#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "IYdDeviceControl.h"
#include "YdSimFailure.h"

class YdSimCamera;
class YdSimSession;

// Operations of one control object: schemes, asynchronous operations, automatic switching.
class YdSimSchemeOps
{
public:
    explicit YdSimSchemeOps(YdSimSession& session);
    bool GetSchemeList(char** text, quint32* length);
    QString GetCurrentSchemeName();
    bool CreateScheme();
    bool CopyScheme(const char* source59, const char* target59);
    bool RenameScheme(const char* oldName59, const char* newName59);
    bool SaveScheme(const char* name59, int* reserved);
    bool SaveSchemeAs(const char* name59);
    bool DeleteScheme(const char* name59);
    bool SwitchScheme(const char* name59);
    bool IsSchemeModified();
    bool SetSchemeModified(bool modified);
    bool GetAsyncProgress(int* operationType, int* failed, qint64* progress);
    QString GetErrorCodeText(quint32 code);
    bool SetSolutionSwitchConfig(const char* name59);
    bool GetSwitchLineList(char** text, quint32* length);
    bool GetSwitchConfigJson(QJsonObject* out);
    bool SetSwitchConfig(const QString& json);

    // A base-image name not used by any scheme of the camera (camera mutex held).
    static QString NewBaseImageName(YdSimCamera& camera, const QString& suffix = QStringLiteral("jpg"));

private:
    // Injected failure for an asynchronous starter (in the operation or at its end).
    bool Injected(const QString& operation, YdSimFailure* failure);
    QString Serial();

    YdSimSession& m_session;
};
