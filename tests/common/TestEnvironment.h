#pragma once

#include <QString>

#include <functional>

// Paths of the sandbox every test process runs in: HOME, the XDG folders and the
// settings store all point below one temporary folder, never at the user's own.
namespace TestEnvironment {

// Root of this process's sandbox folder.
QString sandboxRoot();

// Folder of the checked-in test fixtures (tests/data).
QString dataDir();

// The source tree this test program was built from.
QString sourceDir();

// A helper program built beside this test program (in its build folder).
QString siblingProgram(const QString& name);

// A fresh, empty folder below the sandbox for one test.
QString makeTempDir(const QString& hint = QString());

// True when the process has a real OpenGL-capable display (GL tests under Xvfb).
bool hasGlDisplay();

// Runs the event loop until done() holds or ms have passed; returns done().
bool waitFor(const std::function<bool()>& done, int ms);

}  // namespace TestEnvironment
