/*
 * Builds a combo box whose face is a read-only TVNCustomLineEditWithIcon laid over the whole
 * widget, with the list and its scroll bar styled from resource sheets. One event filter serves
 * two jobs: a left press on the face or its right button opens or closes the popup, and Show and
 * Hide on the popup's container swap the arrow between the open and closed images. The current
 * text reaches the face through currentTextChanged, which is also re-emitted as
 * SigSelectItemChanged. paintEvent draws only the frame, so text and arrow are not drawn twice.
 */
#include "TVNCustomComboBoxWithIcon.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustom.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomPushButton.h"

namespace {
const char* const kListSheet = ":/Client/QSS/CustomListView_OT.qss";
const char* const kScrollSheet = ":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss";
}

TVNCustomComboBoxWithIcon::TVNCustomComboBoxWithIcon(QWidget* parent, int style, bool editable)
    : TVNCustomComboBox(parent, style, editable)
{
    // The sheets go on only when the view is a QListWidget; any other view keeps its style.
    if (QListWidget* list = qobject_cast<QListWidget*>(view())) {
        list->setStyleSheet(TVNCustom::readFileContent(kListSheet));
        list->verticalScrollBar()->setStyleSheet(TVNCustom::readFileContent(kScrollSheet));
    }
    // The popup's frame is shown and hidden with the list; it tells when to swap the arrow.
    if (view() && view()->parentWidget()) {
        m_popupContainer = view()->parentWidget();
        m_popupContainer->installEventFilter(this);
    }

    m_lineEdit = new TVNCustomLineEditWithIcon(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_lineEdit->setReadOnly(true);
    QVBoxLayout* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_lineEdit, 0, Qt::AlignCenter);

    connect(m_lineEdit, &TVNCustomLineEditWithIcon::cSigRightBtnClicked, this,
            &TVNCustomComboBoxWithIcon::OnLineEditUserRolRightBtn);
    // The face covers the whole combo: a press anywhere on it opens the list (or closes it), as
    // on a plain combo box. The read-only line edit would otherwise take the press for itself.
    m_lineEdit->installEventFilter(this);
    // The button takes presses before the line edit sees them, so it needs a filter of its own.
    if (m_lineEdit->GetRightBtn() != nullptr)
        m_lineEdit->GetRightBtn()->installEventFilter(this);
    // This also fires on changes made in code, such as setCurrentIndex or the first item added,
    // not only on clicks.
    connect(this, &QComboBox::currentTextChanged, this, &TVNCustomComboBoxWithIcon::OnListViewItemClicked);
}

void TVNCustomComboBoxWithIcon::SetLeftIcon(const QString& path)
{
    if (m_lineEdit)
        m_lineEdit->SetLeftIcon(path);
}

// The open path is only stored here; the popup's Show event puts it on the button.
void TVNCustomComboBoxWithIcon::SetRightBtnIcons(const QString& closed, const QString& open)
{
    if (!m_lineEdit)
        return;
    m_closedIcon = closed;
    m_openIcon = open;
    m_lineEdit->SetRightBtnImage(m_closedIcon, 0);
}

void TVNCustomComboBoxWithIcon::ShowRightBtn()
{
    if (m_lineEdit)
        m_lineEdit->SetRightBtnVisible(true);
}

void TVNCustomComboBoxWithIcon::SetLineEditStyleSheet(const QString& sheet)
{
    if (m_lineEdit)
        m_lineEdit->setStyleSheet(sheet);
}

void TVNCustomComboBoxWithIcon::SetComboFont(const QFont& font)
{
    if (!m_lineEdit)
        return;
    setFont(font);
    m_lineEdit->setFont(font);
}

void TVNCustomComboBoxWithIcon::SetComboFixedSize(int width, int height)
{
    if (!m_lineEdit)
        return;
    setFixedSize(width, height);
    m_lineEdit->setFixedSize(width, height);
}

void TVNCustomComboBoxWithIcon::SetListStyleSelector(const QString& selector)
{
    if (!m_lineEdit)
        return;
    // Setting the sheet again after the property changes lets a selector in the sheet match the
    // new value.
    if (QListWidget* list = qobject_cast<QListWidget*>(view())) {
        list->setProperty("StyleSelector", selector);
        list->setStyleSheet(TVNCustom::readFileContent(kListSheet));
    }
}

void TVNCustomComboBoxWithIcon::OnLineEditUserRolRightBtn()
{
    showPopup();
}

void TVNCustomComboBoxWithIcon::OnListViewItemClicked(QString strText)
{
    if (m_lineEdit)
        m_lineEdit->setText(strText);
    emit SigSelectItemChanged(strText);
}

bool TVNCustomComboBoxWithIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (m_lineEdit != nullptr && event->type() == QEvent::MouseButtonPress
        && (watched == m_lineEdit || watched == m_lineEdit->GetRightBtn())) {
        // Other buttons, and any press while the combo is disabled, go on to the line edit or the
        // button as usual.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !isEnabled())
            return false;
        // The toggle follows the view's visibility, so a second press closes the list. Returning
        // true also keeps the button from emitting clicked, which would call showPopup a second
        // time.
        if (view() != nullptr && view()->isVisible())
            hidePopup();
        else
            showPopup();
        return true;
    }
    if (watched == m_popupContainer && m_lineEdit) {
        if (event->type() == QEvent::Show)
            m_lineEdit->SetRightBtnImage(m_openIcon, 0);
        else if (event->type() == QEvent::Hide)
            m_lineEdit->SetRightBtnImage(m_closedIcon, 0);
        // Show and Hide are only watched, never consumed, so the container still opens and closes.
        return false;
    }
    return TVNCustomComboBox::eventFilter(watched, event);
}

void TVNCustomComboBoxWithIcon::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The field only: the line edit shows the text, the right button the arrow.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    // With SC_ComboBoxArrow removed, the style draws no arrow of its own under the right button.
    option.subControls &= ~(QStyle::SC_ComboBoxArrow);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}
