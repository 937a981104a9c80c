// Copies a texture over the whole target (render passes, scaled copies).
#pragma property _MainTex texture white

#ifdef VERTEX
out vec2 vUV;

void main() {
    // One triangle covering the viewport, with no vertex buffer.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 vUV;
out vec4 fragColor;

void main() { fragColor = texture(_MainTex, vUV); }
#endif
