#version 120
// Off-screen probes: every corner carries its triangle's face code.
attribute vec3 a_position;
attribute vec4 a_color;
uniform mat4 modelView;
uniform mat4 projection;
varying vec4 v_color;

void main()
{
    v_color = a_color;
    gl_Position = projection * modelView * vec4(a_position, 1.0);
}
