// A soft round spot; a lamp's halo falls off from its middle.
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
uniform int uGlow;  // a lamp's halo: brightest in the middle
void main() {
    float r = length(vCorner);
    float soft = uGlow == 1 ? pow(max(1.0 - r, 0.0), 2.0) : 1.0 - smoothstep(0.5, 1.0, r);
    oColor = vec4(vColor.rgb, vColor.a * soft);
}
