#pragma once

class QAction;
class QActionGroup;

// The language entries the client's windows share (main window and multi-camera window): a
// switch of the kit's and the common tools' language with the translators, and the check marks
// of the two language actions of a window's menu, found by their data.
class ClientLanguage
{
public:
    // Kit language, common-tools language ("ENG"/"CH"), then the translators.
    static void Switch(bool english);
    // Translators removed in English, loaded otherwise.
    static void ApplyTranslators();
    static QAction* FindAction(const QActionGroup* group, int data);
    // data equal to englishData checks English and unchecks Chinese, chineseData the reverse;
    // other values, or a group without both actions, change nothing.
    static void Check(const QActionGroup* group, int data, int englishData, int chineseData);
    // The marks of the language in use ("CH" Chinese, anything else English).
    static void CheckCurrent(const QActionGroup* group, int englishData, int chineseData);
};
