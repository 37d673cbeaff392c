#pragma once

#include <QWidget>

class TVNCustomLabel;

// The strip under the image: costs of the last frame, the image position under the mouse and
// the colour under the cursor. The view and the result rendering push the texts.
class QPrevStatusBar : public QWidget
{
    Q_OBJECT

public:
    // Below this primary-screen width the bar uses two rows.
    static constexpr int kOneRowMinWidth = 1152;

    explicit QPrevStatusBar(QWidget* parent = nullptr, int screenWidth = -1);

    void SetTotalCost(int ms);
    void SetAlgorithmCost(int ms);
    void SetToolCost(int ms);
    void SetBaseImageCost(int ms);
    // Every cost back to its placeholder: no frame's results are shown.
    void ClearCosts();
    void SetPositionText(const QString& text);
    void SetPixelColor(int r, int g, int b);
    void ClearPixelColor();

    QString TotalCostText() const;
    QString AlgorithmCostText() const;
    QString ToolCostText() const;
    QString BaseImageCostText() const;
    QString PositionText() const;
    QString PixelColorText() const;
    bool IsTwoRows() const { return m_twoRows; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Retranslate();
    // In one row, the least needed texts are hidden when the view is narrow; all stay in the tool tip.
    void FitToWidth();

    TVNCustomLabel* m_total = nullptr;
    TVNCustomLabel* m_algorithm = nullptr;
    TVNCustomLabel* m_tool = nullptr;
    TVNCustomLabel* m_baseImage = nullptr;
    TVNCustomLabel* m_position = nullptr;
    TVNCustomLabel* m_color = nullptr;
    // Last values (INT_MIN = placeholder), kept so a language change can redo the texts.
    int m_totalMs, m_algorithmMs, m_toolMs, m_baseImageMs;
    bool m_twoRows = false;
};
