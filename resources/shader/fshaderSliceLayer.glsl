#version 120
// Image layers: the exposure grey becomes the opacity of the layer colour,
// black leaves a hole. Colour layers: the flat colour.
uniform vec4 color;
uniform bool isImage;
uniform sampler2D texture;
varying vec2 v_texcoord;

void main()
{
    if (!isImage) {
        gl_FragColor = color;
        return;
    }
    float red = texture2D(texture, v_texcoord).r;
    if (red < 0.1)
        discard;
    float alpha = red == 1.0 ? 0.95 : red * 0.8;
    gl_FragColor = vec4(color.rgb, alpha);
}
