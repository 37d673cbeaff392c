#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

#include "YdParamDescriptionParser.h"
#include "YdPluginCallbacks.h"
#include "ParamNode.h"
#include "YdResultTypes.h"

class IYdDeviceControl;
class QLabel;
class QVBoxLayout;
class YdParamRow;

// One generated parameter page: rows of kit widgets in a scroll area, grouped as the description
// groups them. Owns its nodes. Rows report through the page, which raises the change events.
class YdParamPage : public QScrollArea
{
    Q_OBJECT
public:
    YdParamPage(IYdDeviceControl* device, int moduleId, const QString& moduleType, bool editorLook,
                const QList<YdParamDescriptionParser::Group>& groups, const QMap<QString, QStringList>* names);
    ~YdParamPage() override;

    IYdDeviceControl* Device() const { return m_device; }
    int ModuleId() const { return m_moduleId; }
    bool EditorLook() const { return m_editorLook; }
    bool Chinese() const;
    // Display text of a key of the name map ([0] English, [1] Chinese), the key itself when absent.
    QString DisplayName(const QString& key) const;
    QList<YdParseUIXml::ParamNode*> Nodes() const { return m_nodes; }
    // The node the page's own actions (the base-image buttons) are raised with: the module itself
    // (no feature, node type 0, kind = the module type).
    YdParseUIXml::ParamNode* ModuleNode() { return &m_moduleNode; }
    // ROI nodes in page order as quintptr values, for the tool editor (which knows pages only
    // through their handle).
    Q_INVOKABLE QVariantList RoiNodes() const;
    bool Owns(const YdParseUIXml::ParamNode* node) const { return m_nodes.contains(const_cast<YdParseUIXml::ParamNode*>(node)); }
    // Node of a feature, by its qualified or plain name.
    YdParseUIXml::ParamNode* NodeOf(const QString& feature) const;
    YdParamRow* RowOf(const YdParseUIXml::ParamNode* node) const;

    void SetChangeCallback(YdParamChangeCallback callback, QObject* owner);
    // Calls the change callback (while its owner lives). False when the page did not outlive
    // it (its host closed it, e.g. for a camera gone meanwhile): the caller touches nothing more.
    bool Raise(int reason, YdParseUIXml::ParamNode* node);
    // A row's edit: writes the camera, raises 1; on refusal shows the camera's text and the row
    // shows the camera's value again.
    bool WritePlain(YdParseUIXml::ParamNode* node, const QVariant& value);
    // Why value may not be written to node: a lower limit above the upper one the page shows (or
    // the reverse); empty when it may.
    QString RangeRefusal(const YdParseUIXml::ParamNode* node, const QVariant& value) const;
    // A command carried out changes what the camera holds: every row shows it again.
    bool ExecuteCommand(YdParseUIXml::ParamNode* node);
    // The node's value (changed by a row or the host) to the camera, row refreshed, event 1.
    bool ApplyValue(YdParseUIXml::ParamNode* node);
    // Re-read from the camera and show.
    bool Update(YdParseUIXml::ParamNode* node);
    // Every row re-read; false when one could not be. Once all are read, the error line goes.
    bool UpdateAll();
    void SetResultItems(const QVector<RESULT_ITEM>& items);
    Q_INVOKABLE void FocusFirstRow();
    // Inside a change callback the page must not be deleted at once.
    bool Busy() const { return m_busy > 0; }
    QString StatusText() const;
    // The camera's refusal under the rows (a default text when it gave none); cleared by the next
    // write or command that succeeds, or a read of every row (UpdateAll).
    void ShowError(const QString& text);
    void ClearError();

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateHeaders();

    IYdDeviceControl* m_device;
    int m_moduleId;
    bool m_editorLook;
    const QMap<QString, QStringList>* m_names;
    QList<YdParseUIXml::ParamNode*> m_nodes;
    YdParseUIXml::ParamNode m_moduleNode;
    QMap<const YdParseUIXml::ParamNode*, YdParamRow*> m_rows;
    YdParamChangeCallback m_callback = nullptr;
    QPointer<QObject> m_owner;
    bool m_hasOwner = false;
    int m_busy = 0;
    QLabel* m_status = nullptr;
    QLabel* m_results = nullptr;
    QList<QLabel*> m_headers;
};
