// The atlas holds coverage in its red channel, as for the UI's text.
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); }
