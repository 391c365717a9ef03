#pragma once

class QOpenGLShaderProgram;
class OrvoRenderSceneVistor;

// What a drawable's draw receives: the program in effect and who is drawing.
struct OrvoRenderInfo
{
    QOpenGLShaderProgram* program = nullptr;
    OrvoRenderSceneVistor* visitor = nullptr;
};
