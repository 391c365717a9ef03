#pragma once

#include <QList>
#include <Qt>

#include <functional>

class OrvoMainWidget;
class QKeyEvent;

// The workspace's keyboard shortcuts. Rows are tried in order and the first
// that matches the key and its exact modifiers acts; letter rows take any
// modifiers, so combinations listed before them win.
class OrvoHotKeys
{
public:
    explicit OrvoHotKeys(OrvoMainWidget& workspace);

    // Nothing while the workspace is hidden. True when a row matched, also
    // when the button it names is disabled. While the workspace holds its
    // keys for a job, only Ctrl+Q and the camera presets act.
    bool handle(const QKeyEvent& event);

private:
    struct Row
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool anyModifiers;
        bool whileBusy;
        std::function<void()> act;
    };

    void addCombinations();
    void addLetters();
    void add(int key, Qt::KeyboardModifiers modifiers, std::function<void()> act, bool whileBusy = false);
    void addAnyModifiers(int key, std::function<void()> act);
    void clickButton(const char* name);
    void clickIfEnabled(const char* name);
    void toggleIfEnabled(const char* name);
    void deleteSelection();

    OrvoMainWidget& m_workspace;
    QList<Row> m_rows;
};
