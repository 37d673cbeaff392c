/*
 * Shows the "iomodule" parameter page for one camera inside a vertical layout. The constructor
 * sets up the link and places its first page. RefreshParamUI clears the link's menu and places a
 * newly built page, and the destructor returns the page through the link.
 */
#include "SchemeOutParamWidget.h"

#include <QVBoxLayout>

#include "ModuleParamLink.h"
#include "TVNCustomMenu.h"
#include "TVNCustomObject.h"

SchemeOutParamWidget::SchemeOutParamWidget(QWidget* parent, int cameraIndex) : TVNCustomWidget(parent)
{
    setObjectName(QStringLiteral("SchemeOutParamWidget"));
    ModuleParamLink::Options options;
    options.moduleName = QStringLiteral("iomodule");
    options.cameraIndex = cameraIndex;
    options.linkMode = 0;
    options.editorPage = false;
    options.menuStyle = QStringLiteral("OT_Menu_GrayWhite");
    options.emptyContext = "SchemeOutParamWidget";
    options.emptyText = QT_TR_NOOP("No supported communication modes.");
    m_link = new ModuleParamLink(this, options);
    m_layout = new QVBoxLayout(this);
    // rows start under the section title and stay clear of the dialog's edge
    m_layout->setContentsMargins(22, 12, 30, 0);
    // When the menu cannot be set up, no page is placed. RefreshParamUI also returns early
    // whenever the link reports no menu.
    if (!m_link->InitMenu())
        return;
    PlacePage(m_link->BuildPage());
}

SchemeOutParamWidget::~SchemeOutParamWidget()
{
    // the page belongs to the plug-in: handed back before Qt deletes our children
    m_link->ReleasePage();
}

QWidget* SchemeOutParamWidget::ParamPage() const
{
    return m_link->Page();
}

void SchemeOutParamWidget::RefreshParamUI()
{
    if (m_link->Menu() == nullptr)
        return;
    m_link->Menu()->clear();
    PlacePage(m_link->BuildPage());
}

void SchemeOutParamWidget::PlacePage(QWidget* page)
{
    // A null page from BuildPage leaves the layout unchanged.
    if (page == nullptr)
        return;
    if (auto* styled = dynamic_cast<TVNCustomObject*>(page))
        styled->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_CommunicationSet_ParamWidget_Bg"));
    m_layout->addWidget(page);
}
