// Per pixel: a sky-to-ground ambient, the sun (with its shadow), the few lamps picked for the
// object, wet ground when it rains, haze with distance. What the frame's light lacks is compiled
// out (SUN, SHADOWS, WET, LAMPS), so a software rasteriser never runs what no pixel needs.
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in ivec4 vLamps;
out vec4 oColor;
uniform sampler2D uMainTex;  // white when the material has none
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;         // the way the sun shines
uniform vec3 uSunColor;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec4 uFog;            // rgb: colour, w: density per metre past the fog's start
uniform float uFogStart;      // metres from the eye
uniform float uWet;
uniform vec4 uLampPos[32];    // w: range
uniform vec4 uLampColor[32];  // rgb: colour times intensity, w: cosine of a spot's half angle
uniform vec4 uLampAxis[32];   // a spot's axis; none for a point lamp
void main() {
    vec4 baseColour = vColor * texture(uMainTex, vUv);
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    if (dot(n, v) < 0.0) n = -n;  // both faces are drawn
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#ifdef SUN
    float sunN = max(dot(n, -uSunDir), 0.0);
#ifdef SHADOWS
    sunN *= texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0) - 0.002));
#endif
    light += uSunColor * sunN;
#endif
#ifdef WET
    float wet = uWet * smoothstep(0.6, 0.95, n.y);
    baseColour.rgb *= 1.0 - 0.5 * wet;
    // The sky mirrored at a grazing look.
    float f = 1.0 - max(dot(n, v), 0.0);
    vec3 spec = uFog.rgb * wet * 0.35 * f * f * f;
#endif
#ifdef LAMPS
    for (int k = 0; k < 4; ++k) {
        int i = vLamps[k];
        if (i < 0) break;
        vec4 pr = uLampPos[i];
        vec4 cs = uLampColor[i];
        vec3 d = pr.xyz - vWorld;
        float d2 = max(dot(d, d), 1e-8);
        float inv = inversesqrt(d2);
        vec3 L = d * inv;
        // Windowed: full near the lamp, gone at its range.
        float att = clamp(1.0 - d2 / (pr.w * pr.w), 0.0, 1.0);
        att *= att;
        att *= smoothstep(cs.w, mix(cs.w, 1.0, 0.25), dot(-L, uLampAxis[i].xyz));
        light += cs.rgb * (att * max(dot(n, L), 0.0));
#ifdef WET
        vec3 h = normalize(v + L);
        spec += cs.rgb * (att * wet * 0.3 * pow(max(dot(n, h), 0.0), 40.0));
#endif
    }
#endif
    vec3 c = baseColour.rgb * light + vEmission;
#ifdef WET
    c += spec;
#endif
    float fog = 1.0 - exp2(-max(dist - uFogStart, 0.0) * uFog.w);
    oColor = vec4(mix(c, uFog.rgb, fog), baseColour.a);
}
