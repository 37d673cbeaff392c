#pragma once

#include <QtWidgets/QWidget>

#include "TVNCustomObject.h"

class YdLabelEditPrivate;
class TVNCustomLabel;
class YdLineEditWithButton;

// A label that turns into an inline editor with an OK button when clicked (the current scheme's
// name in the main window).
class YdLabelEdit : public QWidget, public TVNCustomObject
{
    Q_OBJECT
public:
    explicit YdLabelEdit(QWidget* parent = nullptr);
    ~YdLabelEdit() override;

    void SetEditVisible(bool edit);
    void SetLabelWidth(int width);
    void SetText(const QString& text);
    // Width the label needs to show a text whole.
    int TextWidth(const QString& text) const;
    QString GetText() const;

    bool IsEditing() const;
    // The last edit was ended by OK or Return (not by the field losing the keyboard).
    bool IsConfirmed() const;
    TVNCustomLabel* Label() const;
    YdLineEditWithButton* Editor() const;

    QSize sizeHint() const override;

    // Style values of the kit; besides the kit's own handling, font size, font colour and
    // background also reach the label and the editor.
    void cSetFontSize(int px, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetFontColor(const QString& color, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetBackgroundColor(const QString& color, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetAttributeValue(const QString& attribute, const QString& value, int itemState = 0,
                            const QStringList& subControls = QStringList());

    // Widest the label grows for a text.
    static constexpr int kMaxTextWidth = 250;

signals:
    void cSigEditVisible(bool bVisible);

public slots:
    void FinishEditing();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FixWidth(int width);
    void StartEditing();
    void OnStyleValue(const QString& attribute, const QString& value, int itemState);

    YdLabelEditPrivate* d = nullptr;
};
