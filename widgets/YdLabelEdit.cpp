/*
 * Switches between a label showing the stored name, elided to the widget's width, and a line edit
 * with an OK button; both are built and held by the private object d. A click on the widget
 * toggles between the two, and SetEditVisible does the same from code. FinishEditing stores the
 * editor's text, shows the label again and emits cSigEditVisible(false). Style values given
 * through the kit's setters also reach the label, the editor or the palette, for state 0 only.
 */
#include "YdLabelEdit.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <cmath>

#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "YdLabelEditPrivate.h"
#include "YdLineEditWithButton.h"

YdLabelEdit::YdLabelEdit(QWidget* parent)
    : QWidget(parent)
    , TVNCustomObject(this, QString(), "Default")
{
    d = new YdLabelEditPrivate(this);
    cSetClassName("YdLabelEdit");
    cResetAllValue();
}

YdLabelEdit::~YdLabelEdit()
{
    // d is a QObject created without a parent, so it is deleted only here.
    delete d;
    d = nullptr;
}

bool YdLabelEdit::IsEditing() const
{
    return d && d->m_editing;
}

bool YdLabelEdit::IsConfirmed() const
{
    return d && d->m_confirmed;
}

TVNCustomLabel* YdLabelEdit::Label() const
{
    return d ? d->m_label : nullptr;
}

YdLineEditWithButton* YdLabelEdit::Editor() const
{
    return d ? d->m_editor : nullptr;
}

void YdLabelEdit::SetEditVisible(bool edit)
{
    if (!d)
        return;
    // Set first: hiding the field takes the keyboard from it, which must not finish an edit.
    d->m_editing = edit;
    d->m_confirmed = false;
    d->m_label->setVisible(!edit);
    d->m_editor->setVisible(edit);
    // Unlike a click or FinishEditing, this emits no cSigEditVisible.
    if (edit)
        StartEditing();
}

void YdLabelEdit::StartEditing()
{
    // What is typed next replaces the name.
    d->m_confirmed = false;
    // The editor starts from the stored full name, not from the elided text the label shows.
    d->m_editor->setText(d->m_text);
    d->m_editor->selectAll();
    d->m_editor->setFocus(Qt::OtherFocusReason);
}

// ShowElided elides to this widget's width, so all three widths are fixed before any eliding.
void YdLabelEdit::FixWidth(int width)
{
    setFixedWidth(width);
    d->m_label->setFixedWidth(width);
    d->m_editor->setFixedWidth(width);
}

void YdLabelEdit::SetLabelWidth(int width)
{
    if (!d)
        return;
    FixWidth(width);
    d->ShowElided();
}

int YdLabelEdit::TextWidth(const QString& text) const
{
    if (!d)
        return 0;
    // Measured as the label draws it: its style sheet's font (applied when it is polished, which
    // a hidden title bar has not done yet), rounded up so the text is not elided by a fraction.
    d->m_label->ensurePolished();
    return int(std::ceil(QFontMetricsF(d->m_label->font()).horizontalAdvance(text)));
}

void YdLabelEdit::SetText(const QString& text)
{
    if (!d)
        return;
    d->SetLabelText(text);
    // The widget grows to the text's width, capped at kMaxTextWidth. For example, a name of 180
    // pixels gets 180, and one of 400 gets 250; the longer name is elided, with the full text kept
    // in the tooltip.
    FixWidth(qMin(TextWidth(text), kMaxTextWidth));
    // Elided a second time, because SetLabelText elided to the width from before it was fixed.
    d->ShowElided();
}

void YdLabelEdit::cSetFontSize(int px, int itemState, const QStringList& subControls)
{
    TVNCustomObject::cSetFontSize(px, itemState, subControls);
    // All four kit setters end here, after the kit has stored the value.
    OnStyleValue("FontSize", QString::number(px), itemState);
}

void YdLabelEdit::cSetFontColor(const QString& color, int itemState, const QStringList& subControls)
{
    TVNCustomObject::cSetFontColor(color, itemState, subControls);
    OnStyleValue("FontColor", color, itemState);
}

