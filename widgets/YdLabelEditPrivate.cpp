#include "YdLabelEditPrivate.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>

#include "TVNCustomLabel.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"

YdLabelEditPrivate::YdLabelEditPrivate(YdLabelEdit* owner)
    : QObject(nullptr)
    , m_owner(owner)
{
    QHBoxLayout* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    m_label = new TVNCustomLabel(owner);
    m_label->cSetFontSize(22, 0);
    m_label->setFixedHeight(36);
    m_label->setAlignment(Qt::AlignCenter);

    m_editor = new YdLineEditWithButton(owner);
    m_editor->SetButtonText(QCoreApplication::translate("YdLabelEdit", "OK"));
    m_editor->setFixedHeight(36);
    m_editor->cSetFontSize(22, 0);
    m_editor->setStyleSheet("background-color:#2E3138;color:white;border:1px solid #666978;margin:0px;");

    // Scheme names: CJK ideographs, ASCII letters and digits and a few signs, 1 to 58 of them.
    m_validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FA5}a-zA-Z0-9_.!@#^\\-_=+,]{1,58}")), this);
    m_editor->setValidator(m_validator);
    m_editor->hide();

    row->addWidget(m_label);
    row->addWidget(m_editor);

    // Return (taken by the event filter) and OK confirm; editingFinished without them is the
    // field losing the keyboard.
    m_editor->installEventFilter(this);
    QObject::connect(m_editor, &QLineEdit::editingFinished, owner, &YdLabelEdit::FinishEditing);
    QObject::connect(m_editor, &YdLineEditWithButton::cSigRightBtnClicked, owner, [this, owner] {
        m_confirmed = true;
        owner->FinishEditing();
    });
}

void YdLabelEditPrivate::SetLabelText(const QString& text)
{
    m_label->cSetFontColor(m_owner->cGetAttributeValue("FontColor", 0), 0);
    m_text = text;
    ShowElided();
}

void YdLabelEditPrivate::ShowElided()
{
    m_label->ensurePolished();
    const QString shown = m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, m_owner->width());
    m_label->setText(shown);
    m_label->setToolTip(m_text);
    m_label->update();
}

bool YdLabelEditPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && m_editing) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The validator would swallow Return on an empty field; OK would not.
                m_confirmed = true;
                m_owner->FinishEditing();
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Escape leaves the name as it was, quietly.
                m_confirmed = false;
                m_editor->setText(m_text);
                m_owner->FinishEditing();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_editor->hasAcceptableInput()) {
            // No editingFinished comes for a name the validator does not accept.
            m_owner->FinishEditing();
        }
    }
    return QObject::eventFilter(watched, event);
}
