#pragma once

#include <QString>

// Paths of the sandbox every test process runs in: HOME, the XDG folders and the
// settings store all point below one temporary folder, never at the user's own.
namespace TestEnvironment {

// Root of this process's sandbox folder.
QString sandboxRoot();

// Folder of the checked-in test fixtures (tests/data).
QString dataDir();

// A fresh, empty folder below the sandbox for one test.
QString makeTempDir(const QString& hint = QString());

// True when the process has a real OpenGL-capable display (GL tests under Xvfb).
bool hasGlDisplay();

}  // namespace TestEnvironment