void YdLabelEdit::cSetBackgroundColor(const QString& color, int itemState, const QStringList& subControls)
{
    TVNCustomObject::cSetBackgroundColor(color, itemState, subControls);
    OnStyleValue("BackgroundColor", color, itemState);
}

void YdLabelEdit::cSetAttributeValue(const QString& attribute, const QString& value, int itemState,
                                     const QStringList& subControls)
{
    TVNCustomObject::cSetAttributeValue(attribute, value, itemState, subControls);
    OnStyleValue(attribute, value, itemState);
}

void YdLabelEdit::OnStyleValue(const QString& attribute, const QString& value, int itemState)
{
    // Only state 0 is passed on; values for other states stay with the kit alone.
    if (!d || itemState != 0)
        return;
    // A value with the database prefix is looked up as a named colour; any other value is parsed
    // as a colour string.
    auto brushOf = [](const QString& text) {
        return text.startsWith("TVN_DB_COLOR_") ? TVNCustom::getDataBaseColor(text, QRect())
                                                : TVNCustom::brushFromString(text, QRect());
    };
    if (attribute == QLatin1String("FontSize")) {
        // Font size goes straight to both children, while colour and background go to this
        // widget's palette.
        d->m_label->cSetFontSize(value.toInt(), 0);
        d->m_editor->cSetFontSize(value.toInt(), 0);
    } else if (attribute == QLatin1String("FontColor")) {
        QPalette palette = this->palette();
        palette.setBrush(QPalette::All, QPalette::WindowText, brushOf(value).color());
        setPalette(palette);
    } else if (attribute == QLatin1String("BackgroundColor")) {
        QPalette palette = this->palette();
        palette.setBrush(QPalette::All, QPalette::Window, brushOf(value));
        setPalette(palette);
        // The palette's Window brush is painted behind the children only while auto-fill is on.
        setAutoFillBackground(true);
    }
}

QString YdLabelEdit::GetText() const
{
    return d ? d->m_text : QString();
}

void YdLabelEdit::FinishEditing()
{
    // Once only: OK hides the field, which then loses the keyboard and finishes again.
    if (!d || !d->m_editing)
        return;
    d->m_editing = false;
    // The editor's text is stored whether or not OK was pressed; only IsConfirmed tells the two
    // apart.
    d->SetLabelText(d->m_editor->text());
    d->m_label->show();
    d->m_editor->hide();
    emit cSigEditVisible(false);
}

void YdLabelEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (d) {
        // m_editing flips before the editor is hidden, so the focus loss caused by hiding finds no
        // edit running and FinishEditing returns at once.
        d->m_editing = !d->m_editing;
        d->m_confirmed = false;
        d->m_label->setVisible(!d->m_editing);
        d->m_editor->setVisible(d->m_editing);
        if (d->m_editing)
            StartEditing();
        else
            d->SetLabelText(d->m_editor->text());
        emit cSigEditVisible(d->m_editing);
    }
    QWidget::mouseReleaseEvent(event);
}

QSize YdLabelEdit::sizeHint() const
{
    if (!d)
        return QWidget::sizeHint();
    // The hint follows whichever child is showing; the label counts as showing until it is
    // explicitly hidden.
    return d->m_label->isHidden() ? d->m_editor->sizeHint() : d->m_label->sizeHint();
}

void YdLabelEdit::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The kit draws the styled background first, and the children paint over it.
    cDrawWidget(&painter, rect(), &option);
    painter.end();
    QWidget::paintEvent(event);
}

void YdLabelEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        cLanguageChange();
        // The button text is set only once, at construction, so it has to be set again on each
        // language change.
        if (d)
            d->m_editor->SetButtonText(tr("OK"));
    }
    QWidget::changeEvent(event);
}

void YdLabelEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys are passed on unchanged; Return and Escape in the editor are taken earlier by the
    // private object's event filter.
    QWidget::keyPressEvent(event);
}
