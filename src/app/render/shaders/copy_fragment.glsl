// The picture's texel under each pixel of the viewport.
out vec4 oColor;
uniform sampler2D uPicture;
uniform ivec2 uOrigin;  // the viewport's corner
void main() { oColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0); }
