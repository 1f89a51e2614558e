// The picture's texel under each pixel of the viewport; stretched (STRETCH), the picture filtered
// over the whole viewport: a 3D view drawn at a lower resolution.
out vec4 oColor;
uniform sampler2D uPicture;
uniform ivec2 uOrigin;  // the viewport's corner
#ifdef STRETCH
uniform vec2 uPerPixel;  // of the picture, per pixel of the viewport
void main() { oColor = texture(uPicture, (gl_FragCoord.xy - vec2(uOrigin)) * uPerPixel); }
#else
void main() { oColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0); }
#endif
