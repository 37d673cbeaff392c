#pragma once

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QHBoxLayout;
class TVNCustomLabel;
class YdParamPage;
namespace YdParseUIXml {
class ParamNode;
}

// One row of a parameter page: the parameter's label and the editor of its kind. A row knows its
// node and the page's services, not the page's layout.
class YdParamRow : public QWidget
{
    Q_OBJECT
public:
    YdParamRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    YdParseUIXml::ParamNode* Node() const { return m_node; }
    // Reads the camera's value and shows it; plain rows only implement Show.
    virtual bool Refresh();
    // What the row shows, as GetValue hands it out.
    virtual QVariant Shown() const = 0;
    // The editor to focus for a new tool.
    virtual QWidget* Editor() const = 0;
    // A button's text in the client's language, set again by RetranslateButtons.
    static void SetButtonText(QAbstractButton* button, const char* context, const char* source);
    // Every button below owner that got its text through SetButtonText.
    static void RetranslateButtons(QWidget* owner);

protected:
    void changeEvent(QEvent* event) override;
    // The row's own texts in the language just switched to; the label is done by the row.
    virtual void Retranslate() {}
    // Shows a value read from the camera (the editor's signals are blocked by the caller).
    virtual void Show(const QVariant& value);
    QString Label() const;
    bool ReadOnly() const;
    QHBoxLayout* Layout() const { return m_layout; }

    YdParamPage* m_page;
    YdParseUIXml::ParamNode* m_node;

private:
    QHBoxLayout* m_layout;
    TVNCustomLabel* m_label;
};
