// A lit mesh, drawn instanced. Vertex attributes: 0 position, 1 normal, 2 texture coordinates;
// 3.. each instance's own: placement (3..6), colour (7), emission (8), lamps (9).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iLamps;  // indices into the frame's lamps, -1 for none
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out ivec4 vLamps;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vUv = aUv;
    // The cofactors turn a normal as the inverse transpose does, up to a scale that the
    // fragment's normalize takes away.
    mat3 m = mat3(iModel);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vLamps = ivec4(iLamps);
#ifdef SHADOWS
    vShadow = (uSunViewProj * w).xyz * 0.5 + 0.5;
#else
    vShadow = vec3(0.0);
#endif
    gl_Position = uViewProj * w;
}
