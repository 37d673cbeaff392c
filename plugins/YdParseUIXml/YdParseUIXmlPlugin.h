#pragma once

#include <QtCore/QObject>
#include <QtCore/QSet>

#include "IYdParamPageRefresh.h"
#include "IYdParseUIXmlInterface.h"

class YdParamPage;

// Root of the parameter-UI plug-in. Pages are handed out as QWidget handles; every member checks
// the handle against the pages alive, so a released or destroyed page is simply ignored.
class YdParseUIXmlPlugin : public QObject, public IYdParseUIXmlInterface, public IYdParamPageRefresh
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IYdParseUIXmlInterface_iid FILE "YdParseUIXml.json")
    Q_INTERFACES(IYdParseUIXmlInterface IYdParamPageRefresh)
public:
    QWidget* CreateParamUI(IYdDeviceControl* device, int moduleId, bool flag, QObject* owner) override;
    QVariant GetValue(QWidget* page, const QString& feature) override;
    void ReleaseParamUI(QWidget* page) override;
    bool ApplyParamValue(QWidget* handle, YdParseUIXml::ParamNode* node) override;
    bool UpdateParamUI(QWidget* page, YdParseUIXml::ParamNode* node) override;
    YdParseUIXml::ROITypeData* CreateROITypeData(int kindBit) override;
    void SetResultData(QWidget* handle, const QVector<RESULT_ITEM>& items) override;
    void RegisterChangeCallback(QWidget* page, YdParamChangeCallback callback, QObject* owner) override;
    void SetModuleNameMap(const QMap<QString, QStringList>& names) override;
    bool RefreshParamUI(QWidget* page) override;

private:
    YdParamPage* Live(QWidget* handle) const;

    QSet<QWidget*> m_pages;
    QMap<QString, QStringList> m_names;
};
