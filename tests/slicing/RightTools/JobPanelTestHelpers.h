#pragma once

#include "NetworkTestHelpers.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RightTools;

namespace JobPanelTest {

// The printer login of the tests: a map in memory, so no platform keychain
// is asked.
using MemoryCredentialStore = ::MemoryCredentialStore;

// Answers every message box and keeps its title and text; choice boxes get
// `choice` (1: the first button).
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts() const { return m_texts; }
    bool anyContains(const QString& part) const;
    int choice = 1;

private:
    QStringList m_texts;
};

// A maker's configuration in the settings folder that gives every newly
// added printer of the device types the manufacturer "Orvo" with the
// profiles "Test 0.05" and "Test 0.1".
void writeSeedConfiguration();

// The panel with its seams set for tests: no download, a memory login,
// FTP on the given port. init() has run.
std::unique_ptr<RightTools> makePanel(int ftpPort = 21);

// Clears the selection memory and removes every user printer the tests added.
void resetPrinterState();

// Processes events until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int ms = 10000);

}  // namespace JobPanelTest
