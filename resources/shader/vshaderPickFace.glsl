#version 120
// Face picking: the per-corner colour carries the triangle code.
attribute vec3 a_position;
attribute vec4 a_color;
uniform mat4 modelView;
uniform mat4 projection;
uniform mat4 notraymodel;
uniform vec4 u_clipPlane;
uniform vec4 d_clipPlane;
varying vec4 v_color;
varying float v_upperDistance;
varying float v_lowerDistance;

void main()
{
    vec4 p = vec4(a_position, 1.0);
    vec4 eye = modelView * p;
    gl_ClipVertex = eye;
    gl_Position = projection * eye;
    vec3 v = (notraymodel * p).xyz;
    v_upperDistance = dot(v, u_clipPlane.xyz) + u_clipPlane.w;
    v_lowerDistance = dot(v, d_clipPlane.xyz) + d_clipPlane.w;
    v_color = a_color;
}
