#version 120
// Models and supports of the slice viewer, cut at the current layer height in
// the instance's own placement.
attribute vec3 a_position;
attribute vec3 a_normal;
uniform mat4 modelView;
uniform mat4 projection;
uniform mat4 notraymodel;
uniform vec4 u_clipPlane;
varying vec3 v_eyePosition;
varying vec3 v_normal;
varying float v_clipDistance;

void main()
{
    vec4 p = vec4(a_position, 1.0);
    vec4 eye = modelView * p;
    gl_ClipVertex = eye;
    gl_Position = projection * eye;
    v_eyePosition = eye.xyz;
    v_normal = mat3(modelView) * a_normal;
    v_clipDistance = dot((notraymodel * p).xyz, u_clipPlane.xyz) + u_clipPlane.w;
}
