// Screen-space overlay quads: positions in pixels, origin bottom-left.
#pragma queue Overlay
#pragma blend Alpha
#pragma zwrite Off
#pragma ztest Off
#pragma cull Off
#pragma property _MainTex texture white

uniform vec4 uScreenParams;

#ifdef VERTEX
layout(location = 0) in vec2 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUV;
out vec4 vColor;
out vec2 vUV;

void main() {
    vColor = aColor;
    vUV = aUV;
    gl_Position = vec4(aPosition * uScreenParams.zw * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;

void main() { fragColor = texture(_MainTex, vUV) * vColor; }
#endif
