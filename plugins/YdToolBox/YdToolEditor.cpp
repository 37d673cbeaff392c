/*
 * Hosts one tool's parameter page in a non-modal window with a single Close button, and sits
 * between that page, the parameter plug-in that built it and the tool box. The page's change
 * callback, registered in the constructor, lands in the static OnPageEvent. That keeps the last
 * ROI node touched, answers link requests itself with a menu of values read from the device, and
 * forwards every other event to the tool box. Every way the window ends (its Close, CloseSilently,
 * destruction) funnels through Ended, which m_closed lets run only once; only an end that is not
 * silent sends the hide-ROI and editor-closed actions. The destructor hands the page back to the
 * parameter plug-in before the window's children are destroyed.
 */
#include "YdToolEditor.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QVBoxLayout>

#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "TVNCustom.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "YdToolBoxPlugin.h"
#include "YdToolBoxRules.h"

using YdParseUIXml::ParamNode;

namespace {
// Both action codes are sent only from Ended: kActionHideRoi with the last ROI node,
// kActionEditorClosed with no node.
const unsigned kActionHideRoi = 5;
const unsigned kActionEditorClosed = 6;
// kLinkRequested is the page event this editor answers itself; kValueWritten is what WriteLink
// forwards after storing a link.
const int kValueWritten = 1;
const int kLinkRequested = 17;
}

// m_pagesRoot is the parameter plug-in seen as a QObject (null if it is not one), so the QPointer
// can later tell whether that plug-in still exists; m_pages itself is a plain pointer.
YdToolEditor::YdToolEditor(YdToolBoxPlugin* box, IYdParseUIXmlInterface* pages, QWidget* page, int toolId, QWidget* parent)
    : TVNCustomMainWindow(parent), m_box(box), m_pages(pages), m_pagesRoot(dynamic_cast<QObject*>(pages)), m_page(page),
      m_toolId(toolId)
{
    setObjectName(QStringLiteral("YdToolEditor"));
    // An accepted close deletes the window later, so the destructor runs after closeEvent and
    // Ended must cope with being reached twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page is reparented into this window's body but still belongs to the parameter plug-in,
    // which gets it back in the destructor.
    layout->addWidget(page);
    cSetCentralWidget(body);
    cSetButtons(0);
    cAddCustomButtons(QStringList{tr("Close")});
    // The Close button goes through QWidget::close, so it takes the same closeEvent path, and
    // sends the same actions, as closing the window any other way.
    if (!cCustomButtons().isEmpty()) {
        cCustomButtons().first()->setObjectName(QStringLiteral("btnCloseEditor"));
        connect(cCustomButtons().first(), &QPushButton::clicked, this, &QWidget::close);
    }
    // The callback is static, so this travels as the opaque owner argument that OnPageEvent casts
    // back to the editor.
    pages->RegisterChangeCallback(page, &YdToolEditor::OnPageEvent, this);
    // Starts from the page's first ROI, so an open followed straight by a close still hides that
    // ROI in Ended.
    m_lastRoi = FirstRoiNode();
    resize(600, 640);
}

YdToolEditor::~YdToolEditor()
{
    // destroyed without a close (its owner went): no action, as for a close by the tool box (the
    // host sees the window go)
    m_silent = true;
    // If a close already ran Ended this returns at once; otherwise it only deregisters from the
    // box.
    Ended();
    // the page is the parameter plug-in's: hand it back before the window's children go
    if (m_page && m_pagesRoot)
        m_pages->ReleaseParamUI(m_page);
    if (m_box)
        m_box->EditorGone(this);
}

// RoiNodes is called by name: a page without it, a failed call, an empty list, a missing page or a
// missing tool box all give null. Each list entry holds a node's address as a quintptr, which is
// turned back into a pointer.
ParamNode* YdToolEditor::FirstRoiNode() const
{
    // the page lists its ROI nodes through its meta-object: the interface has no member for it
    QVariantList nodes;
    if (!m_page || !m_box || !QMetaObject::invokeMethod(m_page, "RoiNodes", Q_RETURN_ARG(QVariantList, nodes)) || nodes.isEmpty())
        return nullptr;
    return reinterpret_cast<ParamNode*>(nodes.first().value<quintptr>());
}

// Stores the tool and the page kind so that Retitle can rebuild the title on every language
// change.
void YdToolEditor::SetTitleSource(const YdToolBox::BaseToolInfo& tool, bool runPage)
{
    m_tool = tool;
    m_runPage = runPage;
    Retitle();
}

