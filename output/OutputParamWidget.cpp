/*
 * Hosts the parameter page that a ModuleParamLink builds for one output module inside the
 * OutputBaseWidget frame, titled by the module's name. The constructor configures and creates the
 * link, InitUi asks it for its menu and page and wraps the page in a styled content widget, and
 * the destructor hands the page back through the link.
 */
#include "OutputParamWidget.h"

#include <QEvent>
#include <QVBoxLayout>

#include "ModuleParamLink.h"
#include "TVNCustomObject.h"

OutputParamWidget::OutputParamWidget(QWidget* parent, const QString& moduleName, int linkMode)
    : OutputBaseWidget(parent, moduleName)
{
    ModuleParamLink::Options options;
    options.moduleName = moduleName;
    options.linkMode = linkMode;
    options.editorPage = true;
    options.menuStyle = QStringLiteral("OT_Menu_DarkBlack");
    options.emptyContext = "OutputParamWidget";
    options.emptyText = QT_TR_NOOP("No measure item.");
    // The link is created before InitUi, which needs both its menu and its page.
    m_link = new ModuleParamLink(this, options);
    // A false result is not acted on, and the widget then stays without a content widget.
    InitUi();
}

OutputParamWidget::~OutputParamWidget()
{
    // the page belongs to the plug-in: handed back before Qt deletes our children
    m_link->ReleasePage();
}

QWidget* OutputParamWidget::ParamPage() const
{
    return m_link->Page();
}

bool OutputParamWidget::InitUi()
{
    cSetTitleVisible(false);
    if (!m_link->InitMenu())
        return false;
    QWidget* page = m_link->BuildPage();
    if (page == nullptr)
        return false;
    // Only pages derived from TVNCustomObject take this background colour; any other page keeps
    // its own.
    if (auto* styled = dynamic_cast<TVNCustomObject*>(page))
        styled->cSetBackgroundColor(QStringLiteral("#393D47"));
    auto* content = new QWidget(this);
    // the plug-in's captions are drawn for light pages
    content->setStyleSheet(QStringLiteral("QLabel{color:#C9CDD4;}"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    SetContentWidget(content);
    cSetBackgroundColor(QStringLiteral("#31343b"));
    RetranslateUi();
    return true;
}

void OutputParamWidget::RetranslateUi()
{
    // Modules other than these two get no title from here.
    if (ModuleName() == QLatin1String("saveimage"))
        SetTitle(tr("Save Image"));
    else if (ModuleName() == QLatin1String("iomodule"))
        SetTitle(tr("IO Output"));
}

void OutputParamWidget::changeEvent(QEvent* event)
{
    OutputBaseWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}
