#version 120
varying vec4 v_color;
varying float v_upperDistance;
varying float v_lowerDistance;

void main()
{
    if (v_upperDistance < 0.0 || v_lowerDistance < 0.0)
        discard;
    gl_FragColor = v_color;
}
