// Flat colour, tinting the picture if there is one: sprites and effects.
in vec2 vUv;
flat in vec4 vColor;
out vec4 oColor;
uniform sampler2D uMainTex;
void main() { oColor = vColor * texture(uMainTex, vUv); }
