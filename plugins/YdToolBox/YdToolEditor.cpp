#include "YdToolEditor.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QVBoxLayout>

#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "TVNCustom.h"
#include "TVNCustomPushButton.h"
#include "YdToolBoxPlugin.h"

using YdParseUIXml::ParamNode;

namespace {
const unsigned kActionHideRoi = 5;
const unsigned kActionEditorClosed = 6;
}

YdToolEditor::YdToolEditor(YdToolBoxPlugin* box, IYdParseUIXmlInterface* pages, QWidget* page, int toolId, QWidget* parent)
    : TVNCustomMainWindow(parent), m_box(box), m_pages(pages), m_pagesRoot(dynamic_cast<QObject*>(pages)), m_page(page),
      m_toolId(toolId)
{
    setObjectName(QStringLiteral("YdToolEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    cSetCentralWidget(body);
    cSetButtons(0);
    cAddCustomButtons(QStringList{tr("Close")});
    if (!cCustomButtons().isEmpty()) {
        cCustomButtons().first()->setObjectName(QStringLiteral("btnCloseEditor"));
        connect(cCustomButtons().first(), &QPushButton::clicked, this, &QWidget::close);
    }
    pages->RegisterChangeCallback(page, &YdToolEditor::OnPageEvent, this);
    m_lastRoi = FirstRoiNode();
    resize(600, 640);
}

YdToolEditor::~YdToolEditor()
{
    // the page is the parameter plug-in's: hand it back before the window's children go
    if (m_page && m_pagesRoot)
        m_pages->ReleaseParamUI(m_page);
    if (m_box)
        m_box->EditorGone(this);
}

ParamNode* YdToolEditor::FirstRoiNode() const
{
    // the page lists its ROI nodes through its meta-object: the interface has no member for it
    QVariantList nodes;
    if (!m_page || !m_box || !QMetaObject::invokeMethod(m_page, "RoiNodes", Q_RETURN_ARG(QVariantList, nodes)) || nodes.isEmpty())
        return nullptr;
    return reinterpret_cast<ParamNode*>(nodes.first().value<quintptr>());
}

void YdToolEditor::SetTitleSource(const YdToolBox::BaseToolInfo& tool, bool runPage)
{
    m_tool = tool;
    m_runPage = runPage;
    Retitle();
}

void YdToolEditor::Retitle()
{
    QString name = m_tool.strCustomName;
    if (name.isEmpty())
        name = TVNCustom::language() == TVNCustom::LanguageChinese && !m_tool.strNameCN.isEmpty() ? m_tool.strNameCN
                                                                                              : m_tool.strNameEN;
    cSetTitleText(m_runPage ? YdToolBoxPlugin::tr("%1 - Run Page").arg(name) : name);
}

void YdToolEditor::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    Retitle();
    if (!cCustomButtons().isEmpty())
        cCustomButtons().first()->setText(tr("Close"));
}

void YdToolEditor::CloseSilently()
{
    m_silent = true;
    close();
}

void YdToolEditor::closeEvent(QCloseEvent* event)
{
    TVNCustomMainWindow::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    if (!m_box)
        return;
    // deleted later (WA_DeleteOnClose), but no longer the open editor
    m_box->EditorGone(this);
    if (!m_silent) {
        if (m_lastRoi != nullptr)
            m_box->SendAction(kActionHideRoi, m_lastRoi);
        m_box->SendAction(kActionEditorClosed, nullptr);
    }
}

void YdToolEditor::OnPageEvent(int reason, void* node, void* owner)
{
    auto* self = static_cast<YdToolEditor*>(static_cast<QObject*>(owner));
    auto* n = static_cast<ParamNode*>(node);
    if (!self->m_box)
        return;
    if (n != nullptr && n->nodeType == ParamNode::Roi && (reason == 10 || reason == 11 || reason == 15))
        self->m_lastRoi = n;
    self->m_box->ForwardPageEvent(reason, n);
}
