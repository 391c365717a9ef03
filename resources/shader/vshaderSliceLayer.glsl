#version 120
// Slice layers of the 3D layer viewer.
attribute vec3 a_position;
attribute vec2 a_texcoord;
uniform mat4 modelView;
uniform mat4 projection;
varying vec2 v_texcoord;

void main()
{
    gl_Position = projection * modelView * vec4(a_position, 1.0);
    v_texcoord = a_texcoord;
}
