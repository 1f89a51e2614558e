// The UI in window pixels, y down.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aLocalHalf;   // offset from the centre, half size
layout(location = 2) in vec2 aRadiusMode;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vLocalHalf;
out vec2 vRadiusMode;
out vec2 vUv;
out vec4 vColor;
void main() {
    vLocalHalf = aLocalHalf;
    vRadiusMode = aRadiusMode;
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
