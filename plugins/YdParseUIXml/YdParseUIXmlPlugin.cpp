/*
 * Creates parameter pages for the host and serves its calls on them. CreateParamUI fetches the
 * module's description, parses it, loads the shared name map once, builds a page and records it in
 * m_pages. Every other entry point first passes its handle through Live, so only pages still
 * recorded are acted on. A page leaves the set when it is released or destroyed.
 */
#include "YdParseUIXmlPlugin.h"

#include <QtCore/QLoggingCategory>

#include "IYdDeviceControl.h"
#include "ParamNode.h"
#include "ROITypeData.h"
#include "YdParamPage.h"
#include "YdParamRow.h"

namespace {
Q_LOGGING_CATEGORY(lcParamUi, "qxk.paramui")
}

QWidget* YdParseUIXmlPlugin::CreateParamUI(IYdDeviceControl* device, int moduleId, bool flag, QObject* owner)
{
    Q_UNUSED(owner) // the plug-in owns the page; the caller lays it out
    if (device == nullptr)
        return nullptr;
    QJsonObject description;
    if (!device->GetModuleParamDesc(moduleId, &description)) {
        qCWarning(lcParamUi) << "no parameter description of module" << moduleId << device->GetLastErrorText();
        return nullptr;
    }
    QList<YdParamDescriptionParser::Group> groups;
    QString error;
    if (!YdParamDescriptionParser::Parse(description, &groups, &error)) {
        qCWarning(lcParamUi) << "parameter description of module" << moduleId << "refused:" << error;
        return nullptr;
    }
    // The map is fetched from the device only while it is empty. Pages keep a pointer to m_names,
    // so SetModuleNameMap later changes the names every page shows.
    if (m_names.isEmpty())
        device->GetModuleNameMap(&m_names);
    auto* page = new YdParamPage(device, moduleId, description.value("ModuleName").toString(), flag, groups, &m_names);
    m_pages.insert(page);
    // a page deleted with its parent window is no longer a valid handle
    connect(page, &QObject::destroyed, this, [this, page] { m_pages.remove(page); });
    return page;
}

YdParamPage* YdParseUIXmlPlugin::Live(QWidget* handle) const
{
    // Membership is checked on the pointer value before the cast, so a freed handle is never
    // dereferenced.
    return handle != nullptr && m_pages.contains(handle) ? static_cast<YdParamPage*>(handle) : nullptr;
}

QVariant YdParseUIXmlPlugin::GetValue(QWidget* handle, const QString& feature)
{
    YdParamPage* page = Live(handle);
    YdParseUIXml::ParamNode* node = page != nullptr ? page->NodeOf(feature) : nullptr;
    // The page's constructor gave each of its nodes a row, so RowOf finds one here.
    return node != nullptr ? page->RowOf(node)->Shown() : QVariant();
}

void YdParseUIXmlPlugin::ReleaseParamUI(QWidget* handle)
{
    YdParamPage* page = Live(handle);
    if (page == nullptr)
        return;
    // Removed first, so later calls with this handle are ignored even while deletion is deferred.
    m_pages.remove(page);
    page->hide();
    // released from inside its own change callback: the row that called is still on the stack
    if (page->Busy())
        page->deleteLater();
    else
        delete page;
}

bool YdParseUIXmlPlugin::ApplyParamValue(QWidget* handle, YdParseUIXml::ParamNode* node)
{
    YdParamPage* page = Live(handle);
    // Owns keeps a node of another page from being written through this page's device.
    return page != nullptr && node != nullptr && page->Owns(node) && page->ApplyValue(node);
}

bool YdParseUIXmlPlugin::UpdateParamUI(QWidget* handle, YdParseUIXml::ParamNode* node)
{
    YdParamPage* page = Live(handle);
    return page != nullptr && node != nullptr && page->Owns(node) && page->Update(node);
}

YdParseUIXml::ROITypeData* YdParseUIXmlPlugin::CreateROITypeData(int kindBit) { return YdParseUIXml::ROITypeData::Create(kindBit); }

void YdParseUIXmlPlugin::SetResultData(QWidget* handle, const QVector<RESULT_ITEM>& items)
{
    if (YdParamPage* page = Live(handle))
        page->SetResultItems(items);
}

void YdParseUIXmlPlugin::RegisterChangeCallback(QWidget* handle, YdParamChangeCallback callback, QObject* owner)
{
    if (YdParamPage* page = Live(handle))
        page->SetChangeCallback(callback, owner);
}

void YdParseUIXmlPlugin::SetModuleNameMap(const QMap<QString, QStringList>& names) { m_names = names; }

bool YdParseUIXmlPlugin::RefreshParamUI(QWidget* handle)
{
    YdParamPage* page = Live(handle);
    return page != nullptr && page->UpdateAll();
}
