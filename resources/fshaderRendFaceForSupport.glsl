#version 120
// Front faces show their code; back faces are transparent black, so a probe
// can tell that the nearest surface it sees faces away from it.
varying vec4 v_color;

void main()
{
    gl_FragColor = gl_FrontFacing ? v_color : vec4(0.0, 0.0, 0.0, 0.0);
}
