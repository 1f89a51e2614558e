// A picture onto the viewport: pixel for pixel, an inset map's between its redraws; stretched
// (STRETCH), a 3D view drawn at a lower resolution, over the whole viewport.
#ifdef STRETCH
out vec2 vUv;
#endif
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
#ifdef STRETCH
    vUv = p * 0.5 + 0.5;
#endif
    gl_Position = vec4(p, 0.0, 1.0);
}
