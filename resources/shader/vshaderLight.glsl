#version 120
// Lit models and supports: Phong in eye space, tests in the instance's placement.
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec2 a_picked;
uniform mat4 modelView;
uniform mat4 projection;
uniform mat4 notraymodel;
uniform vec4 u_clipPlane;
uniform vec4 d_clipPlane;
varying vec3 v_eyePosition;
varying vec3 v_eyeNormal;
varying vec3 v_modelNormal;
varying vec4 v_modelPosition;
varying vec2 v_picked;
varying float v_upperDistance;
varying float v_lowerDistance;

void main()
{
    vec4 p = vec4(a_position, 1.0);
    vec4 eye = modelView * p;
    gl_ClipVertex = eye;
    gl_Position = projection * eye;
    v_eyePosition = eye.xyz;
    v_eyeNormal = mat3(modelView) * a_normal;
    v_modelNormal = mat3(notraymodel) * a_normal;
    v_modelPosition = notraymodel * p;
    v_picked = a_picked;
    v_upperDistance = dot(v_modelPosition.xyz, u_clipPlane.xyz) + u_clipPlane.w;
    v_lowerDistance = dot(v_modelPosition.xyz, d_clipPlane.xyz) + d_clipPlane.w;
}
