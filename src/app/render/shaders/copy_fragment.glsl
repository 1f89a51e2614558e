// The picture's texel under each pixel of the viewport; stretched (STRETCH), the picture over the
// whole viewport, filtered or its pixels repeated as the picture's own filter says, so one
// program serves both.
out vec4 oColor;
uniform sampler2D uPicture;
#ifdef STRETCH
in vec2 vUv;
void main() { oColor = texture(uPicture, vUv); }
#else
uniform ivec2 uOrigin;  // the viewport's corner
void main() { oColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0); }
#endif
