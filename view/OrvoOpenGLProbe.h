#pragma once

// Whether this display gives an OpenGL context of version 2.1 or later,
// probed once per process (after the application object exists). The
// probe uses an offscreen surface, so it creates no OpenGL widget: Qt would
// move the whole window to OpenGL composition once one exists.
class OrvoOpenGLProbe
{
public:
    static bool isAvailable();

private:
    static bool tryContext();
};