void YdToolEditor::Retitle()
{
    // The custom name wins; otherwise the Chinese name is used in Chinese when it is not empty,
    // else the English name. For example, no custom name, language Chinese and an empty strNameCN
    // give strNameEN.
    QString name = m_tool.strCustomName;
    if (name.isEmpty())
        name = TVNCustom::language() == TVNCustom::LanguageChinese && !m_tool.strNameCN.isEmpty() ? m_tool.strNameCN
                                                                                              : m_tool.strNameEN;
    // The run-page suffix is translated in YdToolBoxPlugin's context, not this class's.
    cSetTitleText(m_runPage ? YdToolBoxPlugin::tr("%1 - Run Page").arg(name) : name);
}

void YdToolEditor::changeEvent(QEvent* event)
{
    // The base class handles every event first; only a language change retitles the window and
    // retranslates the Close text, which the constructor set once.
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    Retitle();
    if (!cCustomButtons().isEmpty())
        cCustomButtons().first()->setText(tr("Close"));
}

void YdToolEditor::CloseSilently()
{
    // m_silent is set before close so that Ended, reached from closeEvent, deregisters without
    // sending actions.
    m_silent = true;
    close();
}

void YdToolEditor::closeEvent(QCloseEvent* event)
{
    // Ended runs only when the close was accepted; a rejected close leaves the editor open and
    // registered with the box.
    TVNCustomMainWindow::closeEvent(event);
    if (event->isAccepted())
        Ended();
}

void YdToolEditor::Ended()
{
    // Every way the editor goes passes here once: its Close, a close by the tool box, its
    // destruction.
    if (m_closed)
        return;
    // Set before anything else so that the destructor's later call returns above.
    m_closed = true;
    if (!m_box)
        return;
    // deleted later (WA_DeleteOnClose), but no longer the open editor
    m_box->EditorGone(this);
    if (m_silent)
        return;
    // m_lastRoi is the first ROI from the constructor or the last ROI a page event named; it is
    // hidden before the closed action goes out.
    if (m_lastRoi != nullptr)
        m_box->SendAction(kActionHideRoi, m_lastRoi);
    m_box->SendAction(kActionEditorClosed, nullptr);
}

void YdToolEditor::OnPageEvent(int reason, void* node, void* owner)
{
    // owner is the editor passed as this at registration.
    auto* self = static_cast<YdToolEditor*>(static_cast<QObject*>(owner));
    auto* n = static_cast<ParamNode*>(node);
    if (!self->m_box)
        return;
    // Only reasons 10, 11 and 15 on an ROI node move m_lastRoi; other reasons and other node types
    // leave it as it was.
    if (n != nullptr && n->nodeType == ParamNode::Roi && (reason == 10 || reason == 11 || reason == 15))
        self->m_lastRoi = n;
    // the editor hosts the page, so it serves the page's link requests itself
    if (reason == kLinkRequested && n != nullptr) {
        self->ShowLinkMenu(n);
        // A handled link request is not forwarded; a link request with a null node falls through
        // to ForwardPageEvent instead.
        return;
    }
    // Every other event, including written values, goes to the tool box.
    self->m_box->ForwardPageEvent(reason, n);
}

// Uses the same name choice as Retitle, then appends the tool id: name "Blob" with id 3 gives
// "Blob 3", and an empty name gives just "3".
QString YdToolEditor::ToolName() const
{
    QString name = m_tool.strCustomName;
    if (name.isEmpty())
        name = TVNCustom::language() == TVNCustom::LanguageChinese && !m_tool.strNameCN.isEmpty() ? m_tool.strNameCN
                                                                                              : m_tool.strNameEN;
    return name.isEmpty() ? QString::number(m_toolId) : name + QLatin1Char(' ') + QString::number(m_toolId);
}

