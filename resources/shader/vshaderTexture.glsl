#version 120
// Textured quads (billboards).
attribute vec3 a_position;
attribute vec2 a_texcoord;
uniform mat4 modelView;
uniform mat4 projection;
varying vec2 v_texcoord;

void main()
{
    vec4 eye = modelView * vec4(a_position, 1.0);
    gl_ClipVertex = eye;
    gl_Position = projection * eye;
    v_texcoord = a_texcoord;
}
