// Rounded boxes, glyphs from a coverage atlas, tinted pictures.
in vec4 vLocalHalf;
in vec2 vRadiusMode;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
    if (vRadiusMode.y > 1.5) {  // a picture, tinted
        oColor = vColor * texture(uTex, vUv);
        return;
    }
    if (vRadiusMode.y > 0.5) {
        oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
        return;
    }
    // Signed distance to a rounded box, one pixel of antialiasing at the edge.
    float r = vRadiusMode.x;
    vec2 q = abs(vLocalHalf.xy) - vLocalHalf.zw + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    oColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
}