void YdToolEditor::ShowLinkMenu(ParamNode* node)
{
    // Without a tool box or a device nothing is shown, not even a message.
    IYdDeviceControl* device = m_box ? m_box->Device() : nullptr;
    if (device == nullptr)
        return;
    const bool english = TVNCustom::language() != TVNCustom::LanguageChinese;
    QJsonObject modules;
    const QString filter = YdToolBoxRules::LinkFilter(node->valueTypeName, node->key);
    // The module parameters matching the filter are read for this node's number and tool id; on
    // failure the device's last error text is shown and no menu opens.
    if (!device->GetModuleParamJson(filter, node->number, m_toolId, &modules)) {
        TVNCustomMessageBox::error(this, tr("The values to link could not be read."), tr("Prompt"), 1,
                                   device->GetLastErrorText());
        return;
    }
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    // LinkChoices turns the JSON and the module name map into shown paths and keys, in the
    // client's language.
    const QList<YdToolBoxRules::LinkChoice> choices = YdToolBoxRules::LinkChoices(modules, names, english);
    if (choices.isEmpty()) {
        const QString type = node->valueTypeName;
        // The value type picks a plain word for the message; any type other than the four listed
        // reads as "value".
        const QString what = type == QLatin1String("int")      ? tr("whole number")
                             : type == QLatin1String("float")  ? tr("decimal number")
                             : type == QLatin1String("string") ? tr("text")
                             : type == QLatin1String("image")  ? tr("image")
                                                               : tr("value");
        // The label is the node attribute for the client's language, or featureName when that
        // attribute is absent.
        const QString label = node->attrs.value(english ? QStringLiteral("label_en") : QStringLiteral("label_cn"),
                                                node->featureName);
        TVNCustomMessageBox::warning(this, tr("Nothing can be linked to %1: no tool that runs before %2 gives a %3.")
                                               .arg(label, ToolName(), what),
                                     tr("Prompt"), 1);
        return;
    }
    // The menu is created once and reused; each request rebuilds its contents.
    if (m_linkMenu == nullptr) {
        m_linkMenu = new TVNCustomMenu(this);
        m_linkMenu->setObjectName(QStringLiteral("menuLink"));
        m_linkMenu->cSetStyleSelector(QStringLiteral("OT_Menu_DarkBlack"));
    }
    // the submenus of the last request go with it
    const QList<QMenu*> old = m_linkMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    m_linkMenu->clear();
    // The submenus are collected before clear and deleted after it, because clearing removes the
    // actions while the submenus stay children of the menu.
    qDeleteAll(old);
    // Maps each path prefix to its submenu, so choices sharing a prefix share submenus. Parts are
    // joined with newlines, so "A" then "B" gives "A\nB\n", which differs from a single part "AB".
    QHash<QString, QMenu*> groups;
    for (const YdToolBoxRules::LinkChoice& choice : choices) {
        QMenu* menu = m_linkMenu;
        QString path;
        // Every part but the last is a submenu title and the last becomes the action. For shown =
        // [T, O, A], action A goes under submenu O, which sits under submenu T; a choice with one
        // part becomes a top-level action.
        for (int i = 0; i + 1 < choice.shown.size(); ++i) {
            path += choice.shown.at(i) + QLatin1Char('\n');
            QMenu*& group = groups[path];
            if (group == nullptr) {
                // Each submenu, however deep, is parented to m_linkMenu, so the direct-children
                // search above finds it on the next request.
                auto* sub = new TVNCustomMenu(m_linkMenu);
                sub->cSetStyleSelector(QStringLiteral("OT_Menu_DarkBlack"));
                sub->setTitle(choice.shown.at(i));
                menu->addMenu(sub);
                group = sub;
            }
            menu = group;
        }
        QAction* action = menu->addAction(choice.shown.last());
        action->setData(choice.key);
        // Choosing an entry calls WriteLink with this node and that choice's key.
        connect(action, &QAction::triggered, this, [this, node, key = choice.key] { WriteLink(node, key); });
    }
    // exec blocks until the menu closes; it opens at the cursor.
    m_linkMenu->exec(QCursor::pos());
}

void YdToolEditor::WriteLink(ParamNode* node, const QString& key)
{
    // Nothing is written without a device or a page.
    IYdDeviceControl* device = m_box ? m_box->Device() : nullptr;
    if (device == nullptr || !m_page)
        return;
    // "<module id> <module>.<path>": the id before the first blank, the path after the first dot
    const int sourceId = key.section(QLatin1Char(' '), 0, 0).toInt();
    const QByteArray path = key.mid(key.indexOf(QLatin1Char('.')) + 1).toUtf8();
    // The UTF-8 arrays live in locals so the constData pointers stay valid through the device
    // calls.
    const QByteArray feature = node->featureName.toUtf8();
    // The binding is written first and a SubParam node needs nothing more; any other node also
    // gets the full key stored as its string value. The && skips that string write when the
    // binding fails.
    const bool stored = device->SetSubParam(node->number, m_toolId, feature.constData(), sourceId, path.constData())
                        && (node->nodeType == ParamNode::SubParam
                            || device->SetStringValueRaw(feature.constData(), key.toUtf8().constData()));
    if (!stored) {
        // the row keeps what the camera holds; the user learns why the choice did not take
        TVNCustomMessageBox::error(this, tr("Setting the link failed."), tr("Prompt"), 1, device->GetLastErrorText());
        return;
    }
    // Only a stored link marks the scheme modified and refreshes the row.
    device->SetSchemeModified(true);
    // The row is refreshed only while the parameter plug-in still exists.
    if (m_pagesRoot)
        m_pages->UpdateParamUI(m_page, node);
    // as after any value written on the page: the tool runs again on the base image
    if (m_box)
        m_box->ForwardPageEvent(kValueWritten, node);
}
