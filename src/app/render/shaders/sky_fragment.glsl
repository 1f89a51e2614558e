// Sky colour by the height of the look: horizon to top above, a darker horizon below.
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uForward;
uniform int uOrtho;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = uOrtho == 1 ? uForward : normalize(p.xyz / p.w - uCamPos);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uTop, sqrt(clamp(dir.y, 0.0, 1.0))) : uHorizon * 0.75;
    oColor = vec4(c, 1.0);
}
