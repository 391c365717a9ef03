#version 120
// Lit models and supports: Phong in eye space, tests in the instance's placement.
// Only the mesh-space position and normal are interpolated; both are linear,
// so the fragment shader maps them to eye and placement space itself and
// each triangle carries fewer varyings.
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec2 a_picked;
uniform mat4 modelView;
uniform mat4 projection;
varying vec3 v_position;
varying vec3 v_normal;
varying float v_picked;

void main()
{
    vec4 eye = modelView * vec4(a_position, 1.0);
    gl_ClipVertex = eye;
    gl_Position = projection * eye;
    v_position = a_position;
    v_normal = a_normal;
    v_picked = a_picked.x;
}
