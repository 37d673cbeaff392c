/*
 * Hosts a parameter page built by the YdParseUIXml plug-in inside a container with a row of
 * buttons below it. Both button clicks and page events become numbered actions for registered
 * callbacks. GetWidget builds the container once and then calls Build, which creates the page for
 * the current device and module. SetDevice and Refresh rebuild it, and ReleasePage hands back the
 * previous page first. Page events reach OnPageEvent, which maps each reason and node through the
 * ActionMap and forwards only non-negative actions. Send iterates a copy of the callbacks.
 */
#include "YdParamPageHost.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "IYdParseUIXmlInterface.h"
#include "YdPluginPath.h"

YdParamPageHost::YdParamPageHost(int moduleId, ActionMap map, QObject* parent)
    : QObject(parent), m_moduleId(moduleId), m_map(map)
{
}

YdParamPageHost::~YdParamPageHost()
{
    // The owning plug-in is unloaded after the application object is gone; widgets can no longer
    // be destroyed then and are left to the end of the process.
    if (QCoreApplication::instance() == nullptr)
        return;
    ReleasePage();
    // Deleting the QPointer's data is a no-op when the container was already destroyed, for
    // example together with its parent.
    delete m_widget.data();
}

IYdParseUIXmlInterface* YdParamPageHost::Pages()
{
    if (m_pages == nullptr)
        m_pages = qobject_cast<IYdParseUIXmlInterface*>(
            Yd::LoadPlugin(QStringLiteral("YdParseUIXml"), IYdParseUIXmlInterface_iid));
    // Recomputed on each call so that ReleasePage can tell, through the QPointer, whether the
    // plug-in object has been destroyed since.
    m_pagesRoot = dynamic_cast<QObject*>(m_pages);
    return m_pages;
}

void YdParamPageHost::SetButtons(const QList<Button>& buttons)
{
    m_buttons = buttons;
}

QWidget* YdParamPageHost::GetWidget()
{
    if (m_widget.isNull()) {
        // The container is created under whatever parent SetParent gave before, which may be null.
        m_widget = new QWidget(m_parent);
        m_widget->setObjectName(QStringLiteral("YdParamPageHost"));
        m_layout = new QVBoxLayout(m_widget);
        m_layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(8, 4, 8, 8);
        m_buttonWidgets.clear();
        for (const Button& b : m_buttons) {
            auto* button = new QPushButton(m_widget);
            button->setObjectName(b.name);
            // the client's text button of its dark editing pages
            button->setProperty("styleSelector", QStringLiteral("OT_Btn_Gray_Main"));
            m_buttonWidgets.append(button);
            const int action = b.action;
            // The action number is copied into the lambda, so each button sends its own fixed
            // action with null data.
            connect(button, &QPushButton::clicked, this, [this, action] { Send(action, nullptr); });
            bar->addWidget(button);
        }
        bar->addStretch(1);
        m_layout->addLayout(bar);
        RetranslateButtons();
        m_widget->installEventFilter(this);
        Build();
    }
    return m_widget;
}

void YdParamPageHost::RetranslateButtons()
{
    // Bounded by both lists because SetButtons can replace m_buttons after the widgets exist; a
    // button already freed is skipped.
    for (int i = 0; i < m_buttonWidgets.size() && i < m_buttons.size(); ++i)
        if (!m_buttonWidgets.at(i).isNull())
            m_buttonWidgets.at(i)->setText(QCoreApplication::translate(m_buttons.at(i).context, m_buttons.at(i).source));
}

bool YdParamPageHost::eventFilter(QObject* watched, QEvent* event)
{
    // the buttons follow the client's language when it is switched
    if (watched == m_widget.data() && event->type() == QEvent::LanguageChange)
        RetranslateButtons();
    return QObject::eventFilter(watched, event);
}

void YdParamPageHost::SetParent(QWidget* parent)
{
    m_parent = parent;
    if (!m_widget.isNull())
        m_widget->setParent(parent);
}

void YdParamPageHost::ReleasePage()
{
    if (!m_handle.isNull() && !m_pagesRoot.isNull())
        m_pages->ReleaseParamUI(m_handle);
    m_handle.clear();
}

void YdParamPageHost::Build()
{
    // The previous page is handed back before a new one is requested. Without a container, a
    // device or the plug-in, nothing is built and no page remains.
    ReleasePage();
    if (m_widget.isNull() || m_device == nullptr || Pages() == nullptr)
        return;
    QWidget* page = m_pages->CreateParamUI(m_device, m_moduleId, true, nullptr);
    if (page == nullptr)
        return;
    m_handle = page;
    // Index 0 places the page above the button bar, and stretch 1 gives it the spare height.
    m_layout->insertWidget(0, page, 1);
    m_pages->RegisterChangeCallback(page, &YdParamPageHost::OnPageEvent, this);
}

void YdParamPageHost::SetDevice(IYdDeviceControl* device)
{
    m_device = device;
    if (m_widget.isNull())
        GetWidget();   // builds the page
    else
        Build();
}

void YdParamPageHost::Reset()
{
    ReleasePage();
}

void YdParamPageHost::Refresh()
{
    Build();
}

void YdParamPageHost::RegisterCallback(YdPageActionCallback callback, void* user)
{
    // Removes earlier entries of this user before appending: every entry when callback is null,
    // otherwise only the same pair. A user and callback therefore appear at most once, and passing
    // null unregisters the user.
    for (int i = m_callbacks.size() - 1; i >= 0; --i)
        if (m_callbacks.at(i).second == user && (callback == nullptr || m_callbacks.at(i).first == callback))
            m_callbacks.removeAt(i);
    if (callback != nullptr)
        m_callbacks.append(qMakePair(callback, user));
}

void YdParamPageHost::Send(int action, void* data)
{
    // a receiver may register or remove while being told
    const auto callbacks = m_callbacks;
    for (const auto& c : callbacks)
        c.first(action, data, c.second);
}

void YdParamPageHost::OnPageEvent(int reason, void* data, void* owner)
{
    auto* host = static_cast<YdParamPageHost*>(owner);
    auto* node = static_cast<YdParseUIXml::ParamNode*>(data);
    // A negative mapped action means the event is not forwarded.
    const int action = host->m_map(reason, node);
    if (action >= 0)
        host->Send(action, node);
}
