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
    QString GetText() const;

    bool IsEditing() const;
    TVNCustomLabel* Label() const;
    YdLineEditWithButton* Editor() const;

    QSize sizeHint() const override;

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

    YdLabelEditPrivate* d = nullptr;
};
