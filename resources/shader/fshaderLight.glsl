#version 120
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
    float transparent;
};
struct Light {
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

uniform Material material;
uniform Material backMaterial;
uniform Light light;
uniform bool labelSupportArea;
uniform float x;
uniform float y;
uniform int z;
uniform vec3 beyondcolor;
uniform vec3 beyondWithNoSelectColor;
uniform bool select;
uniform vec4 clipcolorplane;
uniform bool mirror;
uniform mat4 modelView;
uniform mat4 notraymodel;
uniform vec4 u_clipPlane;
uniform vec4 d_clipPlane;

varying vec3 v_position;
varying vec3 v_normal;
varying float v_picked;

bool outsideTray(vec3 v)
{
    return v.z < 0.0 || v.z > float(z) || v.x > x || v.x < -x || v.y > y || v.y < -y;
}

void main()
{
    vec4 p = vec4(v_position, 1.0);
    vec3 v = (notraymodel * p).xyz;
    // Built without the test when no plane is set: a program that may discard
    // is shaded before the depth test drops a hidden fragment.
#ifndef NO_CLIP_PLANES
    if (dot(v, u_clipPlane.xyz) + u_clipPlane.w < 0.0 || dot(v, d_clipPlane.xyz) + d_clipPlane.w < 0.0)
        discard;
#endif
    vec3 eyePosition = (modelView * p).xyz;

    vec3 A = material.ambient;
    vec3 D = material.diffuse;
    vec3 S = material.specular;

    if (any(greaterThan(abs(clipcolorplane), vec4(0.000001)))
        && dot(clipcolorplane.xyz, v) > clipcolorplane.w)
        A = vec3(1.0, 0.0, 0.0);

    bool outside = outsideTray(v);
    if (gl_FrontFacing) {
        if (outside) {
            vec3 beyond = select ? beyondcolor : beyondWithNoSelectColor;
            A = beyond;
            D = beyond;
            S = beyond;
        }
        if (v.z >= -0.00001 && v.z < 0.005) {
            A = vec3(0.0, 1.0, 0.0);
            D = A;
            S = A;
        }
    } else {
        A = backMaterial.ambient;
        D = backMaterial.diffuse;
    }

    if (v_picked > 0.0)
        A = vec3(1.0, 0.0, 0.0);

    vec3 N = normalize(mat3(modelView) * v_normal);
    vec3 L = normalize(light.position - eyePosition);
    vec3 ambient = light.ambient * A;
    vec3 diffuse = light.diffuse * max(dot(N, L), 0.0) * D;
    vec3 R = reflect(-L, N);
    vec3 V = normalize(-eyePosition);
    vec3 specular = light.specular * pow(max(dot(V, R), 0.0), material.shininess) * S;
    vec3 result = ambient + diffuse + specular;

    float c = dot(normalize(mat3(notraymodel) * v_normal), vec3(0.0, 0.0, -1.0));
    bool grey = material.ambient.x == material.ambient.y && material.ambient.y == material.ambient.z;
    if (c > 0.5 && labelSupportArea && !outside && !grey) {
        if (c > 0.98)
            result = vec3(0.0, 0.0, 0.7);
        else if (c > 0.94)
            result = vec3(0.0, 0.0, 0.85);
        else
            result = vec3(0.0, (0.94 - c) * 1.66, 1.0);
    }

    gl_FragColor = vec4(result, material.transparent);
}
