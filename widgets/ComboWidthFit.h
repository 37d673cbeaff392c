#pragma once

class QComboBox;

// Widens a combo box of a set width until each of its items reads whole in it (the label a combo
// box draws is cut, not elided, where it is too narrow). Called again after the items or the
// language change.
class ComboWidthFit
{
public:
    // The combo's width: `designWidth`, or what its widest item needs when that is more.
    static void Apply(QComboBox* combo, int designWidth);
    // Width that shows every item whole in the combo's font and style.
    static int Needed(QComboBox* combo);
};
