#version 120
// Phong with a fixed light from (1, 1, 1); the back faces of a cut model show
// in the back material. A mirrored instance swaps the sides.
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};
struct Light {
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

uniform Material frontMaterial;
uniform Material backMaterial;
uniform Light light;
uniform bool mirror;

varying vec3 v_eyePosition;
varying vec3 v_normal;
varying float v_clipDistance;

void main()
{
    if (v_clipDistance < 0.0)
        discard;
    vec3 L = normalize(vec3(1.0, 1.0, 1.0));
    bool front = gl_FrontFacing != mirror;
    vec3 n = front ? normalize(v_normal) : -normalize(v_normal);
    vec3 A = front ? frontMaterial.ambient : backMaterial.ambient;
    vec3 D = front ? frontMaterial.diffuse : backMaterial.diffuse;
    vec3 S = front ? frontMaterial.specular : backMaterial.specular;
    float shininess = front ? frontMaterial.shininess : backMaterial.shininess;
    vec3 ambient = light.ambient * A;
    vec3 diffuse = light.diffuse * max(dot(n, L), 0.0) * D;
    vec3 specular = light.specular * pow(max(dot(normalize(-v_eyePosition), reflect(-L, n)), 0.0), shininess) * S;
    gl_FragColor = vec4(ambient + diffuse + specular, 1.0);
}
