// Camera-facing quads (smoke, halos) and rain's streaks.
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec3 aCornerSize;  // corner -1..1 and size
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCornerSize.xy;
    vColor = aColor;
    vec3 p = aCenter + (uRight * aCornerSize.x + uUp * aCornerSize.y) * 0.5 * aCornerSize.z;
    gl_Position = uViewProj * vec4(p, 1.0);
}
