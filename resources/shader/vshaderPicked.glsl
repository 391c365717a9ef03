#version 120
// Colour picking: one flat code colour per object.
attribute vec3 a_position;
uniform mat4 modelView;
uniform mat4 projection;

void main()
{
    vec4 eye = modelView * vec4(a_position, 1.0);
    gl_ClipVertex = eye;
    gl_Position = projection * eye;
}
